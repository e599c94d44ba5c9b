/*
 * Dresses the route with themed props, placed row by row along its length. Start ties Build to the
 * path's updates, and each Build clears the old props, picks and applies a theme, gathers the
 * road's strips, and then tests random candidates against the road and against the props already
 * standing. Seed, draw order and acceptance order together decide the result, so changing any of
 * them changes the scenery and its checksum.
 */
#include "level/Scenery.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/GameManager.h"
#include "level/NodeSerialisableObject.h"
#include "level/RoadClearance.h"
#include "paths/Path.h"
#include "platform/core/Log.h"
#include "platform/data/Validation.h"
#include "platform/scene/Ground.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Sky.h"
#include "platform/scene/Transform.h"

using eng::Vec2;
using eng::Vec3;

namespace {
eng::Registration<Scenery> registration("Scenery");

// The scenery's own generator (splitmix64): the game's shared one drives the level and must not move.
class SceneryRandom {
 public:
  explicit SceneryRandom(uint64_t seed) : _state(seed) {}
  uint64_t Next() {
    // Unsigned arithmetic wraps by definition, so a given seed yields the same sequence on every
    // platform.
    uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // In [lo, hi], from 24 bits, the same in every build.
  float Range(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Next() >> 40) / 16777215.0f; }

 private:
  uint64_t _state;
};

// FNV-1a over 32-bit words.
uint32_t Mix(uint32_t hash, uint32_t word) {
  // Bytes are taken lowest first by shifting, so the hash does not depend on the machine's byte
  // order.
  for (int i = 0; i < 4; ++i) hash = (hash ^ ((word >> (8 * i)) & 0xFFu)) * 16777619u;
  return hash;
}
// 12.341 and 12.344 both round to 1234 and hash alike, so tiny differences in a coordinate mostly
// vanish. Negative values pass through int32_t first, so -0.01 becomes -1 and then wraps to
// 4294967295.
uint32_t Mix(uint32_t hash, float value) {
  // Hundredths: what a player could see, and no bit patterns of -0 or NaN to trip over.
  return Mix(hash, static_cast<uint32_t>(static_cast<int32_t>(std::lround(value * 100.0f))));
}

// A footprint the road clearance and the rows can work with, whatever the designer wrote.
float SafeRadius(const SceneryProp& p) { return std::clamp(p.radius, 0.05f, 50.0f); }

// A kept prop as a disc on the ground: `at` holds world x and z, and the radius already includes
// the prop's scale.
struct Placed {
  Vec2 at;
  float radius;
};

// Discs that just touch are allowed: radii 1 and 2 need a distance of at least 3. The scan is
// linear, over at most maxProps entries.
bool Overlaps(const std::vector<Placed>& placed, const Vec2& at, float radius) {
  for (const Placed& p : placed)
    if (glm::length(p.at - at) < p.radius + radius) return true;
  return false;
}
}  // namespace

// Spacing has to stay above zero, because Build's row loop advances by it.
void Scenery::Reflect(eng::TypeBuilder<Scenery>& t) {
  t.Field("route", &Scenery::route)
      .Field("graph", &Scenery::graph)
      .Field("ground", &Scenery::ground)
      .Field("sky", &Scenery::sky)
      .Field("themes", &Scenery::themes)
      .Field("roadHalfWidth", &Scenery::roadHalfWidth)
      .Range(0, 1000)
      .Field("routeHalfWidth", &Scenery::routeHalfWidth)
      .Range(0, 1000)
      .Field("margin", &Scenery::margin)
      .Range(0, 1000)
      .Field("farthest", &Scenery::farthest)
      .Range(0, 1000)
      .Field("spacing", &Scenery::spacing)
      .Range(0.5, 1000)
      .Field("perRow", &Scenery::perRow)
      .Range(0, 100)
      .Field("maxProps", &Scenery::maxProps)
      .Range(0, 20000)
      .Op("Build", &Scenery::Build);
}

