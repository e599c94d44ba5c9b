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
def burst(count, colors, **fields):
    return dict({"type": "ParticleBurst", "count": count, "colors": colors}, **fields)


def effect(name, root, *children):
    # An effect is a burst on the root (it removes the object once it has emitted) and, for a second kind of
    # particle, bursts on children, which go with it.
    return {"name": name, "components": [root],
            "children": [{"name": "Part%d" % i, "components": [c]} for i, c in enumerate(children)]}


WARM = ["#FFF6D5", "#FFE08A"]
SPARK = ["#FFE066", "#FFB347", "#FFF3B0"]


def write_effects():
    """The effect templates: bursts of pooled particles, each with its sound. Flashes are
    what reduced motion thins out most; confetti is kept to a third."""
    write(os.path.join(T, "fx_muzzle.json"), effect(
        "MuzzleFlash",
        burst(1, WARM, size=0.45, endSize=0.15, life=0.08, lifeSpread=0, speed=0, sound="shot", volume=0.3, reducedMotionKeep=0.25),
        burst(3, SPARK, size=0.07, life=0.14, speed=5, stretch=0.03, reducedMotionKeep=0.5, removeObject=False)))
    write(os.path.join(T, "fx_impact.json"), effect(
        "Impact",
        burst(8, SPARK, size=0.08, life=0.3, speed=6, gravity=9, stretch=0.03, sound="hit", volume=0.45),
        burst(1, ["#FFFFFF"], size=0.45, endSize=0.1, life=0.08, lifeSpread=0, speed=0, reducedMotionKeep=0.25,
              removeObject=False)))
    write(os.path.join(T, "fx_die.json"), effect(
        "DieEffect",
        # A lost agent: a red flash where it stood, and bits of it thrown up in the crowd's colour.
        burst(1, ["#FF5A5ACC"], size=1.0, endSize=0.3, life=0.2, lifeSpread=0, speed=0, direction=[0, 1, 0],
              area=[0, 0.4, 0], reducedMotionKeep=0.34),
        burst(10, ["#2F80ED", "#56A0FF", "#FFFFFF"], solid=True, size=0.07, endSize=0.03, life=0.7, speed=4,
              direction=[0, 1, 0], cone=50, gravity=12, spin=10, removeObject=False)))
    write(os.path.join(T, "fx_break.json"), effect(
        "BreakEffect",
        # Debris of a broken obstacle, and a puff of dust.
        burst(16, ["#F2994A", "#C97B3A", "#9B51E0", "#8D6E63"], solid=True, size=0.16, endSize=0.06, life=0.9,
              speed=6, direction=[0, 1, 0], cone=60, area=[0.7, 0.4, 0.3], gravity=14, spin=9, sound="hit", volume=0.6),
        burst(6, ["#D8D2C866"], size=0.5, endSize=0.9, life=0.45, speed=1.2, direction=[0, 1, 0], cone=80,
              area=[0.6, 0.2, 0.3], drag=2, removeObject=False)))
    write(os.path.join(T, "fx_heal.json"), effect(
        "HealEffect",
        burst(14, ["#7CFC9A", "#C8FFD4"], size=0.08, life=0.7, speed=1.6, direction=[0, 1, 0], cone=40, gravity=-1,
              area=[0.3, 0.2, 0.3], sound="recruit", volume=0.6)))
    write(os.path.join(T, "fx_enemy_fall.json"), effect(
        "EnemyFall",
        # An enemy going down: bits in its colour thrown up, and dust where it lands.
        burst(10, ["#D63B3B", "#8E2424", "#FFFFFF"], solid=True, size=0.09, endSize=0.03, life=0.75, speed=4.5,
              direction=[0, 1, 0], cone=55, area=[0.2, 0.6, 0.2], gravity=12, spin=10, sound="enemyDown", volume=0.55),
        burst(5, ["#D8D2C866"], size=0.45, endSize=0.8, life=0.4, speed=1.0, direction=[0, 1, 0], cone=80, drag=2,
              removeObject=False)))
    write(os.path.join(T, "fx_pickup.json"), effect(
        "PickupEffect",
        burst(18, ["#FFE066", "#FFFFFF"], size=0.07, life=0.45, speed=4, direction=[0, 1, 0], cone=100, drag=4,
              sound="pickup", volume=0.65)))
    write(os.path.join(T, "fx_confetti.json"), effect(
        "Confetti",
        # Five handfuls over the winning crowd, fluttering down while the win page shows.
        burst(50, ["#FF5A5A", "#FFD23F", "#3DDC97", "#2F80ED", "#FF7AC6", "#FFFFFF"], solid=True, size=0.09,
              endSize=0.07, life=2.6, lifeSpread=0.3, speed=3, direction=[0, 1, 0], cone=70, area=[2.5, 0.3, 2.5],
              gravity=2.2, drag=1.2, spin=7, bursts=5, interval=0.35, reducedMotionKeep=0.3)))


def tracer(color):
    # A streak riding with the bullet for its first moments, so the shots read as lines of fire.
    return burst(1, [color], size=0.06, life=0.14, lifeSpread=0, speed=0, alongVelocity=True, stretch=0.035,
                 removeObject=False)


write_effects()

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
            mesh("sphere", color, (size * 2, size * 2, size * 2)), tracer(color)]})


