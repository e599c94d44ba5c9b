/*
 * Rebuilds what stands on the road whenever InstWall is called: it destroys the previous objects,
 * finds the current route, puts up the end wall and then fills the inner stretches. Stretches
 * turns the route's nodes into straight segments for both spawn methods, and Place gives each new
 * object its final pose. All random values come from the shared generator, so the number and order
 * of draws are part of the level: changing them changes the track a seed produces.
 */
#include "level/Spawner.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "level/NodesPath.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Validation.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

using eng::Vec3;

namespace {
eng::Registration<Spawner> registration("Spawner");

// A template drawn from an array: nullptr when the array is empty or the entry is not set.
const eng::SceneObject* Pick(const std::vector<eng::Ref<eng::SceneObject>>& templates, int k) {
  // An empty array is asked for index 0 by the spawn methods, and the bounds check turns that into
  // nullptr.
  if (k < 0 || k >= static_cast<int>(templates.size())) return nullptr;
  return templates[static_cast<size_t>(k)].Get();
}

int CountFor(float length, float density) {
  // Rounding up gives a short stretch at least one object at any positive density: length 2 at
  // 0.25 gives 1, and length 41 gives 11.
  const float m = std::ceil(length * density);
  // A length of 0 or an absurd density must not turn into a flood of objects or a negative count.
  if (!(m >= 1.0f)) return 0;
  // The limit is applied before the cast because converting a float too large for int is
  // undefined.
  return m > 100000.0f ? 100000 : static_cast<int>(m);
}
}  // namespace

void Spawner::Reflect(eng::TypeBuilder<Spawner>& t) {
  t.Field("densityObsticalesAmount", &Spawner::densityObsticalesAmount)
      .Range(0, 10)
      .Field("weaponDensity", &Spawner::weaponDensity)
      .Range(0, 10)
      .Field("weaponYoffset", &Spawner::weaponYoffset)
      .Field("obsticaleYoffset", &Spawner::obsticaleYoffset)
      .Field("enjuredOfset", &Spawner::enjuredOfset)
      .Field("roadWidth", &Spawner::roadWidth)
      .Field("_wall", &Spawner::_wall)
      .Field("_enjured", &Spawner::_enjured)
      .Field("_weapons", &Spawner::_weapons)
      .Field("_obsticale", &Spawner::_obsticale)
      .Op("InstWall", &Spawner::InstWall);
}

// Everything here is a warning, since InstWall can run with any of these templates missing and
// leaves out just the objects concerned.
void Spawner::OnValidate(eng::Validation& v) {
  if (!_wall) v.Warning("_wall (the end wall template) is not set; routes get no end wall");
  if (densityObsticalesAmount > 0.0f && _obsticale.empty())
    v.Warning("densityObsticalesAmount is positive but _obsticale is empty; no obstacles will be placed");
  if (densityObsticalesAmount > 0.0f && !_enjured)
    v.Warning("densityObsticalesAmount is positive but _enjured is not set; no recruits will be placed");
  if (weaponDensity > 0.0f && _weapons.empty())
    v.Warning("weaponDensity is positive but _weapons is empty; no weapons will be placed");
  for (size_t i = 0; i < _obsticale.size(); ++i)
    if (!_obsticale[i]) v.Warning("_obsticale[" + std::to_string(i) + "] is not set");
  for (size_t i = 0; i < _weapons.size(); ++i)
    if (!_weapons[i]) v.Warning("_weapons[" + std::to_string(i) + "] is not set");
}

void Spawner::InstWall() {
  eng::Runtime& rt = eng::Runtime::Get();
  // The end wall is kept in _obsticalesList, so this loop removes it along with the obstacles.
  // References that no longer resolve are skipped.
  for (auto* list : {&_obsticalesList, &_enjuredPlayers, &_weaponsCollected}) {
    for (const auto& placed : *list)
      if (eng::SceneObject* o = placed.Get()) rt.Destroy(*o);
    list->clear();
  }
  // Cleared before the early returns below, so the counts still agree with the emptied recruit
  // list when no route is found.
  recruitsPerStretch.clear();

  _nodesPath = eng::Ref<NodesPath>(rt.FindObjectOfType<NodesPath>());
  if (!_nodesPath) {
    eng::Log::Error("Spawner on '" + gameObject().Path() + "': no NodesPath in the scene; nothing placed");
    return;
  }
  const auto& route = _nodesPath->_randomNodes;
  const size_t n = route.size();
  // The size is tested first because n - 2 is unsigned and would wrap for a route of fewer than
  // two nodes.
  if (n < 2 || !route[n - 1] || !route[n - 2]) {
    eng::Log::Error("Spawner on '" + gameObject().Path() + "': the route has " + std::to_string(n) +
                    " usable nodes, at least 2 are needed; nothing placed");
    return;
  }
  const Vec3 last = route[n - 1]->position();
  // The direction of travel into the last node, which the wall is turned along. If it is zero, the
  // wall keeps the identity rotation.
  const Vec3 d = eng::Normalize(last - route[n - 2]->position());
  if (_wall) {
    eng::SceneObject& wall = rt.Instantiate(*_wall, last, eng::QuatIdentity(), nullptr);
    if (d != Vec3(0.0f)) wall.transform().SetForward(d);
    _obsticalesList.emplace_back(&wall);
  } else {
    eng::Log::Error("Spawner on '" + gameObject().Path() + "': _wall is not set; the route gets no end wall");
  }

  // Obstacles and recruits come before weapons; swapping the two calls would hand each a different
  // part of the random sequence and change the track for a given seed.
  SpawnObsticalesEnjured();
  SpawnWeapons();
}

