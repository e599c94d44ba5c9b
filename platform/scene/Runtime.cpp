#include "platform/scene/Runtime.h"

#include <algorithm>
#include <cstdlib>

#include "platform/anim/TweenSystem.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/scene/GamePause.h"
#include "platform/scene/Input.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/ScreenCover.h"
#include "platform/ui/UiLayout.h"

namespace eng {

namespace {
Runtime* gCurrent = nullptr;
}

Runtime::Runtime() {
  if (gCurrent) {
    Log::Error("a second Runtime was created while one is running");
    std::abort();
  }
  gCurrent = this;
  Time::Reset();
  Input::Reset();
  GamePause::Reset();
  _templatesOwner = std::make_unique<Scene>("Templates", -1);
  _templatesOwner->_dormant = true;
  _templates = _templatesOwner.get();
  _scenes.push_back(std::make_unique<Scene>("DontDestroyOnLoad", -1));
  _persistent = _scenes.back().get();
  _persistent->_persistent = true;
  _scenes.push_back(std::make_unique<Scene>("Main", 0));
  _active = _scenes.back().get();
  _physics = CreatePhysicsWorld();
  _routines = std::make_unique<RoutineScheduler>();
  _tweens = std::make_unique<TweenSystem>();
}

Runtime::~Runtime() {
  // Tear down without hooks into half-destroyed state: routines first, then every object.
  _routines->Clear();
  _tweens->Clear();
  _physics->Clear();
  for (auto& scene : _scenes)
    for (auto& o : scene->_objects)
      if (o && !o->isDestroyed() && !o->transform().parent()) DestroyNow(*o);
  for (auto& o : _templates->_objects)
    if (o && !o->isDestroyed() && !o->transform().parent()) DestroyNow(*o);
  _scenes.clear();
  _templatesOwner.reset();
  _physics.reset();
  gCurrent = nullptr;
}

Runtime& Runtime::Get() {
  if (!gCurrent) {
    Log::Error("the engine is not running (no Runtime)");
    std::abort();
  }
  return *gCurrent;
}
Runtime* Runtime::Current() { return gCurrent; }

// ---------------------------------------------------------------------------------------------------------
// Objects

void Runtime::AddToScene(SceneObject& object, Scene& scene) {
  object._scene = &scene;
  object._indexInScene = scene._objects.size();
  if (object._tagSlot < 0) List(object);
}

SceneObject& Runtime::CreateObject(std::string name, Transform* parent) {
  Scene& scene = parent ? *parent->gameObject().scene() : *_active;
  auto owned = std::make_unique<SceneObject>(std::move(name));
  SceneObject& o = *owned;
  o._serial = _nextSerial++;
  AddToScene(o, scene);
  scene._objects.push_back(std::move(owned));
  o._dormant = scene._dormant || (parent && parent->gameObject().isDormant());
  if (parent) {
    o._transform._parent = parent;
    parent->_children.push_back(&o._transform);
  }
  if (!o._dormant) OnHierarchyActiveChanged(o);
  return o;
}

SceneObject& Runtime::CreateDormantObject(std::string name) {
  auto owned = std::make_unique<SceneObject>(std::move(name));
  SceneObject& o = *owned;
  o._serial = _nextSerial++;
  AddToScene(o, *_templates);
  _templates->_objects.push_back(std::move(owned));
  o._dormant = true;
  return o;
}

void Runtime::Register(Component& c) {
  c._serial = _nextSerial++;
  c._indexInRuntime = _components.size();
  _components.push_back(&c);
  _skipUpdates.push_back(0);
  NoteUpdatable(c);
  List(c);
}

SceneObject& Runtime::CloneTree(const SceneObject& original, RefRemap& map, Scene& scene) {
  auto owned = std::make_unique<SceneObject>(original.name);
  SceneObject& o = *owned;
  o._serial = _nextSerial++;
  o.tag = original.tag;
  o._activeSelf = original._activeSelf;
  o._dormant = true;  // woken by the caller once the whole tree exists
  AddToScene(o, scene);
  scene._objects.push_back(std::move(owned));
  const Transform& src = original.transform();
  o._transform._localPosition = src._localPosition;
  o._transform._localRotation = src._localRotation;
  o._transform._localScale = src._localScale;
  o._components.reserve(original._components.size());
  o._transform.rect = src.rect;
  map.Add(&original, &o);
  for (const auto& c : original.components()) {
    std::unique_ptr<Component> copy = c->type().Create();
    if (!copy) continue;
    for (const FieldInfo* f : c->type().AllFields()) f->copy(*copy, *c);
    copy->_enabled = c->_enabled;
    Component& attached = o.Attach(std::move(copy), c->type());
    map.Add(c.get(), &attached);
  }
  o._transform._children.reserve(src.children().size());
  for (const Transform* child : src.children()) {
    SceneObject& clonedChild = CloneTree(child->gameObject(), map, scene);
    clonedChild._transform._parent = &o._transform;
    o._transform._children.push_back(&clonedChild._transform);
  }
  return o;
}

SceneObject& Runtime::Instantiate(const SceneObject& original, Transform* parent) {
  return InstantiateImpl(original, parent, nullptr, nullptr);
}

SceneObject& Runtime::Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                                  Transform* parent) {
  return InstantiateImpl(original, parent, &position, &rotation);
}