# ---------------------------------------------------------------------------------------------- agent
# The crowd runs from the enemies streaming after it and fires back at them: every gun points back over the
# agent's shoulder, down the road behind. The guns open up as soon as an enemy is on the road (2 units along).
def gun(name, active, cycle, shoots, length):
    return {"name": name.capitalize(), "active": active, "position": [0.12, 0.55, -0.1], "rotation": [0, 180, 0],
            "components": [
                {"type": "Weapon", "guntype": name, "timeBtweenShots": cycle, "_shoots": shoots,
                 "_minDistancePlayerShots": 2, "_shootingPoint": "Muzzle", "_muzelFlash": "#MuzzleFlash",
                 "buletes": [{"name": "ak", "bulete": "#BulletAk"}, {"name": "bomb", "bulete": "#BulletBomb"},
                             {"name": "rocket", "bulete": "#BulletRocket"}]}],
            "children": [{"name": "Muzzle", "position": [0, 0, length + 0.05]}]}


# ---------------------------------------------------------------------------------------------- characters
# Characters are figures of our own drawn by CharacterModel, posed from their animator's state. The guns'
# models are part of the figure (in its right hand); the Weapon objects above only say which one is shown and
# where the shots leave. Agents are blue soldiers, recruits a lighter blue, enemies bulky red brutes.
AGENT_BLUE, RECRUIT_BLUE, ENEMY_RED = "#2F80ED", "#56CCF2", "#D63B3B"
SKIN, ENEMY_SKIN = "#F2C29B", "#8A9A6B"
GUN_REFS = ["../Ak", "../Bomb", "../Rocket"]


def character(build, color, skin, poses, guns=(), stride=0.9):
    return {"type": "CharacterModel", "build": build, "color": color, "skinColor": skin, "strideLength": stride,
            "poses": [{"state": state, "pose": pose} for state, pose in poses], "guns": list(guns)}


# The crowd's animator: idle on the start page, running once the crowd moves (CharacterModel writes the
# measured speed into "Speed"), cheering once the agent has crossed the finish.
def agent_animator():
    return {"type": "Animator",
            "parameters": [{"name": "IsShootingFinish", "type": "trigger"}, {"name": "Speed", "type": "float"}],
            "states": [{"name": "Idle"}, {"name": "Run"}, {"name": "Cheer", "length": 1.0, "loop": False}],
            "defaultState": "Idle",
            "transitions": [
                {"from": "any", "to": "Cheer", "conditions": [{"parameter": "IsShootingFinish", "mode": "if"}]},
                {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.5}]},
                {"from": "Run", "to": "Idle", "conditions": [{"parameter": "Speed", "mode": "less", "threshold": 0.5}]}]}


def agent_model():
    return {"name": "Model", "components": [
        character("agent", AGENT_BLUE, SKIN, [("Idle", "idle"), ("Run", "run"), ("Cheer", "cheer")], GUN_REFS),
        agent_animator()]}


# A lost agent's body: the crowd's figure struck down where the agent stood, falling on its back and sinking
# away as a shot enemy does (the pose sinks from 1.3 s to 2 s), then gone. Only a figure: no collider, no game
# part, so the crowd, its contacts and the level play as they would without it. It takes the agent's safe
# palette too.
AGENT_FALL_SECONDS = 2.0


def write_agent_fall():
    write(os.path.join(T, "fx_agent_fall.json"), {
        "name": "AgentFall",
        "components": [auto_destroy(AGENT_FALL_SECONDS),
                       {"type": "SafePalette", "figures": ["Model"], "safeClothes": ["#56B4E9"],
                        "safeSkins": ["#FFFFFF"]}],
        "children": [{"name": "Model", "components": [
            character("agent", AGENT_BLUE, SKIN, [("Dead", "dead")]),
            {"type": "Animator", "states": [{"name": "Dead", "loop": False}], "defaultState": "Dead"}]}]})


write_agent_fall()


# "anim" is the enemy's own parameter: 0 idle, 1 running, 2 dead (struck, falls, lies, sinks away). The run's
# end sets every enemy's "anim" to 0, the fallen ones' too: Dead has no way out, so the dead stay down.
def enemy_animator():
    return {"type": "Animator", "parameters": [{"name": "anim", "type": "int"}],
            "states": [{"name": "Idle"}, {"name": "Run"}, {"name": "Dead", "loop": False}],
            "defaultState": "Idle",
            "transitions": [
                {"from": "Run", "to": "Idle", "conditions": [{"parameter": "anim", "mode": "equals", "threshold": 0}]},
                {"from": "Idle", "to": "Run", "conditions": [{"parameter": "anim", "mode": "equals", "threshold": 1}]},
                {"to": "Dead", "conditions": [{"parameter": "anim", "mode": "equals", "threshold": 2}]}]}


def enemy_model():
    return character("enemy", ENEMY_RED, ENEMY_SKIN, [("Idle", "idle"), ("Run", "run"), ("Dead", "dead")],
                     stride=1.6)


# A recruit lies injured ("Injured" set) until an agent reaches it, then gets up (the "Stand" state, which
# carries the heal behaviour), runs with the crowd and cheers at the finish like any agent.
def recruit_animator():
    return {"type": "Animator", "parameters": [{"name": "Injured", "type": "bool"},
                                               {"name": "IsShootingFinish", "type": "trigger"},
                                               {"name": "Speed", "type": "float"}],
            "states": [{"name": "Stand", "behaviours": ["."]}, {"name": "Lying"},
                       {"name": "Cheer", "length": 1.0, "loop": False}],
            "defaultState": "Stand",
            "transitions": [
                {"from": "Stand", "to": "Lying", "conditions": [{"parameter": "Injured", "mode": "if"}]},
                {"from": "Lying", "to": "Stand", "conditions": [{"parameter": "Injured", "mode": "ifNot"}]},
                {"from": "Stand", "to": "Cheer", "conditions": [{"parameter": "IsShootingFinish", "mode": "if"}]}]}


