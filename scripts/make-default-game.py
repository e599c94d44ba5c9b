#!/usr/bin/env python3
"""Writes the default game's designer data: assets/scenes/Game.json (scene, node graph, pages) and the
templates in assets/templates/. Run it again after changing a value here; the files are committed."""
import json
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
T = os.path.join(ROOT, "templates")


def write(path, data):
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


# Contact filtering: each collider's category, and the categories whose contacts the components on its
# object listen for (a pair is built when either side listens). Agents hear enemies, obstacles, pickups and the
# finish; a recruit also hears agents and recruits (it joins when one touches it, then acts as an agent);
# enemies hear bullets, obstacles, agents, recruits and the finish; bullets hear enemies; obstacles hear
# agents, recruits and enemies; pickups and the finish hear nothing themselves.
PLAYER, ENEMY, BULLET, OBSTACLE, PICKUP, FINISH, RECRUIT = 2, 4, 8, 16, 32, 64, 128
MASKS = {PLAYER: ENEMY | OBSTACLE | PICKUP | FINISH,
         RECRUIT: PLAYER | RECRUIT | ENEMY | OBSTACLE | PICKUP | FINISH,
         ENEMY: BULLET | OBSTACLE | PLAYER | RECRUIT | FINISH,
         BULLET: ENEMY,
         OBSTACLE: PLAYER | RECRUIT | ENEMY,
         PICKUP: 0,
         FINISH: 0}


def collider(fields, category):
    return dict(fields, category=category, mask=MASKS[category])


def mesh(shape, color, size=(1, 1, 1), center=(0, 0, 0)):
    return {"type": "MeshRenderer", "mesh": shape, "color": color, "size": list(size), "center": list(center)}


def auto_destroy(t):
    return {"type": "AutoDestroy", "time": t}


def sound(clip, volume=0.6):
    return {"type": "AudioSource", "clip": clip, "volume": volume, "playOnAwake": True}


# ---------------------------------------------------------------------------------------------- effects
write(os.path.join(T, "fx_die.json"), {
    "name": "DieEffect",
    "components": [mesh("sphere", "#E84A5FCC", (0.8, 0.8, 0.8), (0, 0.4, 0)), auto_destroy(0.4)]})
def pulse(start, peak, end, t, peak_at=0.3):
    return {"type": "EffectPulse", "startScale": start, "peakScale": peak, "endScale": end, "peakAt": peak_at,
            "time": t}


# Flashes and hits burst (grow, then shrink) in colours the bullets do not use, so they read at phone size.
write(os.path.join(T, "fx_muzzle.json"), {
    "name": "MuzzleFlash",
    "components": [mesh("sphere", "#FFFBE8", (0.4, 0.4, 0.4)), pulse(0.6, 1.3, 0.3, 0.09, 0.25), auto_destroy(0.09),
                   sound("shot", 0.15)]})
write(os.path.join(T, "fx_impact.json"), {
    "name": "Impact",
    "components": [mesh("sphere", "#FFF3B0", (0.6, 0.6, 0.6)), pulse(0.3, 1.3, 0.1, 0.25), auto_destroy(0.25),
                   sound("hit", 0.3)]})
write(os.path.join(T, "fx_break.json"), {
    "name": "BreakEffect",
    "components": [mesh("box", "#8D6E63", (1.6, 0.3, 1.6)), auto_destroy(0.5), sound("hit", 0.6)]})
write(os.path.join(T, "fx_heal.json"), {
    "name": "HealEffect",
    "components": [mesh("sphere", "#7CFC9A99", (0.7, 0.7, 0.7)), auto_destroy(0.6), sound("recruit", 0.6)]})

write(os.path.join(T, "popup_score.json"), {
    "name": "ScorePopup", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "size": [160, 60]},
    "components": [{"type": "Text", "text": "+1", "fontSize": 46, "color": "#FFE066"},
                   {"type": "ScorePopup", "riseSpeed": 110, "lifetime": 0.75, "fadeAfter": 0.45, "popScale": 1.6,
                    "popTime": 0.12}]})

# ---------------------------------------------------------------------------------------------- bullets
for name, color, size, damage, mass, life in [("ak", "#FFD23F", 0.18, 1, 1.0, 1.2),
                                              ("bomb", "#3D3D3D", 0.35, 2, 1.6, 1.4),
                                              ("rocket", "#FF6B35", 0.28, 3, 1.2, 1.4)]:
    write(os.path.join(T, "bullet_%s.json" % name), {
        "name": "Bullet_" + name, "tag": "Bullet",
        "templates": {"Impact": "fx_impact.json"},
        "components": [
            {"type": "Bulet", "damage": damage, "TimeToDestroy": life, "Effects": "#Impact", "buleteTypes": name},
            collider({"type": "SphereCollider", "isTrigger": True, "radius": size}, BULLET),
            {"type": "Rigidbody", "mass": mass, "useGravity": False},
            mesh("sphere", color, (size * 2, size * 2, size * 2))]})