SceneObject& Runtime::InstantiateImpl(const SceneObject& original, Transform* parent, const Vec3* position,
                                      const Quat* rotation) {
  Scene& scene = parent ? *parent->gameObject().scene() : *_active;
  // The map is free again before any hook runs (waking comes last), so one serves every clone; the walk lists
  // are leased, so a hook that clones while this one wakes gets lists of its own.
  RefRemap& map = _cloneMap;
  map.Clear();
  SceneObject& root = CloneTree(original, map, scene);
  // Fields copied from the original still point into the original tree; point them at the clone instead.
  ScratchLists<SceneObject*>::Lease treeLease(_treeLists), stackLease(_treeLists);
  std::vector<SceneObject*>& tree = *treeLease;
  std::vector<SceneObject*>& stack = *stackLease;
  stack.push_back(&root);
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    tree.push_back(o);
    for (const auto& c : o->components())
      for (const FieldInfo* f : c->type().AllFields()) f->remap(*c, map);
    for (Transform* t : o->transform().children()) stack.push_back(&t->gameObject());
  }
  map.Clear();
  if (parent) {
    root._transform._parent = parent;
    parent->_children.push_back(&root._transform);
  }
  // Placed before waking so that Awake and OnEnable see the final pose.
  if (position) root._transform.SetPosition(*position);
  if (rotation) root._transform.SetRotation(*rotation);
  const bool dormant = scene._dormant || (parent && parent->gameObject().isDormant());
  if (!dormant) {
    for (SceneObject* o : tree) o->_dormant = false;
    OnHierarchyActiveChanged(root);
  }
  return root;
}

void Runtime::MoveTree(SceneObject& root, Scene& scene) {
  Scene* from = root._scene;
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (from && from != &scene) {
      auto& slot = from->_objects[o->_indexInScene];
      std::unique_ptr<SceneObject> owned = std::move(slot);
      ++from->_holes;
      AddToScene(*o, scene);
      scene._objects.push_back(std::move(owned));
    }
    o->_dormant = scene._dormant;
    for (Transform* t : o->transform().children()) stack.push_back(&t->gameObject());
  }
}

void Runtime::Activate(SceneObject& dormantRoot, Scene* target) {
  Scene& scene = target ? *target : *_active;
  if (dormantRoot.transform().parent()) {
    Log::Error("Activate: '" + dormantRoot.name + "' is not a root object");
    return;
  }
  MoveTree(dormantRoot, scene);
  if (!scene._dormant) OnHierarchyActiveChanged(dormantRoot);
}

void Runtime::DontDestroyOnLoad(SceneObject& object) {
  if (object.transform().parent()) {
    Log::Warning("DontDestroyOnLoad only works for root objects; '" + object.name + "' has a parent");
    return;
  }
  if (object._scene == _persistent) return;
  MoveTree(object, *_persistent);
}

void Runtime::Destroy(SceneObject& object, float delaySeconds) {
  if (object.isDestroyed()) return;
  if (delaySeconds > 0.0f) {
    _timedDestroy.push_back(TimedDestroy{object.ref(), Time::timeAsDouble() + delaySeconds, _timedDestroyOrder++});
    std::push_heap(_timedDestroy.begin(), _timedDestroy.end(), DueLater{});
    return;
  }
  if (object._destroyPending) return;
  object._destroyPending = true;
  _pendingDestroy.push_back(object.ref());
}

