#pragma once
// The physics world of the running game: bodies integrate, trigger contacts are found with a grid
// broadphase and exact (swept for bodies) shape tests, and the contacts that began are delivered.
//
// Each step keeps the set of touching pairs exactly. Pairs of colliders whose shape did not change keep
// their state; every collider that moved, was just enabled, switched between trigger and solid, or was
// swept at the last step is tested again. A pair that was not touching at the last step and touches now
// begins a contact; begun contacts are delivered in the order of the colliders' creation serials.
//
// Leaving the world costs what the collider owns, not what the world holds: its pairs are dropped at the
// next step (its slot is not reused before then, so a stale pair can never be mistaken for a live one).
#include <cstdint>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/ContactGrid.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WorldShape.h"
#include "platform/scene/Ref.h"

namespace eng {

class Component;
class SceneObject;

class ContactWorld final : public PhysicsWorld {
 public:
  ContactWorld() = default;
  ~ContactWorld() override;

  void Step(float fixedDeltaTime) override;
  void Clear() override;
  void AddCollider(Collider& collider) override;
  void RemoveCollider(Collider& collider) override;
  void AddBody(Rigidbody& body) override;
  void RemoveBody(Rigidbody& body) override;
  size_t contactCount() const override;
  bool AreTouching(const Collider& a, const Collider& b) const override;

  size_t colliderCount() const { return _liveColliders; }
  size_t bodyCount() const { return _bodies.size() - _freeBodies.size(); }
  const ContactGrid& grid() const { return _grid; }

 private:
  // Per collider, by slot. What a step reads and writes for every collider lives in arrays of the world's
  // own, walked in slot order, so that only the collider's fields and its transform are fetched from the
  // objects themselves (ahead of use, from the dense pointer arrays).
  struct SlotState {
    uint8_t current = 0;  // which of the slot's two shapes is `current`
    uint8_t last = 0;     // and which is `last` (the same one once a step has caught up with it)
    bool isTrigger = false;
    bool fresh = true;       // new in the world (or moved to another body): test everything again
    bool hasLast = false;    // `last` is a pose of this collider in this world
    bool lastValid = false;  // `last` was finite
    bool valid = false;      // `current` is finite
    bool sweptLast = false;  // the last step tested the path, not only the pose
    bool swept = false;
    uint8_t maker = 0;  // how its shape is made (see ShapeMakerOf)
  };
  struct Begin {
    uint32_t first, second;  // slots, lower creation serial first
    uint32_t firstGeneration, secondGeneration;
    uint64_t firstSerial, secondSerial;
  };

  void CaptureStartPoses();
  void Integrate(float dt);
  void UpdateShapes();
  void Prefetch(uint32_t slot) const;
  void UpdateGrid();
  void ChooseUnlistedGroups();
  bool PairTouches(uint32_t a, uint32_t b) const;
  const WorldShape& Current(uint32_t slot) const { return _shapes[2 * size_t(slot) + _states[slot].current]; }
  const WorldShape& Last(uint32_t slot) const { return _shapes[2 * size_t(slot) + _states[slot].last]; }
  // Where a new current shape goes: never over `last`, which the step still sweeps from.
  WorldShape& NextCurrent(uint32_t slot);
  void CatchUp(uint32_t slot);
  void Deliver();
  void DeliverSide(Collider& self, Collider& other);
  Rigidbody* FindBody(const Collider& collider) const;
  void ResolveBodiesUnder(SceneObject& object);

  std::vector<Collider*> _colliders;          // null while the slot is free
  std::vector<const Transform*> _transforms;  // the collider's
  std::vector<Rigidbody*> _carriers;          // the body that moves it, if anything
  std::vector<SlotState> _states;
  std::vector<WorldShape> _shapes;  // two per slot, see SlotState
  std::vector<uint64_t> _serials;
  std::vector<uint32_t> _generations;  // bumped when the slot is freed, so stale begins are recognised
  std::vector<uint32_t> _needStart;    // slots that may want a start pose at the next step
  std::vector<uint32_t> _freeSlots;
  std::vector<uint32_t> _leftSlots;  // left the world since the last step; free once their pairs are gone
  size_t _liveColliders = 0;
  std::vector<Rigidbody*> _bodies;          // null while the slot is free
  std::vector<Transform*> _bodyTransforms;  // by body slot
  std::vector<uint32_t> _freeBodies;

  // Working sets of a step, kept between steps so that a steady scene does not allocate.
  std::vector<uint32_t> _ids;  // live slots in slot order
  std::vector<uint32_t> _changedIds;
  std::vector<uint32_t> _changedInvalid;        // changed slots whose shape is not finite (not in the grid)
  std::vector<uint8_t> _changed;                // by slot
  std::vector<Aabb> _bounds;                    // by slot: swept bounds for swept colliders
  std::vector<uint32_t> _categories;            // by slot, as used at the last step (every bit when filtering is off)
  std::vector<uint32_t> _masks;                 // by slot
  ContactGrid::GroupSummary _groupSummary[32];  // of the colliders in `_ids`, by group
  double _extentSum = 0.0;                      // of their bounds' longest sides
  std::vector<uint64_t> _pairs;                 // touching pairs after the last step, sorted
  std::vector<uint64_t> _candidates;
  std::vector<uint64_t> _found;
  std::vector<uint64_t> _merged;
  std::vector<Begin> _begins;
  std::vector<Ref<Component>> _targets;
  ContactGrid _grid;
  // Groups kept out of the grid's buckets this step and the last (see ContactGrid::Place): large groups
  // of which nine in ten members or more changed, that cannot pair among themselves or with another such
  // group. Their members that did not change are marked changed.
  static constexpr size_t kUnlistedFrom = 32;  // members; smaller groups cost little in the buckets
  bool _unlisted[32] = {};
  bool _wasUnlisted[32] = {};
  bool _stepping = false;
};

}  // namespace eng