# ---------------------------------------------------------------------------------------------- agent
# The crowd runs from the enemies streaming after it and fires back at them: every gun points back over the
# agent's shoulder, down the road behind. The guns open up as soon as an enemy is on the road (2 units along).
def gun(name, active, cycle, shoots, color, length):
    return {"name": name.capitalize(), "active": active, "position": [0.12, 0.55, -0.1], "rotation": [0, 180, 0],
            "components": [
                {"type": "Weapon", "guntype": name, "timeBtweenShots": cycle, "_shoots": shoots,
                 "_minDistancePlayerShots": 2, "_shootingPoint": "Muzzle", "_muzelFlash": "#MuzzleFlash",
                 "buletes": [{"name": "ak", "bulete": "#BulletAk"}, {"name": "bomb", "bulete": "#BulletBomb"},
                             {"name": "rocket", "bulete": "#BulletRocket"}]},
                mesh("box", color, (0.08, 0.08, length), (0, 0, length / 2))],
            "children": [{"name": "Muzzle", "position": [0, 0, length + 0.05]}]}


GUN_TEMPLATES = {"BulletAk": "bullet_ak.json", "BulletBomb": "bullet_bomb.json", "BulletRocket": "bullet_rocket.json",
                 "MuzzleFlash": "fx_muzzle.json"}

write(os.path.join(T, "agent.json"), {
    "name": "Agent", "tag": "Player",
    "templates": dict(GUN_TEMPLATES, DieEffect="fx_die.json"),
    "components": [
        collider({"type": "CapsuleCollider", "isTrigger": True, "radius": 0.18, "height": 0.8, "center": [0, 0.4, 0]},
                 PLAYER),
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "Agents", "_dieEffect": "#DieEffect",
         "wepons": [{"name": "ak", "wepons": "Ak"}, {"name": "bomb", "wepons": "Bomb"},
                    {"name": "rocket", "wepons": "Rocket"}]}],
    "children": [
        {"name": "Model", "components": [
            mesh("capsule", "#2F80ED", (0.34, 0.4, 0.34), (0, 0.4, 0)),
            {"type": "Animator", "parameters": [{"name": "IsShootingFinish", "type": "trigger"}],
             "states": [{"name": "Run"}, {"name": "Cheer", "length": 1.0, "loop": False}],
             "defaultState": "Run",
             "transitions": [{"from": "any", "to": "Cheer",
                              "conditions": [{"parameter": "IsShootingFinish", "mode": "if"}]}]}]},
        gun("ak", True, 0.6, 3, "#222222", 0.3),
        gun("bomb", False, 1.2, 3, "#555555", 0.25),
        gun("rocket", False, 1.0, 4, "#B23A48", 0.4)]})

# ---------------------------------------------------------------------------------------------- enemy
write(os.path.join(T, "enemy.json"), {
    "name": "Enemy",
    "components": [
        # An enemy turns on an agent from 3.5 units away, so most that reach the crowd do it as attackers and
        # take one agent each. Not from farther: an attacker whose agent died stands idle until the crowd is
        # twice that far, and at the finish (where the crowd stops) it could stand out of the guns' lines for
        # good. It starts at the crowd's own speed: one that comes onto the road just behind the crowd falls
        # back before it may attack instead of running through the crowd.
        {"type": "EnemyMovement", "roadWidth": 2, "enemyDistance": 30, "enemyAttackDistance": 3.5, "_speed": 5},
        # The follower's own speed only times the walk-in from the next node (40 units in half a second), so the
        # first enemies are on the road and under fire within 2.5 s of the start.
        {"type": "EnemyFollower", "speed": 80, "move": True, "smouthRotation": True, "dampping": 8},
        {"type": "Animator", "parameters": [{"name": "anim", "type": "int"}],
         "states": [{"name": "Idle"}, {"name": "Run"}, {"name": "Dead", "loop": False}],
         "defaultState": "Idle",
         "transitions": [
             {"to": "Idle", "conditions": [{"parameter": "anim", "mode": "equals", "threshold": 0}]},
             {"to": "Run", "conditions": [{"parameter": "anim", "mode": "equals", "threshold": 1}]},
             {"to": "Dead", "conditions": [{"parameter": "anim", "mode": "equals", "threshold": 2}]}]},
        ],
    # The body carries the collider, so what a player sees is what bullets hit, and the attack, so an attacker
    # can leave the road even while the root's follower still holds it there (past the finish line).
    "children": [
        {"name": "Enemy", "tag": "Enemy", "components": [
            {"type": "EnemyDetection"},
            collider({"type": "CapsuleCollider", "isTrigger": True, "radius": 0.25, "height": 1.6,
                      "center": [0, 0.8, 0]}, ENEMY),
            {"type": "Enemy", "_damageToDie": 0.5},
            {"type": "AttackPlayer", "enabled": False, "_attackSpeed": 12},
            mesh("capsule", "#D63B3B", (0.6, 0.8, 0.6), (0, 0.8, 0))]}]})