def recruit_model():
    return {"name": "Model", "components": [
        character("agent", RECRUIT_BLUE, SKIN, [("Stand", "getUp"), ("Lying", "lying"), ("Cheer", "cheer")],
                  GUN_REFS),
        recruit_animator(),
        {"type": "HealAgent", "healFx": "#HealFx"},
        {"type": "Outline", "color": "#FFFFFF"}]}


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
                    {"name": "rocket", "wepons": "Rocket"}]},
        {"type": "GunRecoil"}],
    "children": [
        agent_model(),
        gun("ak", True, 0.6, 3, 0.3),
        gun("bomb", False, 1.2, 3, 0.25),
        gun("rocket", False, 1.0, 4, 0.4)]})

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
        enemy_animator(),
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
            enemy_model()]}]})

# ---------------------------------------------------------------------------------------------- world
# The world around the road: markings on the road pieces, the finish gate, the ground, the sky and fog, the
# props that stand beside the road by theme, and the soft shadows under the characters.
def road_markings():
    # A dashed centre line and solid edge lines inside the kerbs, a hair above the asphalt.
    return [{"name": "Line", "components": [mesh("box", "#F2F2F2", (0.25, 0.02, 4), (0, 0.01, 0))]},
            {"name": "LaneLeft", "components": [mesh("box", "#F2F2F2", (0.22, 0.02, 10), (-7.3, 0.01, 0))]},
            {"name": "LaneRight", "components": [mesh("box", "#F2F2F2", (0.22, 0.02, 10), (7.3, 0.01, 0))]}]


def finish_gate(z):
    # An arch over the road at the finish line: red pillars outside the kerbs, a chequered banner high enough
    # to show over the crowd from far down the road, and a chequered line on the road under it.
    white, black, red = "#FAFAFA", "#222222", "#E84A3C"
    squares = []
    for row in range(2):
        for i in range(10):
            squares.append({"name": "Banner%d_%d" % (row, i), "components": [
                mesh("box", white if (i + row) % 2 else black, (1.94, 0.9, 0.3), (-8.73 + 1.94 * i, 6.25 + 0.9 * row, z))]})
    for row in range(2):
        for i in range(8):
            squares.append({"name": "Line%d_%d" % (row, i), "components": [
                mesh("box", white if (i + row) % 2 else black, (2, 0.03, 0.6), (-7 + 2 * i, 0.02, z - 0.3 + 0.6 * row))]})
    return [{"name": "Gate", "components": [
        mesh("cylinder", red, (0.9, 3.85, 0.9), (-9.7, 3.85, z))],
        "children": [{"name": "PillarRight", "components": [mesh("cylinder", red, (0.9, 3.85, 0.9), (9.7, 3.85, z))]},
                     {"name": "Beam", "components": [mesh("box", red, (20.3, 0.35, 0.45), (0, 7.9, z))]}] + squares}]


def prop(file, name, parts):
    # A prop template: its meshes as children of an empty root standing on the ground at its middle. A part is
    # (shape, colour, size, centre) or (shape, colour, size, centre, rotation).
    children = []
    for i, part in enumerate(parts):
        child = {"name": "Part%d" % i, "components": [mesh(part[0], part[1], part[2], part[3])]}
        if len(part) > 4:
            child["rotation"] = list(part[4])
        children.append(child)
    write(os.path.join(T, file), {"name": name, "children": children})
    return file