// A route of five nodes yields the stretches 1-2 and 2-3, leaving out 0-1 and 3-4; three nodes or
// fewer yield none. Writing the condition as i + 2 < size avoids an unsigned subtraction that
// could wrap.
std::vector<Spawner::Stretch> Spawner::Stretches() const {
  std::vector<Stretch> out;
  if (!_nodesPath) return out;
  const auto& route = _nodesPath->_randomNodes;
  // The first and the last stretch stay clear: the crowd starts on one, the finish is on the other.
  for (size_t i = 1; i + 2 < route.size(); ++i) {
    // An unset node drops the stretches on both sides of it, and the others are still filled.
    if (!route[i] || !route[i + 1]) continue;
    const Vec3 base = route[i]->position();
    const Vec3 v = route[i + 1]->position() - base;
    out.push_back(Stretch{base, eng::Normalize(v), eng::Magnitude(v)});
  }
  return out;
}

// A null object is accepted, so callers can pass a missing template's result straight through. The
// order matters: SetForward sets the whole rotation, and the given yaw then replaces its heading,
// so only pitch and roll remain from the direction.
void Spawner::Place(eng::SceneObject* object, const Vec3& direction, float shift, float height, float yaw) const {
  if (!object) return;
  eng::Transform& t = object->transform();
  if (direction != Vec3(0.0f)) t.SetForward(direction);
  t.SetLocalPosition(t.localPosition() + Vec3(shift, height, shift));
  const Vec3 e = t.localEulerAngles();
  t.SetLocalEulerAngles(Vec3(e.x, yaw, e.z));
}

void Spawner::SpawnObsticalesEnjured() {
  eng::Runtime& rt = eng::Runtime::Get();
  // Limits the missing-template message to one per call instead of one per stretch.
  bool reported = false;
  for (const Stretch& s : Stretches()) {
    const int m = CountFor(s.length, densityObsticalesAmount);
    // Recorded before the skip below, so every stretch has an entry, even one of 0. With counts 2
    // and 3, the first two entries of _enjuredPlayers belong to the first stretch and the next
    // three to the second.
    recruitsPerStretch.push_back(_enjured ? std::max(m, 0) : 0);
    if (m < 1) continue;
    if (!reported && (_obsticale.empty() || !_enjured)) {
      reported = true;
      eng::Log::Error("Spawner on '" + gameObject().Path() +
                      "': " + (_obsticale.empty() ? "_obsticale is empty" : "_enjured is not set") +
                      "; those objects are left out");
    }
    // Obstacles keep 30 % away from both ends: on a stretch of 50 they fall between 15 and 35.
    // Recruits use the full length.
    const float lo = s.length * 30.0f / 100.0f;
    const float hi = s.length - lo;
    for (int i = 0; i < m; ++i) {
      // Every draw is made even when a template is missing, so the rest of the track stays as it would be.
      const float r1 = eng::Random::Range(lo, hi);
      const float r2 = eng::Random::Range(0.0f, s.length);
      // The upper bound is at least 1, so an empty array still makes a draw from a valid range.
      const int k = eng::Random::Range(0, std::max(1, static_cast<int>(_obsticale.size())));
      eng::SceneObject* obstacle = nullptr;
      if (const eng::SceneObject* t = Pick(_obsticale, k)) {
        obstacle = &rt.Instantiate(*t, s.base + s.direction * r1, eng::QuatIdentity(), &transform());
        _obsticalesList.emplace_back(obstacle);
      }
      eng::SceneObject* recruit = nullptr;
      if (_enjured) {
        recruit = &rt.Instantiate(*_enjured, s.base + s.direction * r2, eng::QuatIdentity(), &transform());
        _enjuredPlayers.emplace_back(recruit);
      }
      const float a = eng::Random::Range(-roadWidth, roadWidth);
      const float b = eng::Random::Range(-roadWidth, roadWidth);
      // The yaw is drawn as an argument, so it is used up even when the object is null and Place
      // returns at once. One pass therefore takes seven draws whichever templates are set.
      Place(obstacle, s.direction, a, obsticaleYoffset, eng::Random::Range(0.0f, 90.0f));
      Place(recruit, s.direction, b, enjuredOfset, eng::Random::Range(0.0f, 90.0f));
    }
  }
}

// Works like the obstacle pass, but over the full length of each stretch and without a count per
// stretch. Each weapon takes four draws: distance, template, shift and yaw.
void Spawner::SpawnWeapons() {
  eng::Runtime& rt = eng::Runtime::Get();
  bool reported = false;
  for (const Stretch& s : Stretches()) {
    const int m = CountFor(s.length, weaponDensity);
    if (m < 1) continue;
    if (!reported && _weapons.empty()) {
      reported = true;
      // The loop still runs after this message, so whatever draws next from the shared generator
      // finds it in the same state as with weapons set.
      eng::Log::Error("Spawner on '" + gameObject().Path() + "': _weapons is empty; no weapons placed");
    }
    for (int i = 0; i < m; ++i) {
      const float r = eng::Random::Range(0.0f, s.length);
      const int k = eng::Random::Range(0, std::max(1, static_cast<int>(_weapons.size())));
      eng::SceneObject* weapon = nullptr;
      if (const eng::SceneObject* t = Pick(_weapons, k)) {
        weapon = &rt.Instantiate(*t, s.base + s.direction * r, eng::QuatIdentity(), &transform());
        _weaponsCollected.emplace_back(weapon);
      }
      const float a = eng::Random::Range(-roadWidth, roadWidth);
      Place(weapon, s.direction, a, weaponYoffset, eng::Random::Range(0.0f, 90.0f));
    }
  }
}