# ---------------------------------------------------------------------------------------------- track
def obstacle(file, name, health, shape, color, size):
    # The trigger is the shape's own box, standing on the road, so what the crowd sees is what it hits.
    centre = [0, size[1] / 2, 0]
    write(os.path.join(T, file), {
        "name": name, "tag": "Obstacle",
        "templates": {"Break": "fx_break.json"},
        "components": [
            {"type": "ObstaclDestroy", "_healt": health, "_effect": "#Break"},
            collider({"type": "BoxCollider", "isTrigger": True, "size": list(size), "center": centre}, OBSTACLE),
            mesh(shape, color, size, tuple(centre))]})


obstacle("obstacle.json", "Obstacle", 3, "box", "#F2994A", (1.6, 1.2, 0.6))
obstacle("obstacle_spikes.json", "Spikes", 2, "ramp", "#9B51E0", (2.4, 0.8, 0.8))
write(os.path.join(T, "recruit.json"), {
    "name": "Recruit",
    "templates": dict(GUN_TEMPLATES, HealFx="fx_heal.json", DieEffect="fx_die.json"),
    "components": [
        {"type": "Agents", "enabled": False, "_dieEffect": "#DieEffect",
         "wepons": [{"name": "ak", "wepons": "Ak"}, {"name": "bomb", "wepons": "Bomb"},
                    {"name": "rocket", "wepons": "Rocket"}]},
        collider({"type": "CapsuleCollider", "isTrigger": True, "radius": 0.4, "height": 1.0, "center": [0, 0.5, 0]},
                 RECRUIT),
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "Enjured", "isenjured": True}],
    "children": [
        {"name": "Model", "components": [
            mesh("capsule", "#56CCF2", (0.34, 0.4, 0.34), (0, 0.4, 0)),
            {"type": "Animator", "parameters": [{"name": "Injured", "type": "bool"},
                                                {"name": "IsShootingFinish", "type": "trigger"}],
             "states": [{"name": "Stand", "behaviours": ["."]}, {"name": "Lying"}],
             "defaultState": "Stand",
             "transitions": [
                 {"from": "Stand", "to": "Lying", "conditions": [{"parameter": "Injured", "mode": "if"}]},
                 {"from": "Lying", "to": "Stand", "conditions": [{"parameter": "Injured", "mode": "ifNot"}]}]},
            {"type": "HealAgent", "healFx": "#HealFx"},
            {"type": "Outline", "color": "#FFFFFF"}]},
        gun("ak", False, 0.6, 3, "#222222", 0.3),
        gun("bomb", False, 1.2, 3, "#555555", 0.25),
        gun("rocket", False, 1.0, 4, "#B23A48", 0.4)]})
for name, color in [("ak", "#27AE60"), ("bomb", "#333333"), ("rocket", "#EB5757")]:
    write(os.path.join(T, "pickup_%s.json" % name), {
        "name": "Pickup_" + name, "tag": "Weapon",
        "components": [
            {"type": "PickUpWepon", "guntype": name},
            collider({"type": "BoxCollider", "isTrigger": True, "size": [1.2, 1.2, 1.2], "center": [0, 0.6, 0]},
                     PICKUP),
            mesh("cylinder", "#FFFFFF55", (1.2, 0.05, 1.2), (0, 0.05, 0))],
        "children": [{"name": "Model", "position": [0, 0.7, 0],
                      "components": [mesh("box", color, (0.25, 0.25, 0.9))]}]})
# The finish line stands just before the road's end; the agents who cross it line up beyond the end, across
# the road's middle, their guns (pointing back) covering the road, so the pursuers that reach the end of the
# road run into their fire.
write(os.path.join(T, "wall.json"), {
    "name": "EndWall",
    "components": [mesh("box", "#BDBDBD", (16, 3, 0.6), (0, 1.5, 14))],
    "children": [
        # The trigger is deep: an enemy's body trails its place on the road by up to 4 units either way, and
        # every pursuer that reaches the end of the road must touch it and turn on the agents lined up there.
        {"name": "Finish", "tag": "Finish", "position": [0, 0, -1],
         "components": [collider({"type": "BoxCollider", "isTrigger": True, "size": [18, 3, 12], "center": [0, 1.5, 0]},
                                 FINISH),
                        mesh("box", "#FFFFFF", (16, 0.05, 1.2), (0, 0.03, 0))],
         "children": [{"name": "Anchor", "position": [-2, 0, 9]}]}]})