def scenery_templates():
    # name -> (template file, footprint radius at scale 1)
    trunk, leaves, light_leaves = "#8B5E3C", "#3FA34D", "#5CC062"
    props = {
        "Tree": (prop("scenery_tree.json", "Tree", [
            ("cylinder", trunk, (0.5, 0.7, 0.5), (0, 0.7, 0)),
            ("sphere", leaves, (2.6, 2.4, 2.6), (0, 2.5, 0)),
            ("sphere", light_leaves, (1.7, 1.6, 1.7), (0.45, 3.4, 0.2))]), 1.4),
        "Bush": (prop("scenery_bush.json", "Bush", [
            ("sphere", "#4C9A3F", (1.7, 1.1, 1.7), (0, 0.45, 0)),
            ("sphere", "#63B354", (1.0, 0.8, 1.0), (0.5, 0.7, 0.3))]), 0.9),
        "Rock": (prop("scenery_rock.json", "Rock", [
            ("sphere", "#8E9196", (1.9, 1.2, 1.6), (0, 0.3, 0)),
            ("sphere", "#A7AAAF", (0.9, 0.7, 0.8), (0.8, 0.2, 0.35))]), 1.3),
        "House": (prop("scenery_house.json", "House", [
            ("box", "#F2E6D0", (4, 3, 4), (0, 1.5, 0)),
            ("ramp", "#C0504D", (4.4, 1.6, 2.3), (0, 3.8, -1.15)),
            ("ramp", "#C0504D", (4.4, 1.6, 2.3), (0, 3.8, -1.15), (0, 180, 0)),
            ("box", "#6D4C41", (0.9, 1.5, 0.1), (0, 0.75, 2.02)),
            ("box", "#8FC1E3", (0.9, 0.8, 0.1), (1.2, 1.8, 2.02)),
            ("box", "#8FC1E3", (0.9, 0.8, 0.1), (-1.2, 1.8, 2.02))]), 3.2),
        "Tower": (prop("scenery_tower.json", "Tower", [("box", "#B8C4D6", (4.5, 7.5, 4.5), (0, 3.75, 0))] +
                       [("box", "#5C7A99", (4.6, 0.45, 4.6), (0, 1.8 + 1.8 * k, 0)) for k in range(3)]), 3.4),
        "Cactus": (prop("scenery_cactus.json", "Cactus", [
            ("cylinder", "#3E8E41", (0.6, 1.3, 0.6), (0, 1.3, 0)),
            ("cylinder", "#3E8E41", (0.35, 0.45, 0.35), (0.6, 1.75, 0)),
            ("box", "#3E8E41", (0.5, 0.3, 0.3), (0.4, 1.3, 0)),
            ("cylinder", "#46A04A", (0.3, 0.4, 0.3), (-0.55, 2.1, 0)),
            ("box", "#46A04A", (0.45, 0.26, 0.26), (-0.35, 1.75, 0))]), 0.9),
        "Dune": (prop("scenery_dune.json", "Dune", [("sphere", "#DDB866", (7, 1.8, 5), (0, 0, 0))]), 3.6),
        "Palm": (prop("scenery_palm.json", "Palm", [
            ("cylinder", "#9C7A4E", (0.35, 2.1, 0.35), (0, 2.1, 0)),
            ("sphere", "#3DAA55", (3.2, 0.5, 1.2), (0, 4.2, 0)),
            ("sphere", "#3DAA55", (1.2, 0.5, 3.2), (0, 4.25, 0)),
            ("sphere", "#7A5230", (0.5, 0.5, 0.5), (0, 4.0, 0.3))]), 1.7),
        "Buoy": (prop("scenery_buoy.json", "Buoy", [
            ("cylinder", "#E84A3C", (0.8, 0.35, 0.8), (0, 0.2, 0)),
            ("cylinder", "#FAFAFA", (0.5, 0.3, 0.5), (0, 0.85, 0)),
            ("sphere", "#FFE066", (0.35, 0.35, 0.35), (0, 1.35, 0))]), 0.6),
        "Islet": (prop("scenery_islet.json", "Islet", [
            ("sphere", "#E8D29A", (6, 1.2, 5), (0, -0.1, 0)),
            ("cylinder", "#9C7A4E", (0.3, 1.6, 0.3), (0.8, 1.9, 0.3)),
            ("sphere", "#3DAA55", (2.6, 0.45, 1.0), (0.8, 3.5, 0.3)),
            ("sphere", "#3DAA55", (1.0, 0.45, 2.6), (0.8, 3.55, 0.3))]), 3.2),
    }
    return props


SCENERY = scenery_templates()


def themes():
    def entries(weights):
        return [{"prop": "#" + n, "weight": w, "radius": SCENERY[n][1]} for n, w in weights]
    # In turn by level: grass, sand, water.
    return [
        {"name": "grass", "ground": "#79C25A", "skyTop": "#3F86D8", "skyHorizon": "#D3EBF7", "fogStart": 40,
         "fogEnd": 150, "props": entries([("Tree", 5), ("Bush", 3), ("Rock", 1.5), ("House", 1.5), ("Tower", 0.4)])},
        {"name": "sand", "ground": "#E9CD8C", "skyTop": "#4E9BE0", "skyHorizon": "#F7E9CF", "fogStart": 40,
         "fogEnd": 150, "props": entries([("Cactus", 4), ("Rock", 3), ("Dune", 1.5), ("Palm", 1.5)])},
        {"name": "water", "ground": "#3C9AD6", "skyTop": "#2F78C9", "skyHorizon": "#CDEAF7", "fogStart": 40,
         "fogEnd": 150, "props": entries([("Islet", 2), ("Rock", 3), ("Buoy", 3)])}]


def world_templates():
    return {n: "../templates/" + f for n, (f, _) in SCENERY.items()}


def world_object():
    # The ground lies under the road pieces (their top is at 0) and reaches the fog's end wherever the camera is.
    return {"name": "World", "children": [
        {"name": "Ground", "components": [{"type": "Ground", "color": "#79C25A", "height": -0.15}]},
        {"name": "Sky", "components": [{"type": "Sky", "topColor": "#3F86D8", "horizonColor": "#D3EBF7",
                                        "fogStart": 40, "fogEnd": 150, "fogMax": 1}]},
        {"name": "Scenery", "components": [
            {"type": "Scenery", "route": "/Level/Route", "graph": "/Level/Graph", "ground": "/World/Ground",
             "sky": "/World/Sky", "themes": themes(), "roadHalfWidth": 8.4, "routeHalfWidth": 7, "margin": 1,
             "farthest": 60, "spacing": 5, "perRow": 3, "maxProps": 600}]}]}