void Runtime::Destroy(Component& component) { _pendingComponentDestroy.push_back(Ref<Component>(&component)); }

void Runtime::DestroyImmediate(SceneObject& object) {
  if (!object.isDestroyed()) DestroyNow(object);
}

void Runtime::DestroyImmediate(Component& component) {
  if (component._alive) DestroyComponentNow(component);
}

void Runtime::DestroyComponentNow(Component& c) {
  SceneObject& o = *c._object;
  if (c._enableCalled) DisableComponent(c);
  if (c._awoken && isPlaying) c.OnDestroy();
  _routines->StopAll(c);
  _routines->CancelInvoke(c, "");
  if (c._startQueued) _droppedStarts.insert(c._serial);
  c.MarkDead();
  if (c._indexInRuntime < _components.size() && _components[c._indexInRuntime] == &c) {
    _components[c._indexInRuntime] = nullptr;
    ++_componentHoles;
  }
  auto it = std::find_if(o._components.begin(), o._components.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != o._components.end()) o._components.erase(it);
}

void Runtime::DestroyNow(SceneObject& object) {
  if (object.isDestroyed()) return;
  // Disable the whole tree first, then destroy it depth first (children before their parent).
  if (object._activeInHierarchy && !object._dormant) {
    object._activeSelf = false;
    DisableTree(object, true);
  }
  if (Transform* p = object._transform._parent) {
    p->DetachChild(&object._transform);
    object._transform._parent = nullptr;
  }
  // OnDestroy hooks may destroy other objects at once, so the lists are leased.
  ScratchLists<SceneObject*>::Lease orderLease(_treeLists), stackLease(_treeLists);
  std::vector<SceneObject*>& order = *orderLease;
  std::vector<SceneObject*>& stack = *stackLease;
  stack.push_back(&object);
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    order.push_back(o);
    for (Transform* t : o->_transform._children) stack.push_back(&t->gameObject());
  }
  for (SceneObject* o : order) {
    for (auto& c : o->_components) {
      if (c->_awoken && isPlaying && !o->_dormant) c->OnDestroy();
      _routines->StopAll(*c);
      _routines->CancelInvoke(*c, "");
      if (c->_startQueued) _droppedStarts.insert(c->_serial);
      c->MarkDead();
      if (c->_indexInRuntime < _components.size() && _components[c->_indexInRuntime] == c.get()) {
        _components[c->_indexInRuntime] = nullptr;
        ++_componentHoles;
      }
    }
    o->_life->alive = false;
  }
  // Free children before parents so that no transform points at freed memory.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    SceneObject* o = *it;
    Scene* s = o->_scene;
    if (s && o->_indexInScene < s->_objects.size() && s->_objects[o->_indexInScene].get() == o) {
      s->_objects[o->_indexInScene].reset();
      ++s->_holes;
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// Activation

void Runtime::OnHierarchyActiveChanged(SceneObject& root) {
  const Transform* parent = root._transform._parent;
  const bool parentActive = parent ? parent->gameObject()._activeInHierarchy : true;
  const bool nowActive = root._activeSelf && parentActive && !root._dormant;
  if (nowActive == root._activeInHierarchy) return;
  if (nowActive)
    Wake(root);
  else
    DisableTree(root);
}

void Runtime::Wake(SceneObject& root) {
  // The whole tree that becomes active is marked so before any of it wakes, so an Awake or OnEnable sees
  // the objects under its own as active: the root of a freshly made template finds its children's
  // components. Then each object wakes, parents before children; an earlier Awake may have deactivated or
  // destroyed a later object, which is then skipped.
  ScratchLists<Ref<SceneObject>>::Lease lease(_wakeLists);  // an Awake may wake another tree meanwhile
  std::vector<Ref<SceneObject>>& order = *lease;
  MarkActive(root, order);
  for (const Ref<SceneObject>& ref : order) {
    SceneObject* o = ref.Get();
    if (!o || o->isDestroyed() || !o->_activeInHierarchy) continue;
    WakeComponents(*o);
  }
}

void Runtime::MarkActive(SceneObject& root, std::vector<Ref<SceneObject>>& order) {
  // Parents before children, siblings in order, as a depth-first walk meets them; with a stack of its own
  // so that a deep hierarchy cannot run out of call stack.
  std::vector<SceneObject*>& stack = _markStack;
  stack.clear();
  stack.push_back(&root);
  while (!stack.empty()) {
    SceneObject& o = *stack.back();
    stack.pop_back();
    o._activeInHierarchy = true;
    for (const auto& c : o._components) NoteUpdatable(*c);
    order.push_back(o.ref());
    const std::vector<Transform*>& children = o._transform._children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      SceneObject& child = (*it)->gameObject();
      if (child._activeSelf && !child._activeInHierarchy && !child._dormant) stack.push_back(&child);
    }
  }
}