write(os.path.join(T, "junction.json"), {
    "name": "Junction",
    # A hair above the road pieces that run into it, so the two surfaces do not fight over the same depth.
    "components": [mesh("box", "#55595F", (16, 0.2, 16), (0, -0.09, 0))],
    "children": [
        {"name": "Left", "components": [mesh("box", "#E0E0E0", (0.4, 0.5, 16), (-8.2, 0.25, 0))]},
        {"name": "Right", "components": [mesh("box", "#E0E0E0", (0.4, 0.5, 16), (8.2, 0.25, 0))]},
        {"name": "Up", "components": [mesh("box", "#E0E0E0", (16, 0.5, 0.4), (0, 0.25, 8.2))]},
        {"name": "Down", "components": [mesh("box", "#E0E0E0", (16, 0.5, 0.4), (0, 0.25, -8.2))]}]})
write(os.path.join(T, "road.json"), {
    "name": "RoadPiece",
    "components": [mesh("box", "#5A5F66", (16, 0.2, 10), (0, -0.1, 0))],
    "children": [
        {"name": "Line", "components": [mesh("box", "#F2F2F2", (0.25, 0.02, 4), (0, 0.01, 0))]},
        {"name": "EdgeLeft", "components": [mesh("box", "#E0E0E0", (0.4, 0.5, 10), (-8.2, 0.25, 0))]},
        {"name": "EdgeRight", "components": [mesh("box", "#E0E0E0", (0.4, 0.5, 10), (8.2, 0.25, 0))]}]})
write(os.path.join(T, "node.json"), {"name": "node", "components": [{"type": "Game.Traffic.Node"}]})

# ---------------------------------------------------------------------------------------------- graph
SPACING = 40.0
SIZE = 7
rng = random.Random(2026)
nodes = []
for z in range(SIZE):
    for x in range(SIZE):
        nodes.append((x, z, [x * SPACING, 0.0, z * SPACING]))
index = {(x, z): i for i, (x, z, _) in enumerate(nodes)}
links = {i: [] for i in range(len(nodes))}
for (x, z), i in index.items():
    for dx, dz in ((1, 0), (0, 1)):
        j = index.get((x + dx, z + dz))
        if j is not None:
            links[i].append(j)
            links[j].append(i)
# A few missing links make the routes wind more. Every node keeps at least two, so no route meets a dead end
# (which would end it early with a short road).
for i in range(len(nodes)):
    for j in list(links[i]):
        if j > i and rng.random() < 0.08 and len(links[i]) > 2 and len(links[j]) > 2:
            links[i].remove(j)
            links[j].remove(i)
graph_children = []
for i, (x, z, pos) in enumerate(nodes):
    graph_children.append({"name": "node%d" % i, "position": pos,
                           "components": [{"type": "Game.Traffic.Node",
                                           "Links": ["/Level/Graph/node%d" % j for j in links[i]]}]})
graph = {"name": "Graph",
         "components": [
             {"type": "NodeSerialisableObject", "nodePrefab": "#Node",
              "listNode": ["/Level/Graph/node%d" % i for i in range(len(nodes))]},
             {"type": "NodeGenerator", "readSize": 10, "_roadGenerator": "#Road", "_roadNodeGenerator": "#Junction"}],
         "children": graph_children + [{"name": "Roads"}]}
graph["components"][1]["_rootRoads"] = "Roads"


# ---------------------------------------------------------------------------------------------- pages
def rect(amin, amax, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"anchorMin": list(amin), "anchorMax": list(amax), "position": list(pos), "size": list(size),
            "pivot": list(pivot)}


def label(name, text, r, size=40, color="#FFFFFF", align="center", outline=None):
    """Every label shrinks to fit its rectangle and gets the engine's dark outline and drop shadow, unless
    `outline` gives another colour ("#00000000" for none: dark text on a bright badge)."""
    text_component = {"type": "Text", "text": text, "fontSize": size, "color": color, "alignment": align}
    if outline:
        text_component["outlineColor"] = outline
    return {"name": name, "rect": r, "components": [text_component]}


def icon(name, shape, r, color="#FFFFFF"):
    """One of the icons the renderer draws by code (play, pause, next, restart, home, settings, sound,
    soundOff, music, close, target, agent, star), fitted to the largest square in `r`."""
    return {"name": name, "rect": r, "components": [{"type": "Image", "sprite": shape, "color": color}]}


def panel(name, r, children, color="#0E1830B3", sprite="round"):
    """A rounded backing for a group of labels, so they read over any part of the world."""
    return {"name": name, "rect": r, "components": [{"type": "Image", "sprite": sprite, "color": color}],
            "children": children}


