#pragma once
// The lifecycle driver: owns the scenes, creates and destroys objects, and runs the frame.
//
// Each frame, in this order:
//   1. Time: dt (clamped to 0.1 s), game time += dt; work posted from other threads runs.
//   2. Start of every enabled component on an active object that has not started, in creation order
//      (objects created by a Start also start in this step).
//   3. Fixed steps: while the accumulator holds a fixed step: bodies integrate, contacts are found and
//      OnTriggerEnter is delivered to both sides.
//   4. Input: pointer pressed / held / released this frame.
//   5. Update of every started component, in creation order. Objects created now get Awake at once and
//      Start next frame.
//   6. Stepped routines whose wait is over resume; due delayed calls run; background scene loads advance.
//   7. Tweens advance.
//   8. LateUpdate.
//   9. Render (window frontends).
//  10. End of frame: pending destroys are carried out (OnDisable, OnDestroy, removal).
//
// While a ScreenCover is up (a full-screen ad) only steps 1, 9 and 10 run, with a frame time of 0 for the game.
// While the player has paused (GamePause) steps 1, 4, 9 and 10 run, with a frame time of 0 for the game.
//
// Adding or removing objects while the frame walks them is always safe: creation appends, destruction is
// deferred to step 10 (DestroyImmediate marks the slot empty and the walk skips it).
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Math.h"
#include "platform/data/LoadContext.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ScratchLists.h"

namespace eng {

class PhysicsWorld;
class RoutineScheduler;
class TweenSystem;

// The finds' lists of one tag and of one component type (see Runtime's indexes).
struct TagIndexList {
  std::vector<SceneObject*> objects;
  size_t holes = 0;
};
struct TypeIndexList {
  std::vector<Component*> components;
  size_t holes = 0;
};

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The runtime of this process; there is one at a time. Get() stops the program when there is none.
  static Runtime& Get();
  static Runtime* Current();