def add_blob_shadows():
    # A soft shadow under every character, added to the templates as they stand (whoever makes their meshes):
    # on the root of agents and recruits, on the body of enemies (it leaves the root's line when it attacks).
    for file, body, radius in [("agent.json", None, 0.38), ("recruit.json", None, 0.45), ("enemy.json", "Enemy", 0.5)]:
        path = os.path.join(T, file)
        with open(path) as f:
            data = json.load(f)
        holder = data
        for child in data.get("children", []):
            if body and child.get("name") == body:
                holder = child
        components = holder.setdefault("components", [])
        if not any(c.get("type") == "BlobShadow" for c in components):
            components.append({"type": "BlobShadow", "radius": radius, "opacity": 0.38})
        write(path, data)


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
        {"type": "Enjured", "isenjured": True},
        {"type": "GunRecoil"}],
    "children": [
        recruit_model(),
        gun("ak", False, 0.6, 3, 0.3),
        gun("bomb", False, 1.2, 3, 0.25),
        gun("rocket", False, 1.0, 4, 0.4)]})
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
                                 FINISH)],
         "children": [{"name": "Anchor", "position": [-2, 0, 9]}]}] + finish_gate(-1)})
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
    "components": [mesh("box", "#4E535B", (16, 0.2, 10), (0, -0.1, 0))],
    "children": road_markings() + [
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


def icon_button(name, shape, r, calls, color):
    """A square control that shows only an icon (pause, settings): small enough for a screen's corner."""
    side = r["size"][1] or 96
    return {"name": name, "rect": r,
            "components": [{"type": "Image", "sprite": "round", "color": color},
                           {"type": "Button", "onClick": [CLICK] + calls}],
            "children": [icon("Icon", shape, rect((0.5, 0.5), (0.5, 0.5), (0, 0), (0.55 * side, 0.55 * side)))]}


def toggle(name, text, r, calls=(), size=28):
    """An on/off row: the label on the left, the switch the renderer draws for a Toggle at the right end."""
    return {"name": name, "rect": r,
            "components": [{"type": "Toggle", "onValueChanged": list(calls)},
                           {"type": "Text", "text": text, "fontSize": size, "color": "#FFFFFF", "alignment": "left"}]}


# The run's record on the result pages: one row per figure, an icon, a caption and the number.
RECORD_ROWS = [("Enemies", "target", "ENEMIES BEATEN"), ("Home", "agent", "AGENTS BROUGHT HOME"),
               ("Best", "star", "BEST AT THIS LEVEL")]


# The lose page's invitation to try again, by the share of the road covered: from each percentage up to the
# next.
INVITATIONS = [(0, "A SHORT RUN - YOU CAN GO MUCH FURTHER!"), (40, "HALFWAY THERE! ONE MORE RUN?"),
               (75, "SO CLOSE! ONE MORE RUN?")]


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


# The win page's record sits low, in one strip of tiles, so the crowd cheering at the finish shows in the middle
# of the screen: an icon and the number over a short caption.
WIN_RECORD_TILES = [("Enemies", "target", "ENEMIES BEATEN"), ("Home", "agent", "BROUGHT HOME"),
                    ("Best", "star", "LEVEL BEST")]


def record_strip(y, tiles=WIN_RECORD_TILES, tile_width=166, height=112):
    children = []
    left = -tile_width * (len(tiles) - 1) / 2.0
    for i, (name, shape, caption) in enumerate(tiles):
        children.append({"name": name, "rect": rect((0.5, 0.5), (0.5, 0.5), (left + tile_width * i, 0), (tile_width, height)),
                         "children": [
                             icon("Icon", shape, rect((0.5, 1), (0.5, 1), (-34, -34), (40, 40)), "#FFE066"),
                             label("Value", "0", rect((0.5, 1), (0.5, 1), (22, -34), (80, 52), (0.5, 0.5)), 38, "#FFE066"),
                             label("Caption", caption, rect((0, 0), (1, 0), (0, 26), (-14, 30)), 19, "#FFFFFF")]})
    return panel("Record", rect((0.5, y), (0.5, y), (0, 0), (tile_width * len(tiles) + 20, height)), children)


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
    # The crowd cheers under the finish arch in the middle of the screen: the title and score keep to the top
    # third, the record and the control to the bottom, and only a light tint lies over it.
    {"name": "Win", "active": False, "rect": full, "components": [{"type": "Image", "color": "#1B5E2033"}, sound("win", 0.7)],
     "children": [
         icon("Star", "star", rect((0.5, 0.925), (0.5, 0.925), (0, 0), (96, 96)), "#FFD23F"),
         label("Title", "LEVEL COMPLETE!", rect((0, 0.835), (1, 0.835), (0, 0), (-40, 80)), 54),
         label("ScoreCaption", "SCORE", rect((0, 0.77), (1, 0.77), (0, 0), (0, 34)), 26, "#FFFFFF"),
         label("Score", "0", rect((0, 0.725), (1, 0.725), (0, 0), (0, 54)), 48, "#FFE066"),
         new_best_badge(0.67),
         record_strip(0.275),
         button("Next", "NEXT LEVEL", rect((0.5, 0.135), (0.5, 0.135), (0, 0), (400, 104)),
                [{"target": GM, "component": "GameManager", "op": "ShowAdsWin"},
                 {"target": GM, "component": "GameManager", "op": "NextLevel"}], icon_shape="next")]},
    {"name": "Lose", "active": False, "rect": full, "components": [{"type": "Image", "color": "#7F000099"}, sound("lose", 0.7)],
     "children": [
         label("Title", "THE CROWD IS GONE", rect((0, 0.78), (1, 0.78), (0, 0), (-40, 90)), 50),
         # Filled by the run's record from the invitations below, by how far the crowd got.
         label("Invite", INVITATIONS[-1][1], rect((0, 0.70), (1, 0.70), (0, 0), (-60, 56)), 34, "#FFE066"),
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

# ---------------------------------------------------------------------------------------------- road codes
# The start page shows the road's code under the level, with a control to enter one; the result pages show the
# code of the road just played, to pass on. The entry panel is the game's own (the browser uses its prompt).
ROAD_SEED = "/Challenge"


def small_button(name, text, r, calls, color, size=26):
    b = button(name, text, r, calls, color)
    b["children"][0]["components"][0]["fontSize"] = size
    return b


def road_code_pages(pages):
    """In the sky above the title, clear of the crowd on every start page."""
    by_name = {p["name"]: p for p in pages}
    start = by_name["Start"]
    entry = "/Canvas/Start"
    start["components"] = start.get("components", []) + [
        {"type": "RoadCodeEntry", "road": ROAD_SEED, "panel": "RoadEntry", "typed": "RoadEntry/Typed",
         "message": "RoadEntry/Message"}]
    start["children"] += [
        label("Road", "ROAD", rect((0, 0.895), (1, 0.895), (0, 0), (0, 44)), 28, "#FFFFFF"),
        small_button("EnterRoad", "ENTER A ROAD CODE", rect((0.5, 0.84), (0.5, 0.84), (0, 0), (330, 56)),
                     [{"target": entry, "component": "RoadCodeEntry", "op": "OpenEntry"}], "#1B2A4A"),
        # Over the title, the level and the entry's own control, wholly: between the road code above and the
        # level badge below nothing shows half under it, on a phone or a desktop.
        dict(panel("RoadEntry", rect((0.04, 0.595), (0.96, 0.87)), [
             label("Heading", "ROAD CODE", rect((0, 1), (1, 1), (0, -16), (0, 44), (0.5, 1)), 30, "#FFE066"),
             label("Typed", "_", rect((0, 0.6), (1, 0.6), (0, 0), (0, 70)), 56),
             label("Message", "", rect((0, 0.38), (1, 0.38), (0, 0), (0, 36)), 22, "#FFB3B3"),
             # Side by side about the middle, so they stay together on a wide screen.
             small_button("Play", "PLAY THIS ROAD", rect((0.5, 0.15), (0.5, 0.15), (-95, 0), (250, 60)),
                          [{"target": entry, "component": "RoadCodeEntry", "op": "SubmitEntry"}], "#27AE60"),
             small_button("Cancel", "CANCEL", rect((0.5, 0.15), (0.5, 0.15), (130, 0), (150, 60)),
                          [{"target": entry, "component": "RoadCodeEntry", "op": "CloseEntry"}], "#555555")],
                    color="#101A30"), active=False)]
    # Under the page's button, clear of the run's record.
    for name in ("Win", "Lose"):
        by_name[name]["children"].append(
            label("Road", "ROAD", rect((0, 0.045), (1, 0.045), (0, 0), (0, 44)), 28, "#FFFFFF"))


road_code_pages(pages)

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
               "newBestMarks": ["Win/NewBest", "Lose/NewBest"],
               "invitations": [{"fromPercent": p, "text": t} for p, t in INVITATIONS],
               "invitationLabels": ["Lose/Invite"]}],
          "children": pages}