void Runtime::WakeComponents(SceneObject& o) {
  if (!isPlaying) return;
  o._awoken = true;
  // Components added by an Awake are woken by AddComponent itself; walk by index.
  for (size_t i = 0; i < o._components.size(); ++i) {
    Component* c = o._components[i].get();
    if (!o._activeInHierarchy || o.isDestroyed()) return;
    if (!c->_awoken) {
      c->_awoken = true;
      c->Awake();
    }
    if (c->_enabled && o._activeInHierarchy && c->_alive) EnableComponent(*c);
  }
}

bool Runtime::DisableObject(SceneObject& o, bool dying) {
  if (!o._activeInHierarchy) return false;
  o._activeInHierarchy = false;
  // A dying object's components are taken off the frame's list before any frame step runs again.
  if (!dying)
    for (const auto& c : o._components) NoteUpdatable(*c);
  for (size_t i = 0; i < o._components.size(); ++i) {
    Component* c = o._components[i].get();
    if (c->_enableCalled) DisableComponent(*c);
    _routines->StopAll(*c);
  }
  return true;
}

void Runtime::DisableTree(SceneObject& root, bool dying) {
  if (!DisableObject(root, dying) || root._transform._children.empty()) return;
  // Parents before children, siblings by index (an OnDisable may add or remove children meanwhile), with a
  // stack of its own against deep hierarchies; local, since an OnDisable may deactivate another tree.
  std::vector<std::pair<SceneObject*, size_t>> stack{{&root, 0}};
  while (!stack.empty()) {
    SceneObject* o = stack.back().first;
    const size_t next = stack.back().second++;
    if (next >= o->_transform._children.size()) {
      stack.pop_back();
      continue;
    }
    SceneObject& child = o->_transform._children[next]->gameObject();
    if (DisableObject(child, dying) && !child._transform._children.empty()) stack.emplace_back(&child, 0);
  }
}

void Runtime::EnableComponent(Component& c) {
  if (c._enableCalled) return;
  c._enableCalled = true;
  if (!c._started && !c._startQueued) {
    c._startQueued = true;
    _startQueue.push_back(StartEntry{c._serial, &c});
  }
  c.OnEnable();
}

void Runtime::NoteUpdatable(const Component& c) {
  if (c._indexInRuntime >= _components.size() || _components[c._indexInRuntime] != &c) return;
  uint8_t& skip = _skipUpdates[c._indexInRuntime];
  if (c._started && c._enabled && c._object->_activeInHierarchy)
    skip &= uint8_t(~kIdle);
  else
    skip |= kIdle;
}

void Runtime::DisableComponent(Component& c) {
  if (!c._enableCalled) return;
  c._enableCalled = false;
  c.OnDisable();
}

// ---------------------------------------------------------------------------------------------------------
// Scenes

Scene& Runtime::ActiveScene() { return *_active; }
void Runtime::SetActiveScene(Scene& scene) {
  if (scene._dormant) return;
  _active = &scene;
}

Scene& Runtime::CreateScene(std::string name, int buildIndex) {
  _scenes.push_back(std::make_unique<Scene>(std::move(name), buildIndex));
  return *_scenes.back();
}

void Runtime::UnloadScene(Scene& scene) {
  if (&scene == _persistent) {
    Log::Error("the persistent scene cannot be unloaded");
    return;
  }
  for (auto& o : scene._objects)
    if (o && !o->isDestroyed() && !o->transform().parent()) DestroyNow(*o);
  auto it = std::find_if(_scenes.begin(), _scenes.end(), [&](const auto& s) { return s.get() == &scene; });
  if (_active == &scene) {
    _active = nullptr;
    for (auto& s : _scenes)
      if (s.get() != &scene && s.get() != _persistent) _active = s.get();
  }
  if (it != _scenes.end()) _scenes.erase(it);
  if (!_active) {
    _scenes.push_back(std::make_unique<Scene>("Untitled", -1));
    _active = _scenes.back().get();
  }
}