GM = "/Game/GameManager"
CLICK = {"target": "/Audio", "component": "AudioManager", "op": "play", "arg": "button"}


def button(name, text, r, calls, color="#27AE60", icon_shape=None, text_size=44):
    """A rounded control that sinks on its shadow while pressed; with `icon_shape`, the icon sits at its left
    and the label in the rest."""
    height = r["size"][1] or 100
    children = []
    label_rect = rect((0, 0), (1, 1), (0, 0), (-0.3 * height, 0))
    if icon_shape:
        children.append(icon("Icon", icon_shape, rect((0, 0.5), (0, 0.5), (0.58 * height, 0), (0.5 * height, 0.5 * height))))
        label_rect = rect((0, 0), (1, 1), (0.3 * height, 0), (-1.2 * height, 0))
    children.append(label("Label", text, label_rect, text_size))
    return {"name": name, "rect": r,
            "components": [{"type": "Image", "sprite": "round", "color": color},
                           {"type": "Button", "onClick": [CLICK] + calls}],
            "children": children}


def toggle(name, text, r, calls=(), size=28):
    """An on/off row: the label on the left, the switch the renderer draws for a Toggle at the right end."""
    return {"name": name, "rect": r,
            "components": [{"type": "Toggle", "onValueChanged": list(calls)},
                           {"type": "Text", "text": text, "fontSize": size, "color": "#FFFFFF", "alignment": "left"}]}


# The run's record on the result pages: one row per figure, an icon, a caption and the number.
RECORD_ROWS = [("Enemies", "target", "ENEMIES BEATEN"), ("Home", "agent", "AGENTS BROUGHT HOME"),
               ("Best", "star", "BEST AT THIS LEVEL")]


# The lose page adds how far the crowd got: the nearer the finish, the stronger the pull to try again.
LOSE_RECORD_ROWS = RECORD_ROWS[:2] + [("Road", "play", "ROAD COVERED")] + RECORD_ROWS[2:]


def record_panel(y, record_rows=RECORD_ROWS):
    rows = []
    for i, (name, shape, caption) in enumerate(record_rows):
        rows.append({"name": name, "rect": rect((0, 1), (1, 1), (0, -20 - 70 * i), (-40, 64), (0.5, 1)), "children": [
            icon("Icon", shape, rect((0, 0.5), (0, 0.5), (28, 0), (44, 44)), "#FFE066"),
            label("Caption", caption, rect((0, 0), (1, 1), (-20, 0), (-160, 0)), 26, "#FFFFFF", "left"),
            label("Value", "0", rect((1, 0), (1, 1), (-8, 0), (90, 0), (1, 0.5)), 36, "#FFE066", "right")]})
    return panel("Record", rect((0.5, y), (0.5, y), (0, 0), (470, 40 + 70 * len(record_rows))), rows)


def new_best_badge(y):
    """Shown by the run's record when this run beat the level's best score."""
    return {"name": "NewBest", "active": False, "rect": rect((0.5, y), (0.5, y), (0, 0), (220, 46)),
            "components": [{"type": "Image", "sprite": "pill", "color": "#FFD23F"}],
            "children": [label("Label", "NEW BEST!", rect((0, 0), (1, 1)), 28, "#5A2D00", outline="#00000000")]}


def record_labels(page, row):
    return "%s/Record/%s/Value" % (page, row)