// The range checks are written as negated conditions so that a NaN, which fails every comparison,
// is reported too.
void Scenery::OnValidate(eng::Validation& v) {
  if (!route) v.Warning("route is not set; no scenery is placed");
  if (!graph) v.Warning("graph is not set; scenery keeps clear of the route only");
  for (size_t i = 0; i < themes.size(); ++i) {
    const SceneryTheme& theme = themes[i];
    const std::string where = "themes[" + std::to_string(i) + "] (" + theme.name + ")";
    for (size_t k = 0; k < theme.props.size(); ++k) {
      const SceneryProp& p = theme.props[k];
      const std::string at = where + ".props[" + std::to_string(k) + "]";
      if (!p.prop) v.Error(at + " has no prop template");
      if (!(p.weight >= 0.0f)) v.Error(at + ".weight must not be negative");
      if (!(p.radius > 0.0f && p.radius <= 50.0f)) v.Error(at + ".radius must be above 0 and at most 50");
      if (!(p.minScale > 0.0f && p.minScale <= p.maxScale && p.maxScale <= 100.0f))
        v.Error(at + ": minScale and maxScale must satisfy 0 < minScale <= maxScale <= 100");
    }
    if (!(theme.density >= 0.0f && theme.density <= 10.0f)) v.Error(where + ".density must be within 0 .. 10");
  }
}

void Scenery::Start() {
  Path* path = route.Get();
  if (!path) return;
  // Dropping an earlier subscription first keeps a repeated Start from running Build twice for one
  // update.
  path->UnsubscribePathUpdated(*this);
  path->SubscribePathUpdated(*this, [this] { Build(); });
  // The route may have been built before this start-up ran.
  if (path->path()) Build();
}

// Theme and checksum go back to their "nothing built" values, which is what callers see when Build
// returns early for want of a path or themes.
void Scenery::Clear() {
  eng::Runtime& rt = eng::Runtime::Get();
  for (const auto& ref : _placed)
    if (eng::SceneObject* o = ref.Get()) rt.Destroy(*o);
  _placed.clear();
  _theme = -1;
  _checksum = 0;
}

void Scenery::ApplyTheme(const SceneryTheme& theme) {
  if (eng::Ground* g = ground.Get()) g->color = theme.ground;
  if (eng::Sky* s = sky.Get()) {
    s->topColor = theme.skyTop;
    s->horizonColor = theme.skyHorizon;
    s->fogStart = theme.fogStart;
    s->fogEnd = theme.fogEnd;
  }
}