  // --- Objects -------------------------------------------------------------------------------------------
  // A new active object in the active scene (or under `parent`), with no components yet.
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
  // A new dormant object: part of a template, never updated. Children are parented with SetParent.
  SceneObject& CreateDormantObject(std::string name);
  // Clones `original` (a template root or a live object) with its children and components. References
  // inside the original tree are remapped to the clone. Awake and OnEnable run before this returns; Start
  // runs before the clone's first Update. Without a position the original's local pose is kept.
  SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr);
  SceneObject& Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                           Transform* parent = nullptr);
  // Destroy at the end of this frame, or `delaySeconds` of game time later (then at the end of that frame).
  void Destroy(SceneObject& object, float delaySeconds = 0.0f);
  void Destroy(Component& component);
  // Destroy now. Safe while the frame walks the objects; never call it on an object whose routine is running.
  void DestroyImmediate(SceneObject& object);
  void DestroyImmediate(Component& component);
  // Keep the object (a root) alive when the scenes it belongs to are unloaded.
  void DontDestroyOnLoad(SceneObject& object);
  // Moves a dormant tree (built from data) into the active scene and wakes it.
  void Activate(SceneObject& dormantRoot, Scene* target = nullptr);

  // --- Finds ---------------------------------------------------------------------------------------------
  SceneObject* FindWithTag(std::string_view tag) const;
  std::vector<SceneObject*> FindGameObjectsWithTag(std::string_view tag) const;
  // "/Root/Child" path, or the first active object with that name.
  SceneObject* Find(std::string_view pathOrName) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

  // --- Scenes --------------------------------------------------------------------------------------------
  Scene& ActiveScene();
  void SetActiveScene(Scene& scene);
  Scene& CreateScene(std::string name, int buildIndex = -1);
  // Destroys the scene's objects (now) and removes it. The persistent scene cannot be unloaded.
  void UnloadScene(Scene& scene);
  std::vector<Scene*> LoadedScenes() const;
  Scene* FindScene(std::string_view name) const;
  Scene& TemplateStore() { return *_templates; }

  // --- Frame ---------------------------------------------------------------------------------------------
  void Frame(double dt);
  std::function<void()> renderHook;
  // Editor tools load scenes without playing them: no Awake, Start or Update ever runs.
  bool isPlaying = true;

  PhysicsWorld& physics() { return *_physics; }
  RoutineScheduler& routines() { return *_routines; }
  TweenSystem& tweens() { return *_tweens; }

  int liveObjectCount() const;
  int liveComponentCount() const;

 private:
  friend class SceneObject;
  friend class Component;

  void Register(Component& component);
  void OnHierarchyActiveChanged(SceneObject& root);
  void Wake(SceneObject& root);
  void MarkActive(SceneObject& root, std::vector<Ref<SceneObject>>& order);
  void WakeComponents(SceneObject& object);
  // `dying`: the tree is being destroyed, and its components leave the frame's lists right after.
  void DisableTree(SceneObject& root, bool dying = false);
  bool DisableObject(SceneObject& object, bool dying);  // false when it was inactive already
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void NoteUpdatable(const Component& c);
  void RunStarts();
  void RunUpdates(bool late);
  void EndOfFrame();
  void DestroyNow(SceneObject& object);
  void DestroyComponentNow(Component& component);
  void AddToScene(SceneObject& object, Scene& scene);
  void MoveTree(SceneObject& root, Scene& scene);
  SceneObject& InstantiateImpl(const SceneObject& original, Transform* parent, const Vec3* position,
                               const Quat* rotation);
  SceneObject& CloneTree(const SceneObject& original, RefRemap& map, Scene& scene);
  void SweepScene(Scene& scene);
  void SweepComponents();
  template <class Fn>
  void ForEachObject(bool includeInactive, Fn&& fn) const;

  // Indexes for the finds: objects by tag and components by type, each list in creation order with holes
  // where something left (filled when holes make up half of it). Every object and component is listed,
  // templates included; a find keeps what stands in a loaded scene and orders it as a walk of the scenes
  // would meet it.
  friend class Tag;
  void List(SceneObject& object);
  void Unlist(SceneObject& object);
  void List(Component& component);
  void Unlist(Component& component);
  template <class T>
  std::vector<Component*> ComponentsOfType(bool includeInactive, bool firstOnly) const;
  std::vector<Component*> InFindOrder(const std::vector<const std::vector<Component*>*>& lists, bool includeInactive,
                                      bool firstOnly) const;
  std::vector<SceneObject*> WithTag(std::string_view tag, bool firstOnly) const;
  // Where a walk of the scenes meets the object: scene, place in the scene; -1 when in no loaded scene.
  int64_t SceneOrderOf(const SceneObject& object) const;

  // Declared before the scenes so they outlive the objects that leave them as the scenes go.
  // Each object and component keeps a pointer to its list (the maps' entries never move).
  std::unordered_map<std::string, TagIndexList> _byTag;
  std::unordered_map<const ComponentType*, TypeIndexList> _byType;
  std::vector<std::unique_ptr<Scene>> _scenes;
  Scene* _active = nullptr;
  Scene* _persistent = nullptr;
  std::unique_ptr<Scene> _templatesOwner;
  Scene* _templates = nullptr;
  std::vector<Component*> _components;  // creation order; null entries swept once they are a quarter of it
  // By the index in _components: which hooks the component's type lacks, and whether it cannot update now
  // (not started, disabled or on an inactive object; set again at each of those changes), so the frame
  // skips it unread. A listed component is alive: destroying one takes it off the list at once.
  static constexpr uint8_t kSkipsUpdate = 1, kSkipsLateUpdate = 2, kIdle = 4;
  std::vector<uint8_t> _skipUpdates;
  // Components waiting for Start, by serial; those destroyed meanwhile are listed in _droppedStarts until
  // the queue reaches them.
  struct StartEntry {
    uint64_t serial;
    Component* component;
  };
  std::vector<StartEntry> _startQueue;
  std::unordered_set<uint64_t> _droppedStarts;
  std::vector<Ref<SceneObject>> _pendingDestroy;
  std::vector<Ref<Component>> _pendingComponentDestroy;
  // Working lists of RunStarts and EndOfFrame, kept for their room.
  std::vector<StartEntry> _startBatch;
  std::vector<Ref<Component>> _componentBatch;
  std::vector<Ref<SceneObject>> _objectBatch;
  std::vector<SceneObject*> _markStack;  // MarkActive's walk
  // Instantiate's map from the original to the clone, and the working lists of the walks over a tree that
  // creating and destroying objects make (these may run inside one another through the hooks they call).
  RefRemap _cloneMap;
  ScratchLists<SceneObject*> _treeLists;
  ScratchLists<Ref<SceneObject>> _wakeLists;
  // Destroys asked for later: a heap by due time, so a frame reads only the ones that fall due (a crowd's
  // effects keep thousands waiting). Those due in one frame go in the order they were asked for.
  struct TimedDestroy {
    Ref<SceneObject> object;
    double due;
    uint64_t order;
  };
  struct DueLater {  // a type, not a function, so the heap's compares are inlined
    bool operator()(const TimedDestroy& a, const TimedDestroy& b) const {
      return a.due != b.due ? a.due > b.due : a.order > b.order;
    }
  };
  std::vector<TimedDestroy> _timedDestroy, _dueDestroys;
  uint64_t _timedDestroyOrder = 0;
  std::unique_ptr<PhysicsWorld> _physics;
  std::unique_ptr<RoutineScheduler> _routines;
  std::unique_ptr<TweenSystem> _tweens;
  uint64_t _nextSerial = 1;
  double _fixedAccumulator = 0.0;
  size_t _componentHoles = 0;  // null entries in _components
  bool _inFrame = false;
};

template <class Fn>
void Runtime::ForEachObject(bool includeInactive, Fn&& fn) const {
  for (const auto& scene : _scenes)
    for (const auto& o : scene->_objects)
      if (o && !o->isDestroyed() && (includeInactive || o->activeInHierarchy()))
        if (fn(*o)) return;
}

template <class T>
std::vector<Component*> Runtime::ComponentsOfType(bool includeInactive, bool firstOnly) const {
  // Whether a registered type is a T: asked once of a live component of that type, then remembered.
  static std::unordered_map<const ComponentType*, bool> isA;
  std::vector<const std::vector<Component*>*> lists;
  for (const auto& [type, entry] : _byType) {
    const std::vector<Component*>& list = entry.components;
    auto known = isA.find(type);
    if (known == isA.end()) {
      const auto live = std::find_if(list.begin(), list.end(), [](const Component* c) { return c != nullptr; });
      if (live == list.end()) continue;
      known = isA.emplace(type, dynamic_cast<const T*>(*live) != nullptr).first;
    }
    if (known->second) lists.push_back(&list);
  }
  return InFindOrder(lists, includeInactive, firstOnly);
}

template <class T>
T* Runtime::FindObjectOfType(bool includeInactive) const {
  const std::vector<Component*> found = ComponentsOfType<T>(includeInactive, true);
  return found.empty() ? nullptr : dynamic_cast<T*>(found.front());
}

template <class T>
std::vector<T*> Runtime::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (Component* c : ComponentsOfType<T>(includeInactive, false)) out.push_back(dynamic_cast<T*>(c));
  return out;
}

// Shorthands for game code.
SceneObject& Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                         Transform* parent = nullptr);
SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr);
void Destroy(SceneObject& object, float delaySeconds = 0.0f);
void Destroy(Component& component);

}  // namespace eng