full = rect((0, 0), (1, 1))
pages = [
    # Only the start page is up when the scene loads: the first frame is drawn before the page controller's
    # start-up, and the result pages' sounds play when they show.
    {"name": "GamePlay", "active": False, "rect": full, "children": [
        label("Level", "LEVEL 1", rect((0, 1), (1, 1), (0, -60), (-340, 70), (0.5, 1)), 36),
        # The enemies beaten so far, top right on a dark pill.
        panel("ScoreBadge", rect((1, 1), (1, 1), (-20, -62), (150, 66), (1, 1)),
              [icon("Icon", "target", rect((0, 0.5), (0, 0.5), (34, 0), (40, 40)), "#FFE066")],
              "#0E1830B3", "pill"),
        label("Score", "0", rect((1, 1), (1, 1), (-40, -62), (86, 66), (1, 1)), 40, "#FFE066", "right"),
        # The road covered, under the level label.
        {"name": "Progress", "rect": rect((0.5, 1), (0.5, 1), (0, -140), (360, 22), (0.5, 1)),
         "components": [{"type": "Image", "sprite": "pill", "color": "#0E183088"}],
         "children": [{"name": "Fill", "rect": rect((0, 0), (1, 1)),
                       "components": [{"type": "Image", "sprite": "pill", "color": "#FFE066"},
                                      {"type": "BarFillUI", "_fillImage": "."},
                                      {"type": "RoadProgressBar", "follower": "/Game/Holder", "bar": "."}]}]},
        # Score pop-ups over the enemies that fall, and the number of agents over the crowd.
        {"name": "Popups", "rect": full,
         "components": [{"type": "KillPopups", "popup": "#ScorePopup", "worldOffset": [0, 2.0, 0], "prefix": "+"}]},
        {"name": "CrowdCount", "rect": rect((0, 0), (0, 0), (0, 0), (84, 48)),
         "components": [{"type": "CrowdCountLabel", "crowd": "/Game/Holder/Crowd", "label": "Bubble",
                         "body": "Bubble", "worldOffset": [0, 1.8, 0], "screenOffset": [0, 30]}],
         "children": [{"name": "Bubble", "rect": full,
                       "components": [{"type": "Image", "sprite": "round", "color": "#1B2A4ACC"},
                                      {"type": "Text", "text": "", "fontSize": 34, "color": "#FFFFFF"}]}]}]},
    {"name": "Win", "active": False, "rect": full, "components": [{"type": "Image", "color": "#1B5E2099"}, sound("win", 0.7)],
     "children": [
         icon("Star", "star", rect((0.5, 0.86), (0.5, 0.86), (0, 0), (130, 130)), "#FFD23F"),
         label("Title", "LEVEL COMPLETE!", rect((0, 0.74), (1, 0.74), (0, 0), (-40, 90)), 56),
         label("ScoreCaption", "SCORE", rect((0, 0.665), (1, 0.665), (0, 0), (0, 40)), 28, "#FFFFFF"),
         label("Score", "0", rect((0, 0.615), (1, 0.615), (0, 0), (0, 60)), 52, "#FFE066"),
         new_best_badge(0.545),
         record_panel(0.38),
         button("Next", "NEXT LEVEL", rect((0.5, 0.14), (0.5, 0.14), (0, 0), (400, 110)),
                [{"target": GM, "component": "GameManager", "op": "ShowAdsWin"},
                 {"target": GM, "component": "GameManager", "op": "NextLevel"}], icon_shape="next")]},
    {"name": "Lose", "active": False, "rect": full, "components": [{"type": "Image", "color": "#7F000099"}, sound("lose", 0.7)],
     "children": [
         label("Title", "THE CROWD IS GONE", rect((0, 0.78), (1, 0.78), (0, 0), (-40, 90)), 50),
         label("Invite", "SO CLOSE! ONE MORE RUN?", rect((0, 0.70), (1, 0.70), (0, 0), (-60, 56)), 34, "#FFE066"),
         label("Tip", "dodge the walls, pick up the people by the road", rect((0, 0.645), (1, 0.645), (0, 0), (-60, 40)),
               24, "#FFFFFF"),
         new_best_badge(0.59),
         record_panel(0.385, LOSE_RECORD_ROWS),
         button("Retry", "TRY AGAIN", rect((0.5, 0.13), (0.5, 0.13), (0, 0), (400, 110)),
                [{"target": GM, "component": "GameManager", "op": "ShowAdsLose"},
                 {"target": GM, "component": "GameManager", "op": "Restart"}], "#F2994A", icon_shape="restart")]},
    {"name": "Start", "rect": full, "children": [
        label("Title", "THRONG", rect((0, 0.74), (1, 0.74), (0, 0), (-40, 150)), 110, "#FFFFFF"),
        panel("LevelBadge", rect((0.5, 0.635), (0.5, 0.635), (0, 0), (230, 64)),
              [label("Level", "LEVEL 1", full, 40, "#FFE066")], "#0E1830B3", "pill"),
        # On a dark band, so it reads over white walls and the sky alike; under the control, clear of the crowd
        # (the middle of the screen on the first start page, the lower third on later ones).
        panel("HintBand", rect((0.5, 0.1), (0.5, 0.1), (0, 0), (500, 56)),
              [label("Hint", "drag to steer - your guns fire by themselves", rect((0, 0), (1, 1), (0, 0), (-36, 0)), 24)],
              "#0E1830B3", "pill"),
        button("Play", "TAP TO PLAY", rect((0.5, 0.22), (0.5, 0.22), (0, 0), (420, 120)),
               [{"target": GM, "component": "GameManager", "op": "StartButton"}], icon_shape="play"),
        {"name": "Secret", "rect": rect((0, 1), (0, 1), (0, 0), (120, 120), (0, 1)),
         "components": [{"type": "Button", "onClick": [
             {"target": "/Canvas/AdsPanel", "component": "AdsPanelUI", "op": "Open"}]}]}]},
    {"name": "PlusOne", "active": False, "rect": rect((0.5, 0.5), (0.5, 0.5), (0, 260), (160, 60)),
     "components": [{"type": "Text", "text": "+1", "fontSize": 40, "color": "#FFE066"},
                    {"type": "AnimEvents", "_content": ["."]},
                    {"type": "Animator", "states": [{"name": "Show", "length": 0.5, "loop": False,
                                                     "events": [{"time": 0.45, "op": "TurnOffContent"}]}],
                     "defaultState": "Show"}]},
    {"name": "FeedBack", "active": False, "rect": rect((0.5, 0.5), (0.5, 0.5), (0, 120), (480, 90)),
     "components": [{"type": "Text", "text": "", "fontSize": 60},
                    {"type": "FeedBack", "feedback_text": ".",
                     "softNames": ["NICE", "GOOD", "COOL"], "hardNames": ["GREAT", "AWESOME", "SUPER"],
                     "agrasiveNames": ["UNSTOPPABLE", "MASSACRE", "GODLIKE"],
                     "softColors": ["#FFFFFF", "#A0E7E5"], "hardColors": ["#FFE066", "#FFB347"],
                     "agresiveColors": ["#FF6B6B", "#FF3CAC"]},
                    {"type": "AnimEvents", "_content": ["."]},
                    {"type": "Animator", "states": [{"name": "Show", "length": 1.2, "loop": False,
                                                     "events": [{"time": 0.0, "op": "RandomText"},
                                                                {"time": 1.1, "op": "TurnOffContent"}]}],
                     "defaultState": "Show"}]},
    # A designer's panel over the start page: opaque and nearly full screen, so nothing of the page shows
    # through its labels.
    {"name": "AdsPanel", "active": False, "rect": rect((0.05, 0.05), (0.95, 0.95)),
     "components": [{"type": "Image", "sprite": "round", "color": "#0E1830"},
                    {"type": "AdsPanelUI", "enableAds": "EnableAds", "isRewardedAd": "Rewarded",
                     "adsInLose": "AdsInLose", "rewardAdUnitID": "RewardId", "interstitialAdUnitID": "InterstitialId",
                     "bannerAdId": "BannerId"},
                    {"type": "AnimEvents", "_content": ["."]}],
     "children": [
         label("Heading", "ADS IN FORCE", rect((0, 1), (1, 1), (0, -40), (0, 60), (0.5, 1)), 34),
         toggle("EnableAds", "enable ads", rect((0.5, 0.75), (0.5, 0.75), (0, 0), (380, 60))),
         toggle("Rewarded", "rewarded on win", rect((0.5, 0.65), (0.5, 0.65), (0, 0), (380, 60))),
         toggle("AdsInLose", "ads on lose", rect((0.5, 0.55), (0.5, 0.55), (0, 0), (380, 60))),
         label("RewardId", "", rect((0, 0.42), (1, 0.42), (0, 0), (0, 40)), 22),
         label("InterstitialId", "", rect((0, 0.34), (1, 0.34), (0, 0), (0, 40)), 22),
         label("BannerId", "", rect((0, 0.26), (1, 0.26), (0, 0), (0, 40)), 22),
         button("Close", "CLOSE", rect((0.5, 0.08), (0.5, 0.08), (0, 0), (240, 70)),
                [{"target": "/Canvas/AdsPanel", "component": "AnimEvents", "op": "TurnOffContent"}], "#555555",
                icon_shape="close", text_size=32)]},
]