# ------------------------------------------------------------------------------- pause and settings
PAUSE = {"target": "/Canvas", "component": "PauseMenu"}
SETTINGS = {"target": "/Canvas", "component": "SettingsPage"}


def call(target, op):
    return dict(target, op=op)


def child(tree, name):
    return next(c for c in tree["children"] if c["name"] == name)


# The pause and settings pages' click: the same sound, never varied, so a press during a run draws nothing
# from the game's generator and the run goes on as it would have.
UI_CLICK = {"target": "/Audio", "component": "AudioManager", "op": "play", "arg": "uiClick"}
UI_CLICK_SOUND = {"name": "uiClick", "clip": "button", "volume": 0.6, "volumeVariance": 0, "pitchVariance": 0}


def quiet(b):
    b["components"][1]["onClick"][0] = UI_CLICK
    return b


def small_label(b, size):
    # The settings rows say more than the big buttons: a smaller face fits them on an upright phone.
    b["children"][0]["components"][0]["fontSize"] = size
    return b


def add_pause_and_settings(canvas):
    """The pause control and page, the settings page, and the controls that open them."""
    grey, dim = "#4F5B66", "#1B2A4A"
    child(canvas, "GamePlay")["children"].append(
        icon_button("Pause", "pause", rect((0, 1), (0, 1), (24, -24), (96, 96), (0, 1)), [call(PAUSE, "Pause")], dim))
    # In the start page's corner, clear of the road code over the title.
    child(canvas, "Start")["children"].append(
        icon_button("Settings", "settings", rect((1, 1), (1, 1), (-20, -20), (84, 84), (1, 1)), [call(SETTINGS, "Open")],
                    dim))

    def big(name, text, y, calls, color="#27AE60", icon_shape=None):
        return button(name, text, rect((0.5, y), (0.5, y), (0, 0), (400, 100)), calls, color, icon_shape=icon_shape)

    pause_page = {"name": "Pause", "active": False, "rect": full,
                  "components": [{"type": "Image", "color": "#000000AA"}],
                  "children": [
                      label("Title", "PAUSED", rect((0, 0.72), (1, 0.72), (0, 0), (0, 120)), 80),
                      big("Resume", "RESUME", 0.58, [call(PAUSE, "Resume")], icon_shape="play"),
                      big("Restart", "RESTART", 0.46, [call(PAUSE, "Restart")], "#F2994A", "restart"),
                      big("Settings", "SETTINGS", 0.34, [call(SETTINGS, "Open")], grey, "settings"),
                      big("Home", "HOME", 0.22, [call(PAUSE, "Home")], grey, "home")]}

    def row(name, text, y, op):
        return small_label(button(name, text, rect((0.5, y), (0.5, y), (0, 0), (460, 66)), [call(SETTINGS, op)], grey),
                           28)

    steer_y = 0.49
    settings_page = {"name": "Settings", "active": False, "rect": full,
                     "components": [{"type": "Image", "color": "#101828F2"}],
                     "children": [
                         label("Title", "SETTINGS", rect((0, 0.86), (1, 0.86), (0, 0), (0, 110)), 64),
                         row("Sound", "SOUND", 0.73, "ToggleSound"),
                         row("Music", "MUSIC", 0.65, "ToggleMusic"),
                         row("Vibration", "VIBRATION", 0.57, "ToggleVibration"),
                         label("Steering", "STEERING", rect((0.5, steer_y), (0.5, steer_y), (0, 0), (280, 66)), 28),
                         small_label(button("SteerLess", "-", rect((0.5, steer_y), (0.5, steer_y), (-190, 0), (80, 66)),
                                            [call(SETTINGS, "SteerLess")], grey), 48),
                         small_label(button("SteerMore", "+", rect((0.5, steer_y), (0.5, steer_y), (190, 0), (80, 66)),
                                            [call(SETTINGS, "SteerMore")], grey), 48),
                         row("Motion", "REDUCED MOTION", 0.41, "ToggleReducedMotion"),
                         row("Palette", "COLOUR-BLIND COLOURS", 0.33, "TogglePalette"),
                         big("Back", "BACK", 0.16, [call(SETTINGS, "Close")])]}
    def quiet_all(tree):
        for c in tree.get("children", []):
            if any(comp.get("type") == "Button" for comp in c.get("components", [])):
                quiet(c)
            quiet_all(c)

    quiet_all(pause_page)
    quiet_all(settings_page)
    quiet(child(canvas, "GamePlay")["children"][-1])
    quiet(child(canvas, "Start")["children"][-1])
    canvas["children"] += [pause_page, settings_page]
    canvas["components"] += [
        {"type": "PauseMenu", "page": "Pause", "settings": ".", "roadEntry": "Start",
         "closeOnBack": ["AdsPanel"]},
        {"type": "SettingsPage", "page": "Settings", "opensOver": ["Start", "Pause"],
         "soundLabel": "Settings/Sound/Label", "musicLabel": "Settings/Music/Label",
         "vibrationLabel": "Settings/Vibration/Label", "steeringLabel": "Settings/Steering",
         "motionLabel": "Settings/Motion/Label", "paletteLabel": "Settings/Palette/Label"}]


