#pragma once
// Base of every behaviour attached to a scene object. The Runtime calls the hooks in the frame order written
// in Runtime.h; hooks run only for enabled components on objects active in the hierarchy (Awake runs when the
// object is first active, whether the component is enabled or not).
#include <string>
#include <string_view>

#include "platform/core/Lifetime.h"
#include "platform/core/ObjectPool.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Ref.h"

namespace eng {

class SceneObject;
class Transform;
class Collider;
class ComponentType;
class Validation;
struct TypeIndexList;

class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  // Every component type is made and ended from the object pool (see ObjectPool.h).
  static void* operator new(std::size_t size) { return ObjectPool::Allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept { ObjectPool::Free(block, size); }

  // Hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  // The base versions only note that the type has none, so the frame stops calling them.
  virtual void Update() { _noUpdate = true; }
  virtual void LateUpdate() { _noLateUpdate = true; }
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  // Called once after a scene or template is loaded from data (the editor's validation). Report data that
  // the component cannot work with through `v`; an error refuses the whole load.
  virtual void OnValidate(Validation& /*v*/) {}
  // The editor's reset command: back to construction defaults where that makes sense.
  virtual void Reset() {}

  SceneObject& gameObject() const { return *_object; }
  Transform& transform() const;
  const std::string& name() const;
  // Made on the first ask: most components of a busy scene (a bullet's collider, body, mesh) are never
  // the target of a handle, and so never pay for one.
  const Lifetime& GetLifetime() const;
  const ComponentType& type() const { return *_type; }
  uint64_t creationSerial() const { return _serial; }

  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool hasStarted() const { return _started; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Stepped routines owned by this component; they end when its object is destroyed or deactivated.
  RoutineHandle StartRoutine(Routine routine);
  // A wait without a coroutine frame (see TimerStep): `step` is called with this component `seconds` of
  // game time later, as a routine would resume; stopped like a routine, by StopRoutine with its handle.
  RoutineHandle StartTimer(float seconds, TimerStep step);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Delayed call of one of this component's named operations.
  void Invoke(std::string_view operation, float delaySeconds);
  void CancelInvoke(std::string_view operation);
  void CancelInvoke();
  bool IsInvoking(std::string_view operation) const;
  // Calls a named operation now; false (with an error line) when the type has no such operation.
  bool CallOperation(std::string_view operation);

 private:
  friend class SceneObject;
  friend class Runtime;
  friend class RoutineScheduler;
  void MarkDead() {
    _alive = false;
    if (_life) _life->alive = false;
  }
  SceneObject* _object = nullptr;
  const ComponentType* _type = nullptr;
  mutable Lifetime _life;
  bool _alive = true;
  uint64_t _serial = 0;
  size_t _indexInRuntime = 0;
  int32_t _typeSlot = -1;              // place in the runtime's list of its type, -1 while not listed
  TypeIndexList* _typeList = nullptr;  // that list, so leaving it looks nothing up
  bool _enabled = true;
  bool _awoken = false;
  bool _enableCalled = false;  // OnEnable ran and OnDisable has not yet
  bool _started = false;
  bool _startQueued = false;
  int32_t _firstRoutine = -1;  // the scheduler's slot of its latest routine (each links the one before)
  int _invokes = 0;            // delayed calls waiting; none: nothing to look up
  bool _noUpdate = false;      // set by the base hooks: the type does not override them
  bool _noLateUpdate = false;
};

inline const Lifetime& Component::GetLifetime() const {
  if (!_life) {
    _life = MakeLifetime();
    _life->alive = _alive;
  }
  return _life;
}

// The registered type of T (registered lazily with no designer fields when its file did not register it).
template <class T>
const ComponentType& ComponentTypeOf();

}  // namespace eng

#include "platform/data/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"

namespace eng {

template <class T>
T* Component::GetComponent() const {
  return _object->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return _object->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return _object->GetComponentInParent<T>();
}

}  // namespace eng