std::vector<Scene*> Runtime::LoadedScenes() const {
  std::vector<Scene*> out;
  for (const auto& s : _scenes) out.push_back(s.get());
  return out;
}

Scene* Runtime::FindScene(std::string_view name) const {
  for (const auto& s : _scenes)
    if (s->name == name) return s.get();
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Finds

SceneObject* Runtime::FindWithTag(std::string_view tag) const {
  const std::vector<SceneObject*> found = WithTag(tag, true);
  return found.empty() ? nullptr : found.front();
}

std::vector<SceneObject*> Runtime::FindGameObjectsWithTag(std::string_view tag) const { return WithTag(tag, false); }

// ---------------------------------------------------------------------------------------------------------
// Find indexes

namespace {
// Drops the holes of a list once they make up half of it; `reslot` gives each survivor its new place.
template <class T, class Reslot>
void Compact(std::vector<T*>& list, size_t& holes, Reslot&& reslot) {
  if (holes * 2 <= list.size() || list.size() < 16) return;
  size_t w = 0;
  for (T* item : list)
    if (item) {
      reslot(*item, w);
      list[w++] = item;
    }
  list.resize(w);
  holes = 0;
}
}  // namespace

void Runtime::List(SceneObject& object) {
  TagIndexList& list = _byTag[object.tag.str()];
  object._tagList = &list;
  object._tagSlot = static_cast<int32_t>(list.objects.size());
  list.objects.push_back(&object);
}

void Runtime::Unlist(SceneObject& object) {
  if (object._tagSlot < 0 || !object._tagList) return;
  TagIndexList& l = *object._tagList;
  if (size_t(object._tagSlot) < l.objects.size() && l.objects[size_t(object._tagSlot)] == &object) {
    l.objects[size_t(object._tagSlot)] = nullptr;
    ++l.holes;
  }
  object._tagSlot = -1;
  object._tagList = nullptr;
  Compact(l.objects, l.holes, [](SceneObject& o, size_t at) { o._tagSlot = static_cast<int32_t>(at); });
}

void Runtime::List(Component& component) {
  TypeIndexList& list = _byType[component._type];
  component._typeList = &list;
  component._typeSlot = static_cast<int32_t>(list.components.size());
  list.components.push_back(&component);
}

void Runtime::Unlist(Component& component) {
  if (component._typeSlot < 0 || !component._typeList) return;
  TypeIndexList& l = *component._typeList;
  if (size_t(component._typeSlot) < l.components.size() && l.components[size_t(component._typeSlot)] == &component) {
    l.components[size_t(component._typeSlot)] = nullptr;
    ++l.holes;
  }
  component._typeSlot = -1;
  component._typeList = nullptr;
  Compact(l.components, l.holes, [](Component& c, size_t at) { c._typeSlot = static_cast<int32_t>(at); });
}

int64_t Runtime::SceneOrderOf(const SceneObject& object) const {
  for (size_t i = 0; i < _scenes.size(); ++i)
    if (_scenes[i].get() == object._scene) return (int64_t(i) << 40) | int64_t(object._indexInScene);
  return -1;
}

std::vector<SceneObject*> Runtime::WithTag(std::string_view tag, bool firstOnly) const {
  std::vector<SceneObject*> out;
  const auto it = _byTag.find(std::string(tag));
  if (it == _byTag.end()) return out;
  std::vector<std::pair<int64_t, SceneObject*>> found;
  for (SceneObject* o : it->second.objects) {
    if (!o || o->isDestroyed() || !o->activeInHierarchy()) continue;
    const int64_t order = SceneOrderOf(*o);
    if (order < 0) continue;
    if (firstOnly && !found.empty()) {
      if (order < found.front().first) found.front() = {order, o};
      continue;
    }
    found.emplace_back(order, o);
  }
  std::sort(found.begin(), found.end());
  for (const auto& f : found) out.push_back(f.second);
  return out;
}

std::vector<Component*> Runtime::InFindOrder(const std::vector<const std::vector<Component*>*>& lists,
                                             bool includeInactive, bool firstOnly) const {
  // (scene order, place among the object's components), as a walk of the scenes meets them.
  std::vector<std::pair<std::pair<int64_t, size_t>, Component*>> found;
  for (const std::vector<Component*>* list : lists)
    for (Component* c : *list) {
      if (!c || !c->_alive) continue;
      const SceneObject& o = *c->_object;
      if (o.isDestroyed() || (!includeInactive && (!o.activeInHierarchy() || !c->enabled()))) continue;
      const int64_t order = SceneOrderOf(o);
      if (order < 0) continue;
      size_t place = 0;
      while (place < o._components.size() && o._components[place].get() != c) ++place;
      const std::pair<int64_t, size_t> key{order, place};
      if (firstOnly && !found.empty()) {
        if (key < found.front().first) found.front() = {key, c};
        continue;
      }
      found.emplace_back(key, c);
    }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Component*> out;
  out.reserve(found.size());
  for (const auto& f : found) out.push_back(f.second);
  return out;
}

SceneObject* Runtime::Find(std::string_view pathOrName) const {
  if (pathOrName.find('/') != std::string_view::npos) {
    for (const auto& s : _scenes)
      if (SceneObject* o = s->FindByPath(pathOrName)) return o;
    return nullptr;
  }
  SceneObject* found = nullptr;
  ForEachObject(false, [&](SceneObject& o) {
    if (o.name != pathOrName) return false;
    found = &o;
    return true;
  });
  return found;
}

int Runtime::liveObjectCount() const {
  int n = 0;
  for (const auto& s : _scenes) n += s->objectCount();
  return n;
}

int Runtime::liveComponentCount() const {
  int n = 0;
  for (Component* c : _components) n += (c && c->_alive && !c->_object->isDormant()) ? 1 : 0;
  return n;
}

// ---------------------------------------------------------------------------------------------------------
// The frame

void Runtime::RunStarts() {
  // Start in creation order; objects created by a Start start in the same step.
  while (!_startQueue.empty()) {
    // A component destroyed while queued is dropped by its serial, so the queue never reads it, and
    // destroying one costs the queue nothing. A Start may destroy other components of the batch at once.
    std::vector<StartEntry>& batch = _startBatch;
    batch.clear();
    batch.swap(_startQueue);
    // Serials are unique (a component is queued once), so a plain sort gives the one order without the
    // stable sort's scratch buffer.
    std::sort(batch.begin(), batch.end(), [](const StartEntry& a, const StartEntry& b) { return a.serial < b.serial; });
    for (const StartEntry& entry : batch) {
      if (!_droppedStarts.empty() && _droppedStarts.erase(entry.serial)) continue;
      Component* c = entry.component;
      c->_startQueued = false;
      if (c->_started) continue;
      if (!c->isActiveAndEnabled()) continue;  // queued again when it is next enabled
      c->_started = true;
      NoteUpdatable(*c);
      c->Start();
    }
  }
}

void Runtime::RunUpdates(bool late) {
  // Components whose type has no such hook are marked once (the base hook notes it) and skipped from then
  // on without touching them: most of a busy scene (bullets, colliders, meshes) has nothing to update.
  const uint8_t bit = late ? kSkipsLateUpdate : kSkipsUpdate;
  const size_t count = _components.size();
  for (size_t i = 0; i < count; ++i) {
    if (_skipUpdates[i] & (bit | kIdle)) continue;
    Component* c = _components[i];
    if (!c) continue;
    if (late ? c->_noLateUpdate : c->_noUpdate) {
      _skipUpdates[i] |= bit;
      continue;
    }

    if (late)
      c->LateUpdate();
    else
      c->Update();
  }
}

void Runtime::SweepComponents() {
  // The frame walk skips holes cheaply; closing them rewrites every later component's index, so wait until
  // they make up a quarter of the list instead of paying that on every frame something is destroyed.
  if (_componentHoles == 0 || _componentHoles * 4 < _components.size()) return;
  size_t w = 0;
  for (size_t r = 0; r < _components.size(); ++r) {
    Component* c = _components[r];
    if (!c) continue;
    c->_indexInRuntime = w;
    _skipUpdates[w] = _skipUpdates[r];
    _components[w++] = c;
  }
  _components.resize(w);
  _skipUpdates.resize(w);
  _componentHoles = 0;
}

void Runtime::SweepScene(Scene& scene) {
  // As with the component list: closing holes rewrites every later object's index, so wait until they
  // make up a quarter of the scene (every walk of a scene skips them).
  if (scene._holes == 0 || scene._holes * 4 < scene._objects.size()) return;
  scene._holes = 0;
  size_t w = 0;
  for (size_t r = 0; r < scene._objects.size(); ++r) {
    if (!scene._objects[r]) continue;
    if (w != r) scene._objects[w] = std::move(scene._objects[r]);
    scene._objects[w]->_indexInScene = w;
    ++w;
  }
  scene._objects.resize(w);
}

void Runtime::EndOfFrame() {
  const double now = Time::timeAsDouble();
  _dueDestroys.clear();
  while (!_timedDestroy.empty() && now + 1e-9 >= _timedDestroy.front().due) {
    std::pop_heap(_timedDestroy.begin(), _timedDestroy.end(), DueLater{});
    _dueDestroys.push_back(std::move(_timedDestroy.back()));
    _timedDestroy.pop_back();
  }
  std::sort(_dueDestroys.begin(), _dueDestroys.end(),
            [](const TimedDestroy& a, const TimedDestroy& b) { return a.order < b.order; });
  for (const TimedDestroy& t : _dueDestroys)
    if (t.object) Destroy(*t.object);
  _dueDestroys.clear();
  // Destroys requested by OnDestroy hooks run in the same sweep.
  // The batches keep their room from frame to frame: a crowd ends hundreds of bullets a frame.
  while (!_pendingDestroy.empty() || !_pendingComponentDestroy.empty()) {
    _componentBatch.clear();
    _componentBatch.swap(_pendingComponentDestroy);
    for (auto& c : _componentBatch)
      if (c) DestroyComponentNow(*c);
    _componentBatch.clear();
    _objectBatch.clear();
    _objectBatch.swap(_pendingDestroy);
    for (auto& o : _objectBatch)
      if (o) DestroyNow(*o);
    _objectBatch.clear();
  }
  for (auto& s : _scenes) SweepScene(*s);
  SweepScene(*_templates);
  SweepComponents();
}

void Runtime::Frame(double dt) {
  if (_inFrame) {
    Log::Error("Runtime::Frame called from inside a frame");
    return;
  }
  _inFrame = true;
  // 1. Time, and work handed over by other threads. Under a full-screen cover the game stands still: its
  // time does not advance and none of its steps run; the outside world's callbacks still arrive.
  const bool covered = ScreenCover::up();
  const bool paused = !covered && GamePause::paused();
  Time::BeginFrame(dt, covered || paused);
  MainThread::Drain();
  Audio::Backend().Update(Time::deltaTime());
  if (isPlaying && covered) {
    ScreenCover::HandPointer(Input::BeginCoveredFrame());
  } else if (isPlaying && paused) {
    // Paused by the player: only the pages' controls take the pointer (the pause page resumes).
    Input::BeginFrame();
    UiEvents::Process();
  } else if (isPlaying) {
    // 2. Start.
    RunStarts();
    // 3. Fixed steps.
    _fixedAccumulator += Time::deltaTime();
    const double step = Time::fixedDeltaTime();
    Time::SetInFixedStep(true);
    while (_fixedAccumulator + 1e-9 >= step) {
      _physics->Step(static_cast<float>(step));
      _fixedAccumulator -= step;
    }
    Time::SetInFixedStep(false);
    // 4. Input: the pointer's edges, then presses on UI controls.
    Input::BeginFrame();
    UiEvents::Process();
    // 5. Update.
    RunUpdates(false);
    // 6. Routines and delayed calls, then background scene loads.
    _routines->Step();
    SceneManager::Advance();
    // 7. Tweens.
    _tweens->Advance(Time::deltaTime());
    // 8. LateUpdate.
    RunUpdates(true);
  }
  // 9. Render.
  if (renderHook) renderHook();
  // 10. End of frame.
  EndOfFrame();
  _inFrame = false;
}

// ---------------------------------------------------------------------------------------------------------

SceneObject& Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation, Transform* parent) {
  return Runtime::Get().Instantiate(original, position, rotation, parent);
}
SceneObject& Instantiate(const SceneObject& original, Transform* parent) {
  return Runtime::Get().Instantiate(original, parent);
}
void Destroy(SceneObject& object, float delaySeconds) { Runtime::Get().Destroy(object, delaySeconds); }
void Destroy(Component& component) { Runtime::Get().Destroy(component); }

}  // namespace eng