def add_safe_palette():
    """The colour-blind-safe look: the crowd light with white heads, the enemies dark with black ones, the
    pickups bright yellow with a diamond over them (brightness and shape tell them apart, not hue alone)."""
    def marker(name, shape, color, size, center=(0, 0, 0), position=(0, 0, 0), rotation=(0, 0, 0)):
        return {"name": name, "active": False, "position": list(position), "rotation": list(rotation),
                "components": [mesh(shape, color, size, center)]}

    def amend(file, change):
        path = os.path.join(T, file)
        with open(path) as f:
            data = json.load(f)
        change(data)
        write(path, data)

    # The figures differ by build already (a slim soldier, a hunched brute); the palette sets them apart in
    # brightness too: a light crowd with white heads and hands, dark enemies with black ones.
    def agent(d):
        d["components"].append({"type": "SafePalette", "figures": ["Model"], "safeClothes": ["#56B4E9"],
                                "safeSkins": ["#FFFFFF"]})

    def enemy(d):
        d["components"].append({"type": "SafePalette", "figures": ["Enemy"], "safeClothes": ["#7A2E0E"],
                                "safeSkins": ["#111111"]})

    def pickup(d):
        d["children"].append(marker("SafeMark", "box", "#FFFFFF", (0.35, 0.35, 0.35), position=(0, 1.5, 0),
                                    rotation=(45, 0, 35)))
        d["components"].append({"type": "SafePalette", "meshes": [".", "Model"],
                                "safeColors": ["#FFE14DCC", "#FFF176"], "marker": "SafeMark"})

    amend("agent.json", agent)
    amend("enemy.json", enemy)
    for name in ("ak", "bomb", "rocket"):
        amend("pickup_%s.json" % name, pickup)


add_pause_and_settings(canvas)
add_safe_palette()

# ---------------------------------------------------------------------------------------------- scene
SOUNDS = [{"name": n, "clip": n, "volume": v} for n, v in
          [("shot", 0.3), ("hit", 0.5), ("agentLost", 0.6), ("recruit", 0.7), ("pickup", 0.7), ("win", 0.8),
           ("lose", 0.8), ("button", 0.6)]] + [UI_CLICK_SOUND]