void Scenery::Build() {
  Clear();
  const Path* path = route.Get();
  const std::shared_ptr<VertexPath> vp = path ? path->path() : nullptr;
  if (!vp || themes.empty()) return;

  const int level = GameManager::instance ? GameManager::instance->ActiveLevel() : 1;
  // Level 1 takes theme 0, and with three themes level 4 takes theme 0 again. The unsigned cast
  // keeps the index from going negative for a level below 1.
  _theme = static_cast<int>(static_cast<unsigned>(level - 1) % themes.size());
  const SceneryTheme& theme = themes[static_cast<size_t>(_theme)];
  ApplyTheme(theme);

  RoadClearance road;
  if (const NodeSerialisableObject* g = graph.Get()) road.AddGraph(g->listNode, roadHalfWidth);
  road.AddPath(*vp, routeHalfWidth);

  // The seed: the level number and the route's shape, so a level gives the same scenery wherever it runs.
  uint32_t seed = Mix(2166136261u, static_cast<uint32_t>(level));
  // Long paths are sampled, short ones read in full: 640 points give a step of 10 and 64 samples,
  // while fewer than 128 give a step of 1.
  for (int i = 0; i < vp->NumPoints(); i += std::max(1, vp->NumPoints() / 64)) {
    const Vec3 p = vp->GetPoint(i);
    seed = Mix(Mix(seed, p.x), p.z);
  }
  SceneryRandom random(seed);

  // The sum has to use the same test as the selection loop below, or a pick could exceed the
  // weights it is compared with.
  float totalWeight = 0.0f;
  for (const SceneryProp& p : theme.props)
    if (p.prop && p.weight > 0.0f) totalWeight += p.weight;
  // A theme without usable props still colours ground and sky, since ApplyTheme has already run.
  if (!(totalWeight > 0.0f)) return;

  eng::Runtime& rt = eng::Runtime::Get();
  const float length = vp->length;
  // Candidates for one side of a row: perRow 3 at density 0.5 gives 1.5, rounded to 2.
  const int tries = static_cast<int>(std::lround(static_cast<float>(perRow) * std::clamp(theme.density, 0.0f, 10.0f)));
  // The rows run on past both ends of the road: the crowd stands at the finish, looking about.
  const float from = -farthest * 0.5f, to = length + farthest;
  std::vector<Placed> taken;
  uint32_t hash = 2166136261u;
  for (float d = from; d <= to && static_cast<int>(_placed.size()) < maxProps; d += spacing) {
    // Beyond either end the row continues straight on: at d = -30 the point and direction are
    // those of distance 0, and `middle` moves 30 units back along them.
    const float along = std::clamp(d, 0.0f, length);
    const Vec3 forward = eng::Normalize(vp->GetDirectionAtDistance(along, EndOfPathInstruction::Stop));
    const Vec3 middle = vp->GetPointAtDistance(along, EndOfPathInstruction::Stop) + forward * (d - along);
    // The forward direction turned a quarter on the ground: (0, 0, 1) gives (1, 0, 0). Normalizing
    // again restores unit length when the road slopes.
    const Vec3 right = eng::Normalize(Vec3(forward.z, 0.0f, -forward.x));
    for (int k = 0; k < 2 * tries && static_cast<int>(_placed.size()) < maxProps; ++k) {
      const float side = k % 2 == 0 ? 1.0f : -1.0f;
      // Every draw is made whether or not the candidate is kept, so one refusal does not shift the rest.
      float pick = random.Range(0.0f, totalWeight);
      // The offset starts at roadHalfWidth because anything nearer would lie on the route's own
      // road.
      const float offset = random.Range(roadHalfWidth, farthest);
      const float shift = random.Range(-0.5f, 0.5f) * spacing;
      const float yaw = random.Range(0.0f, 360.0f);
      const float grow = random.Range(0.0f, 1.0f);
      // With weights 1 and 3, a pick of 2.5 passes the first prop, leaving 1.5, and stops at the
      // second. `chosen` is set before the comparison, so a remainder left by rounding falls to
      // the last usable prop.
      size_t chosen = 0;
      for (size_t i = 0; i < theme.props.size(); ++i) {
        const SceneryProp& p = theme.props[i];
        if (!p.prop || !(p.weight > 0.0f)) continue;
        chosen = i;
        if (pick <= p.weight) break;
        pick -= p.weight;
      }
      const SceneryProp& prop = theme.props[chosen];
      const float scale = prop.minScale + (prop.maxScale - prop.minScale) * grow;
      const float radius = SafeRadius(prop) * scale;
      const Vec3 at = middle + right * (side * offset) + forward * shift;
      const Vec2 ground2(at.x, at.z);
      // The margin applies to the road only; neighbouring props may stand edge to edge.
      if (!road.Clear(at, radius + margin) || Overlaps(taken, ground2, radius)) continue;
      eng::SceneObject& o =
          rt.Instantiate(*prop.prop, Vec3(at.x, 0.0f, at.z), eng::Euler(0.0f, yaw, 0.0f), &transform());
      // Multiplying keeps the scale the template brings along instead of replacing it.
      o.transform().SetLocalScale(o.transform().localScale() * scale);
      _placed.emplace_back(o);
      taken.push_back(Placed{ground2, radius});
      // The hash is chained in placement order, so the same props placed in another order give a
      // different checksum.
      hash = Mix(Mix(Mix(Mix(Mix(hash, static_cast<uint32_t>(chosen)), at.x), at.z), yaw), scale);
    }
  }
  _checksum = hash;
  char line[160];
  std::snprintf(line, sizeof line, "Scenery: %s theme, %d props, checksum %08x", theme.name.c_str(),
                static_cast<int>(_placed.size()), _checksum);
  eng::Log::Info(line);
}