canvas = {"name": "Canvas",
          "components": [
              {"type": "Canvas"},
              {"type": "UiManager", "plusOne": "PlusOne", "feedBack": "FeedBack",
               "pages": ["GamePlay", "Win", "Lose", "Start"],
               "levels": ["Start/LevelBadge/Level", "GamePlay/Level"], "scores": ["GamePlay/Score", "Win/Score"]},
              {"type": "RunRecord",
               "enemiesLabels": [record_labels(p, "Enemies") for p in ("Win", "Lose")],
               "homeLabels": [record_labels(p, "Home") for p in ("Win", "Lose")],
               "bestLabels": [record_labels(p, "Best") for p in ("Win", "Lose")],
               "roadLabels": [record_labels("Lose", "Road")],
               "newBestMarks": ["Win/NewBest", "Lose/NewBest"]}],
          "children": pages}

# ---------------------------------------------------------------------------------------------- scene
SOUNDS = [{"name": n, "clip": n, "volume": v} for n, v in
          [("shot", 0.3), ("hit", 0.5), ("agentLost", 0.6), ("recruit", 0.7), ("pickup", 0.7), ("win", 0.8),
           ("lose", 0.8), ("button", 0.6)]]

scene = {
    "scene": "Game",
    "templates": {
        "Agent": "../templates/agent.json", "Enemy": "../templates/enemy.json", "Node": "../templates/node.json",
        "Road": "../templates/road.json", "Junction": "../templates/junction.json", "Wall": "../templates/wall.json",
        "Recruit": "../templates/recruit.json", "Obstacle": "../templates/obstacle.json",
        "Spikes": "../templates/obstacle_spikes.json", "PickupAk": "../templates/pickup_ak.json",
        "PickupBomb": "../templates/pickup_bomb.json", "PickupRocket": "../templates/pickup_rocket.json",
        "ScorePopup": "../templates/popup_score.json"},
    "objects": [
        {"name": "Audio", "components": [{"type": "AudioManager", "mixerGroup": "sfx", "sounds": SOUNDS}]},
        # Shakes whichever camera is live when an agent dies, with the registry's "agentLost" sound.
        {"name": "Feel", "components": [
            {"type": "CameraShake", "strength": 0.35, "duration": 0.3, "frequency": 18},
            {"type": "AgentLossFeedback", "shake": "/Feel", "sound": "agentLost"}]},
        {"name": "Game", "children": [
            {"name": "GameManager", "components": [
                {"type": "GameManager", "_uiCam": "/Game/MenuCamera", "_followCam": "/Game/FollowCamera",
                 "_playerHolder": "/Game/Holder", "feedBackLenght": 6}]},
            {"name": "MenuCamera", "components": [
                # Behind the crowd, looking at its three columns (they run to the holder's left).
                {"type": "VirtualCamera", "priority": 10, "follow": "/Game/Holder", "offset": [3, 4, 7],
                 "lookOffset": [-0.5, 0.8, 0], "damping": 0.5, "fieldOfView": 55}]},
            # Behind and above the crowd (which faces the way it runs), centred on its three columns, looking
            # ahead along the road: wide enough on an upright phone that the road shows well before the crowd
            # gets there. It follows two thirds of the crowd's steering, so the crowd is seen to move across
            # the road, and quickly enough that a fast drag never takes the crowd off the screen.
            {"name": "FollowCamera", "active": False, "components": [
                {"type": "VirtualCamera", "priority": 20, "follow": "/Game/Holder/Crowd", "offset": [0.5, 10, -11],
                 "lookOffset": [0.5, 0, 8], "damping": 0.12, "fieldOfView": 66, "sideFollow": 0.65}]},
            {"name": "Sun", "rotation": [55, -30, 0], "components": [
                {"type": "Light", "intensity": 1.2}, {"type": "RandomLight", "_light": "."}]},
            {"name": "Holder", "components": [
                {"type": "PathFollower", "pathV": "/Level/Route", "resetOnGameReset": True, "speed": 0,
                 "move": False, "endOfPathInstruction": "Stop", "smouthRotation": True, "dampping": 6}],
             "children": [
                 # The road holder faces back along the road; the crowd turns round to face the way it runs.
                 {"name": "Crowd", "tag": "Crowd", "rotation": [0, 180, 0], "components": [
                     {"type": "Crawd", "_agent": "#Agent", "follower": "/Game/Holder", "noise": 0.6,
                      "dragSensitivity": 11.5}]}]},
            {"name": "Enemies", "components": [
                {"type": "EnemySpawner", "enemy": "#Enemy", "enemiesToInstaniate": 2, "timeToSpownEnemy": 3.0}]},
        ]},
        # A root object: the ads outlive a scene reload (they keep themselves across loads).
        {"name": "Ads", "components": [
            {"type": "AdsGameMobile", "useRemoteAds": False, "enableAds": True, "adsInWin": True,
             "adsInLose": True, "isRewardedAdInWin": False, "isRewardedAdInLose": False, "isBannerAd": False,
             "interstitialAdUnitID": "test-interstitial", "rewardAdUnitID": "test-rewarded",
             "bannerAdId": "test-banner"},
            # Fair ads: none after the first level of a session, then at most one per two minutes of play.
            {"type": "AdCap", "capSeconds": 120, "firstLevelAdFree": True}]},
        {"name": "Level", "children": [
            graph,
            {"name": "Route", "components": [
                {"type": "PathReload", "createOnStart": False},
                {"type": "NodesPath", "nodeSerialisable": "/Level/Graph", "spawner": "/Level/Track", "nodesLoop": 9,
                 "pointToAdd": 6}]},
            {"name": "Track", "components": [
                {"type": "Spawner", "densityObsticalesAmount": 0.045, "weaponDensity": 0.02, "weaponYoffset": 0,
                 "obsticaleYoffset": 0, "enjuredOfset": 0, "roadWidth": 5.5, "_wall": "#Wall",
                 "_enjured": "#Recruit", "_weapons": ["#PickupAk", "#PickupBomb", "#PickupRocket"],
                 "_obsticale": ["#Obstacle", "#Spikes"]}]}]},
        canvas]}

write(os.path.join(ROOT, "scenes", "Game.json"), scene)
print("wrote", os.path.join(ROOT, "scenes", "Game.json"))