def effect_objects():
    """Scene objects of the effects, the music and the camera moves."""
    return [
        {"name": "Effects", "components": [
            {"type": "GameEffects", "enemyFall": "#EnemyFall", "pickup": "#PickupEffect", "confetti": "#Confetti",
             "agentFall": "#AgentFall", "confettiHeight": 4}]},
        {"name": "Music", "components": [{"type": "MusicPlayer", "volume": 0.3, "mixerGroup": "music"}]},
        # Before the other camera users: it poses its camera first each frame. Its shot outranks both game
        # cameras while a move plays.
        {"name": "CameraMoves", "components": [
            {"type": "CameraMoves", "menuCamera": "/Game/MenuCamera", "followCamera": "/Game/FollowCamera",
             "shot": "/CameraMoves/Shot", "startSeconds": 1.1, "startRise": 2.0, "orbitDelay": 0.5,
             "orbitSwing": 35, "orbitPeriod": 8, "orbitRadius": 9, "orbitHeight": 5, "orbitBlend": 1.5}],
         "children": [{"name": "Shot", "active": False, "components": [
             {"type": "VirtualCamera", "priority": 30, "fieldOfView": 55, "damping": 0.01}]}]},
    ]


EFFECT_TEMPLATES = {"EnemyFall": "../templates/fx_enemy_fall.json", "PickupEffect": "../templates/fx_pickup.json",
                    "Confetti": "../templates/fx_confetti.json", "AgentFall": "../templates/fx_agent_fall.json"}

scene = {
    "scene": "Game",
    "templates": {
        "Agent": "../templates/agent.json", "Enemy": "../templates/enemy.json", "Node": "../templates/node.json",
        "Road": "../templates/road.json", "Junction": "../templates/junction.json", "Wall": "../templates/wall.json",
        "Recruit": "../templates/recruit.json", "Obstacle": "../templates/obstacle.json",
        "Spikes": "../templates/obstacle_spikes.json", "PickupAk": "../templates/pickup_ak.json",
        "PickupBomb": "../templates/pickup_bomb.json", "PickupRocket": "../templates/pickup_rocket.json",
        "ScorePopup": "../templates/popup_score.json", **world_templates(), **EFFECT_TEMPLATES},
    "objects": [
        {"name": "Audio", "components": [{"type": "AudioManager", "mixerGroup": "sfx", "sounds": SOUNDS}]},
        *effect_objects(),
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
            # gets there, on the tightest bends too (at 66 degrees an upright phone lost the road ahead off the
            # side of the screen on a sharp bend, and a crowd steered to the outside of one by its edge). It follows two thirds of the crowd's steering, so the crowd is seen to move across
            # the road, and quickly enough that a fast drag never takes the crowd off the screen.
            {"name": "FollowCamera", "active": False, "components": [
                {"type": "VirtualCamera", "priority": 20, "follow": "/Game/Holder/Crowd", "offset": [0.5, 10, -11],
                 "lookOffset": [0.5, 0, 8], "damping": 0.12, "fieldOfView": 70, "sideFollow": 0.65}]},
            {"name": "Sun", "rotation": [55, -30, 0], "components": [
                {"type": "Light", "intensity": 1.2}, {"type": "RandomLight", "_light": "."}]},
            {"name": "Holder", "components": [
                {"type": "PathFollower", "pathV": "/Level/Route", "resetOnGameReset": True, "speed": 0,
                 "move": False, "endOfPathInstruction": "Stop", "smouthRotation": True, "dampping": 6}],
             "children": [
                 # The road holder faces back along the road; the crowd turns round to face the way it runs.
                 {"name": "Crowd", "tag": "Crowd", "rotation": [0, 180, 0], "components": [
                     {"type": "Crawd", "_agent": "#Agent", "follower": "/Game/Holder", "noise": 0.6,
                      "dragSensitivity": 11.5,
                      # Over the start page: a drag on them is theirs, not the crowd's.
                      "pressTakers": ["/Canvas/Settings", "/Canvas/Start/RoadEntry", "/Canvas/AdsPanel"]}]}]},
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
        world_object(),
        canvas]}

# ---------------------------------------------------------------------------------------------- challenge
# The challenge rises with the level: each band, from its level on, brings enemies sooner and in bigger first
# waves, more obstacles with fewer recruits among them, and longer routes. Band 1 is the game as it was.
# (assets/README.md has the bot's win rate by level.)
def challenge_bands(count=10, every=2, last=(8, 1.3, 0.075, 0.02, 15)):
    """From band 1 (the game as it was) to `last`, in even steps, a new band every `every` levels."""
    first = (2, 3.0, 0.045, 0.045, 9)
    bands = []
    for b in range(count):
        t = b / (count - 1)
        wave, interval, obstacles, recruits, nodes = (f + (l - f) * t for f, l in zip(first, last))
        bands.append((1 + b * every, round(wave), round(interval, 2), round(obstacles, 4), round(recruits, 4),
                      round(nodes)))
    return bands


CHALLENGE_BANDS = challenge_bands()


def challenge_objects():
    """The level's road seed and challenge band: first in the scene, so both are settled on every reset before
    anything of the level is built."""
    bands = [{"fromLevel": f, "waveSize": w, "enemyInterval": i, "obstacleDensity": o, "recruitDensity": r,
              "routeNodes": n} for f, w, i, o, r, n in CHALLENGE_BANDS]
    return {"name": "Challenge", "components": [
        {"type": "RoadSeed", "bands": ROAD_SEED,
         "codeLabels": ["/Canvas/Start/Road", "/Canvas/Win/Road", "/Canvas/Lose/Road"]},
        {"type": "ChallengeBands", "bands": bands, "enemySpawner": "/Game/Enemies", "spawner": "/Level/Track",
         "nodesPath": "/Level/Route"}]}


scene["objects"].insert(0, challenge_objects())

write(os.path.join(ROOT, "scenes", "Game.json"), scene)
add_blob_shadows()
print("wrote", os.path.join(ROOT, "scenes", "Game.json"))
