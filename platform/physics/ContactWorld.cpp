#include "platform/physics/ContactWorld.h"

#include <algorithm>
#include <typeinfo>

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WorldPose.h"
#include "platform/scene/Runtime.h"

namespace eng {

namespace {
uint64_t PairKey(uint32_t a, uint32_t b) { return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a; }
uint32_t Low(uint64_t key) { return uint32_t(key >> 32); }
uint32_t High(uint64_t key) { return uint32_t(key & 0xffffffffu); }

// A step walks every collider's and body's component and transform, scattered over the heap; in a crowd of
// thousands that walk waits on memory unless they are asked for some items ahead. Only the lines that the
// step reads are asked for: a collider's fields from `center` to its shape's own (it is not called through
// its virtual table), a body's from `velocity` to `drag`, a transform's parent link and local pose, which
// run from its start to its scale. Fewer requests in flight leave room for those ahead.
constexpr size_t kAhead = 40;
void FetchCollider(const Collider* c) {
  const char* at = reinterpret_cast<const char*>(&c->center);
  __builtin_prefetch(at);
  __builtin_prefetch(at + 40);
}
void FetchBody(const Rigidbody* b) {
  __builtin_prefetch(&b->velocity);
  __builtin_prefetch(&b->drag);
}
// The parent link and the local pose sit in the transform's first cache line (scene objects are aligned to
// one, with the transform first).
void FetchPose(const Transform* t) { __builtin_prefetch(t); }

// The engine's own shapes are made without a virtual call, which would read the collider's first line.
enum ShapeMaker : uint8_t { kSphereMaker, kCapsuleMaker, kBoxMaker, kVirtualMaker };
uint8_t ShapeMakerOf(const Collider& c) {
  if (typeid(c) == typeid(SphereCollider)) return kSphereMaker;
  if (typeid(c) == typeid(CapsuleCollider)) return kCapsuleMaker;
  if (typeid(c) == typeid(BoxCollider)) return kBoxMaker;
  return kVirtualMaker;
}
WorldShape MakeShape(const Collider& c, uint8_t maker, const WorldPose& pose) {
  switch (maker) {
    case kSphereMaker:
      return static_cast<const SphereCollider&>(c).SphereCollider::MakeWorldShape(pose.position, pose.rotation,
                                                                                  pose.scale);
    case kCapsuleMaker:
      return static_cast<const CapsuleCollider&>(c).CapsuleCollider::MakeWorldShape(pose.position, pose.rotation,
                                                                                    pose.scale);
    case kBoxMaker:
      return static_cast<const BoxCollider&>(c).BoxCollider::MakeWorldShape(pose.position, pose.rotation, pose.scale);
    default:
      return c.MakeWorldShape(pose.position, pose.rotation, pose.scale);
  }
}
}  // namespace

ContactWorld::~ContactWorld() { Clear(); }

void ContactWorld::Clear() {
  for (Collider* c : _colliders)
    if (c) c->_slot = -1;
  for (Rigidbody* b : _bodies)
    if (b) b->_slot = -1;
  _colliders.clear();
  _transforms.clear();
  _carriers.clear();
  _states.clear();
  _shapes.clear();
  _serials.clear();
  _generations.clear();
  _needStart.clear();
  _changed.clear();
  _bounds.clear();
  _categories.clear();
  _masks.clear();
  _freeSlots.clear();
  _leftSlots.clear();
  _liveColliders = 0;
  _bodies.clear();
  _bodyTransforms.clear();
  _freeBodies.clear();
  _pairs.clear();
  _begins.clear();
  _targets.clear();
  _grid = ContactGrid{};
}

// ---------------------------------------------------------------------------------------------------------
// Membership

Rigidbody* ContactWorld::FindBody(const Collider& collider) const { return collider.attachedRigidbody(); }

void ContactWorld::AddCollider(Collider& collider) {
  if (collider._slot >= 0) return;
  uint32_t slot;
  if (!_freeSlots.empty()) {
    slot = _freeSlots.back();
    _freeSlots.pop_back();
  } else {
    slot = uint32_t(_colliders.size());
    const size_t n = size_t(slot) + 1;
    _colliders.resize(n);
    _transforms.resize(n);
    _carriers.resize(n);
    _states.resize(n);
    _shapes.resize(2 * n);
    _serials.resize(n);
    _generations.resize(n);
    _changed.resize(n);
    _bounds.resize(n);
    _categories.resize(n);
    _masks.resize(n);
  }
  _colliders[slot] = &collider;
  _transforms[slot] = &collider.transform();
  _carriers[slot] = FindBody(collider);
  _states[slot] = SlotState{};
  _states[slot].isTrigger = collider.isTrigger;
  _states[slot].maker = ShapeMakerOf(collider);
  _serials[slot] = collider.creationSerial();
  _categories[slot] = _masks[slot] = 0;
  _changed[slot] = 0;
  if (_carriers[slot]) _needStart.push_back(slot);
  collider._slot = int32_t(slot);
  ++_liveColliders;
}

void ContactWorld::RemoveCollider(Collider& collider) {
  const int32_t slot = collider._slot;
  collider._slot = -1;
  if (slot < 0 || size_t(slot) >= _colliders.size() || _colliders[size_t(slot)] != &collider) return;
  // Its pairs stay until the next step drops them; the slot is not reused before then, so re-enabling now
  // takes a new slot and begins new contacts.
  _grid.Remove(uint32_t(slot));
  _colliders[size_t(slot)] = nullptr;
  _transforms[size_t(slot)] = nullptr;
  _carriers[size_t(slot)] = nullptr;
  ++_generations[size_t(slot)];
  _leftSlots.push_back(uint32_t(slot));
  --_liveColliders;
}

size_t ContactWorld::contactCount() const {
  size_t n = 0;
  for (uint64_t key : _pairs) n += (_colliders[Low(key)] && _colliders[High(key)]) ? 1 : 0;
  return n;
}

void ContactWorld::ResolveBodiesUnder(SceneObject& object) {
  for (Collider* c : object.GetComponentsInChildren<Collider>(true)) {
    if (c->_slot < 0) continue;
    const uint32_t slot = uint32_t(c->_slot);
    Rigidbody* body = FindBody(*c);
    if (body == _carriers[slot]) continue;
    _carriers[slot] = body;
    _states[slot].hasLast = false;  // no path to sweep across a change of body
    _states[slot].fresh = true;
    if (body) _needStart.push_back(slot);
  }
}

void ContactWorld::AddBody(Rigidbody& body) {
  if (body._slot >= 0) return;
  uint32_t slot;
  if (!_freeBodies.empty()) {
    slot = _freeBodies.back();
    _freeBodies.pop_back();
    _bodies[slot] = &body;
    _bodyTransforms[slot] = &body.transform();
  } else {
    slot = uint32_t(_bodies.size());
    _bodies.push_back(&body);
    _bodyTransforms.push_back(&body.transform());
  }
  body._slot = int32_t(slot);
  ResolveBodiesUnder(body.gameObject());
}

void ContactWorld::RemoveBody(Rigidbody& body) {
  const int32_t slot = body._slot;
  body._slot = -1;
  if (slot < 0 || size_t(slot) >= _bodies.size() || _bodies[size_t(slot)] != &body) return;
  _bodies[size_t(slot)] = nullptr;
  _bodyTransforms[size_t(slot)] = nullptr;
  _freeBodies.push_back(uint32_t(slot));
  ResolveBodiesUnder(body.gameObject());
}

bool ContactWorld::AreTouching(const Collider& a, const Collider& b) const {
  if (a._slot < 0 || b._slot < 0 || a._slot == b._slot) return false;
  return std::binary_search(_pairs.begin(), _pairs.end(), PairKey(uint32_t(a._slot), uint32_t(b._slot)));
}

// ---------------------------------------------------------------------------------------------------------
// The step

// A collider carried by a body and new to the world is swept from where it stood when the step began, so a
// body fired this frame is tested along its first move too.
void ContactWorld::CaptureStartPoses() {
  // Only slots that got a body without a start pose are listed; a slot may be listed twice or have been
  // handed to another collider since, so each is checked as it stands now.
  for (uint32_t slot : _needStart) {
    SlotState& st = _states[slot];
    if (!_colliders[slot] || !_carriers[slot] || st.hasLast) continue;
    st.last = st.current ^ 1;
    WorldShape& last = _shapes[2 * size_t(slot) + st.last];
    last = _colliders[slot]->ComputeWorldShape();
    st.lastValid = last.IsFinite();
    st.hasLast = true;
  }
  _needStart.clear();
}

WorldShape& ContactWorld::NextCurrent(uint32_t slot) {
  SlotState& st = _states[slot];
  st.current = st.last ^ 1;
  return _shapes[2 * size_t(slot) + st.current];
}

// After a step `last` is what `current` was.
void ContactWorld::CatchUp(uint32_t slot) {
  SlotState& st = _states[slot];
  st.last = st.current;
  st.lastValid = st.valid;
  st.hasLast = true;
  st.fresh = false;
  st.sweptLast = st.swept;
}

void ContactWorld::Integrate(float dt) {
  for (size_t i = 0; i < _bodies.size(); ++i) {
    if (i + kAhead < _bodies.size() && _bodies[i + kAhead]) {
      FetchBody(_bodies[i + kAhead]);
      FetchPose(_bodyTransforms[i + kAhead]);
    }
    Rigidbody* b = _bodies[i];
    if (!b || b->isKinematic) continue;
    Vec3 v = b->velocity;
    if (b->useGravity) v += gravity * dt;
    if (b->drag > 0.0f) v *= 1.0f / (1.0f + b->drag * dt);
    if (!IsFinite(v)) {
      Log::Error("Rigidbody on '" + b->gameObject().Path() + "' has a non-finite velocity; stopped");
      v = Vec3(0.0f);
    }
    b->velocity = v;
    if (v == Vec3(0.0f)) continue;
    Transform& t = *_bodyTransforms[i];
    t.SetPosition(t.position() + v * dt);
  }
}

void ContactWorld::Prefetch(uint32_t slot) const {
  if (slot + kAhead >= _colliders.size()) return;
  const Collider* ahead = _colliders[slot + kAhead];
  if (!ahead) return;
  FetchCollider(ahead);
  FetchPose(_transforms[slot + kAhead]);
}

void ContactWorld::UpdateShapes() {
  _ids.clear();
  _changedIds.clear();
  _changedInvalid.clear();
  _extentSum = 0.0;
  std::fill(std::begin(_groupSummary), std::end(_groupSummary), ContactGrid::GroupSummary{});
  // One pass: every collider's shape is made again from its pose and compared with the last step's. Keeping
  // the inputs to skip that would cost more than it saves: most colliders in a crowd move every step, and
  // reading a still collider's pose is most of making its shape.
  for (uint32_t slot = 0; slot < _colliders.size(); ++slot) {
    Prefetch(slot);
    const Collider* collider = _colliders[slot];
    if (!collider) continue;
    const Collider& c = *collider;
    SlotState& st = _states[slot];
    const WorldPose pose = WorldPoseOf(*_transforms[slot]);
    const WorldShape shape = MakeShape(c, st.maker, pose);
    const bool wasValid = st.fresh || st.valid;
    st.valid = shape.IsFinite();
    const bool same = st.hasLast && st.valid && st.lastValid && shape == Last(slot);
    // Still and caught up: `current` is `last` and holds this shape already.
    if (!same || st.current != st.last) NextCurrent(slot) = shape;
    const bool trigger = c.isTrigger;
    const uint32_t category = filterContacts ? uint32_t(c.category) : ~0u;
    const uint32_t mask = filterContacts ? uint32_t(c.mask) : ~0u;
    // A collider swept at the last step is tested again even when it stopped: its pairs came from the path.
    const bool changed = st.fresh || !same || st.sweptLast || trigger != st.isTrigger ||
                         category != _categories[slot] || mask != _masks[slot];
    _changed[slot] = changed;
    st.isTrigger = trigger;
    _categories[slot] = category;
    _masks[slot] = mask;
    st.swept = _carriers[slot] && st.hasLast && st.valid && st.lastValid && !same;
    if (!st.valid) {
      _grid.Remove(slot);
      if (changed) _changedInvalid.push_back(slot);
      if (wasValid)
        Log::Warning("collider on '" + c.gameObject().Path() +
                     "' has a non-finite pose or size; it takes no part in contacts until that is fixed");
      continue;
    }
    if (changed) {
      Aabb box = Current(slot).Bounds();
      if (st.swept) box = box.Union(Last(slot).Bounds());
      _bounds[slot] = box.Grown(kContactTolerance * 0.5f);
      _changedIds.push_back(slot);
    }
    _ids.push_back(slot);
    const Vec3 e = _bounds[slot].max - _bounds[slot].min;
    _extentSum += std::max(e.x, std::max(e.y, e.z));
    ContactGrid::GroupSummary& group = _groupSummary[ContactGrid::GroupOf(category)];
    ++group.members;
    group.changed += changed ? 1 : 0;
    group.categories |= category;
    group.masks |= mask;
  }
}

void ContactWorld::UpdateGrid() {
  // A cell about one and a half typical colliders wide keeps each in a few cells with few neighbours. The
  // grid starts over when the typical size drifts far from that or the buckets fill up.
  const float wanted = _ids.empty() ? 1.0f : std::max(float(_extentSum / double(_ids.size())) * 1.5f, 1e-3f);
  ChooseUnlistedGroups();
  const auto place = [this](uint32_t id) {
    const uint32_t group = ContactGrid::GroupOf(_categories[id]);
    _grid.Place(id, _bounds[id], group, !_unlisted[group]);
  };
  const float cell = _grid.cellSize();
  if (cell == 0.0f || wanted > cell * 2.0f || wanted < cell * 0.5f || _grid.entryCount() > _grid.bucketCount() * 2) {
    size_t listed = 0;
    for (size_t g = 0; g < 32; ++g) listed += _unlisted[g] ? 0 : _groupSummary[g].members;
    _grid.Reset(wanted, listed * 4);
    for (uint32_t id : _ids) place(id);
  } else {
    for (uint32_t id : _changedIds) place(id);
    // A group back in the buckets brings its members that did not change this step, too.
    bool relisted = false;
    for (size_t g = 0; g < 32; ++g) relisted = relisted || (_wasUnlisted[g] && !_unlisted[g]);
    if (relisted)
      for (uint32_t id : _ids) {
        const uint32_t group = ContactGrid::GroupOf(_categories[id]);
        if (!_changed[id] && _wasUnlisted[group] && !_unlisted[group]) place(id);
      }
  }
  std::copy(std::begin(_unlisted), std::end(_unlisted), std::begin(_wasUnlisted));
}

void ContactWorld::ChooseUnlistedGroups() {
  const ContactGrid::GroupSummary* groups = _groupSummary;
  const auto meet = [&](size_t a, size_t b) {
    return ((groups[a].categories & groups[b].masks) | (groups[b].categories & groups[a].masks)) != 0;
  };
  // Largest first: they save the most. Ties by group, so the choice is the same on every run.
  size_t order[32];
  for (size_t g = 0; g < 32; ++g) order[g] = g;
  std::sort(std::begin(order), std::end(order), [&](size_t a, size_t b) {
    return groups[a].members != groups[b].members ? groups[a].members > groups[b].members : a < b;
  });
  std::fill(std::begin(_unlisted), std::end(_unlisted), false);
  // Mostly moving is enough: the few members that stood still are tested as if they had moved (more work
  // for them, but the group does not go back into the buckets and out again whenever one stops).
  bool stillMembers = false;
  for (size_t g : order) {
    const ContactGrid::GroupSummary& group = groups[g];
    if (group.members < kUnlistedFrom || group.changed * 10 < group.members * 9 || meet(g, g)) continue;
    bool clash = false;
    for (size_t h = 0; h < 32; ++h) clash = clash || (_unlisted[h] && meet(g, h));
    _unlisted[g] = !clash;
    stillMembers = stillMembers || (_unlisted[g] && group.changed < group.members);
  }
  if (!stillMembers) return;
  for (uint32_t id : _ids)
    if (!_changed[id] && _unlisted[ContactGrid::GroupOf(_categories[id])]) {
      _changed[id] = 1;  // its bounds are those of its last change, as it has not moved since
      _changedIds.push_back(id);
    }
}

bool ContactWorld::PairTouches(uint32_t a, uint32_t b) const {
  const bool sweptA = _states[a].swept, sweptB = _states[b].swept;
  if (!sweptA && !sweptB) return Overlaps(Current(a), Current(b));
  if (!sweptB) return SweptOverlaps(Last(a), Current(a), Current(b));
  if (!sweptA) return SweptOverlaps(Last(b), Current(b), Current(a));
  // Both moved: A's path as seen from B, plus where they ended up.
  if (Overlaps(Current(a), Current(b))) return true;
  const Vec3 moveB = Current(b).Centre() - Last(b).Centre();
  return SweptOverlaps(Last(a), Current(a).Translated(-moveB), Last(b));
}

void ContactWorld::Step(float fixedDeltaTime) {
  if (_stepping) {
    Log::Error("PhysicsWorld::Step called from inside a step (from a contact callback?); ignored");
    return;
  }
  _stepping = true;
  CaptureStartPoses();
  Integrate(fixedDeltaTime);
  UpdateShapes();
  UpdateGrid();
  _candidates.clear();
  _grid.FindPairs(_groupSummary, _ids, _changedIds, _changed, _bounds, _categories, _masks, _candidates);

  _found.clear();
  for (uint64_t key : _candidates) {
    const uint32_t a = Low(key), b = High(key);
    if (!_states[a].isTrigger && !_states[b].isTrigger) continue;  // solid against solid: nothing to report
    if (PairTouches(a, b)) _found.push_back(key);
  }
  std::sort(_found.begin(), _found.end());

  // Contacts that began: found now, not touching at the last step.
  _begins.clear();
  for (size_t i = 0, j = 0; i < _found.size(); ++i) {
    while (j < _pairs.size() && _pairs[j] < _found[i]) ++j;
    if (j < _pairs.size() && _pairs[j] == _found[i]) continue;
    uint32_t first = Low(_found[i]), second = High(_found[i]);
    if (_serials[second] < _serials[first]) std::swap(first, second);
    _begins.push_back(
        Begin{first, second, _generations[first], _generations[second], _serials[first], _serials[second]});
  }
  // The new pair set: untouched pairs of unchanged colliders still in the world, and everything found.
  _merged.clear();
  size_t f = 0;
  for (uint64_t key : _pairs) {
    if (!_colliders[Low(key)] || !_colliders[High(key)]) continue;
    if (_changed[Low(key)] || _changed[High(key)]) continue;
    while (f < _found.size() && _found[f] < key) _merged.push_back(_found[f++]);
    _merged.push_back(key);
  }
  while (f < _found.size()) _merged.push_back(_found[f++]);
  _pairs.swap(_merged);
  // The pairs of the colliders that left are gone: their slots can be handed out again.
  _freeSlots.insert(_freeSlots.end(), _leftSlots.begin(), _leftSlots.end());
  _leftSlots.clear();

  // Unchanged colliders already have last == current. A callback cannot have run since the slots were
  // listed, so every listed slot still holds its collider.
  for (uint32_t slot : _changedIds) CatchUp(slot);
  for (uint32_t slot : _changedInvalid) CatchUp(slot);

  std::sort(_begins.begin(), _begins.end(), [](const Begin& x, const Begin& y) {
    return x.firstSerial != y.firstSerial ? x.firstSerial < y.firstSerial : x.secondSerial < y.secondSerial;
  });
  Deliver();
  _stepping = false;
}

// ---------------------------------------------------------------------------------------------------------
// Delivery

void ContactWorld::Deliver() {
  // Callbacks may enable, disable, create and destroy anything: every begin is checked against the world as
  // it is when its turn comes, by slot and generation, and objects are held by handles only.
  for (size_t i = 0; i < _begins.size(); ++i) {
    const Begin g = _begins[i];
    Collider* ca = _colliders[g.first];
    Collider* cb = _colliders[g.second];
    if (!ca || _generations[g.first] != g.firstGeneration || !cb || _generations[g.second] != g.secondGeneration)
      continue;  // one side left the world since the contact was found
    Ref<Collider> a(ca);
    Ref<Collider> b(cb);
    DeliverSide(*a, *b);
    if (a && b) DeliverSide(*b, *a);
  }
  _begins.clear();
}

void ContactWorld::DeliverSide(Collider& self, Collider& other) {
  if (!self.gameObject().activeInHierarchy()) return;
  _targets.clear();
  for (const auto& c : self.gameObject().components()) _targets.push_back(Ref<Component>(c.get()));
  const Ref<Collider> otherRef(&other);
  for (const Ref<Component>& target : _targets) {
    if (!otherRef) break;
    Component* c = target.Get();
    if (!c || !c->enabled() || !c->gameObject().activeInHierarchy()) continue;
    c->OnTriggerEnter(other);
  }
  _targets.clear();
}

}  // namespace eng
