#pragma once
// A scene object: name, tag, active flag, one transform and an ordered list of owned components.
// Objects are created and destroyed through the Runtime (see Runtime.h), which also runs their hooks.
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Lifetime.h"
#include "platform/core/ObjectPool.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace eng {

class Component;
class ComponentType;
class Scene;
struct TagIndexList;

// An object's tag. Setting it keeps the runtime's index of tags up to date, so finds by tag never walk the
// scene; otherwise it reads as the string it holds.
class Tag {
 public:
  Tag& operator=(std::string_view value);
  Tag& operator=(const char* value) { return *this = std::string_view(value); }
  Tag& operator=(const std::string& value) { return *this = std::string_view(value); }
  Tag& operator=(const Tag& other) { return *this = std::string_view(other._value); }
  Tag(const Tag&) = delete;
  operator const std::string&() const { return _value; }
  const std::string& str() const { return _value; }
  bool operator==(std::string_view value) const { return _value == value; }
  friend std::string operator+(const std::string& a, const Tag& b) { return a + b._value; }
  friend std::string operator+(const Tag& a, const std::string& b) { return a._value + b; }
  friend std::ostream& operator<<(std::ostream& out, const Tag& t) { return out << t._value; }

 private:
  friend class SceneObject;
  explicit Tag(SceneObject& owner) : _owner(owner) {}
  SceneObject& _owner;
  std::string _value = "Untagged";
};

// On a cache line of its own, transform first: the physics step and every pose read take the parent link and
// the local pose from the object's first line.
class alignas(64) SceneObject {
  Transform _transform{*this};

 public:
  explicit SceneObject(std::string objectName);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  static void* operator new(std::size_t size, std::align_val_t align) {
    return ObjectPool::Allocate(size, static_cast<std::size_t>(align));
  }
  static void operator delete(void* block, std::size_t size, std::align_val_t align) noexcept {
    ObjectPool::Free(block, size, static_cast<std::size_t>(align));
  }

  std::string name;
  Tag tag{*this};

  Transform& transform() { return _transform; }
  const Transform& transform() const { return _transform; }
  const Lifetime& GetLifetime() const { return _life; }
  Ref<SceneObject> ref() { return Ref<SceneObject>(this); }

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }

  // A dormant object belongs to a template (or a scene still being loaded): it never receives hooks.
  bool isDormant() const { return _dormant; }
  bool isDestroyed() const { return !_life->alive; }
  bool isDestroyPending() const { return _destroyPending; }
  Scene* scene() const { return _scene; }
  uint64_t creationSerial() const { return _serial; }
  // "/Root/Child/Grandchild".
  std::string Path() const;

  // Components.
  template <class T>
  T& AddComponent();
  Component& AddComponent(const ComponentType& type);
  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // Self first, then descendants depth first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // Self first, then ancestors.
  template <class T>
  T* GetComponentInParent() const;

 private:
  friend class Runtime;
  friend class Transform;
  friend class Scene;
  friend class Tag;
  void OnParentChanged();
  Component& Attach(std::unique_ptr<Component> component, const ComponentType& type);
  template <class Fn>
  bool Visit(bool includeInactive, Fn& fn) const;

  Lifetime _life = MakeLifetime();
  std::vector<std::unique_ptr<Component>> _components;
  Scene* _scene = nullptr;
  uint64_t _serial = 0;
  size_t _indexInScene = 0;
  int32_t _tagSlot = -1;             // place in the runtime's list of its tag, -1 while not listed
  TagIndexList* _tagList = nullptr;  // that list, so leaving it looks nothing up
  bool _activeSelf = true;
  bool _activeInHierarchy = false;
  bool _awoken = false;
  bool _dormant = true;
  bool _destroyPending = false;
  bool _persistent = false;
};

}  // namespace eng

#include "platform/scene/Component.h"

namespace eng {

template <class T>
T& SceneObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>, "components derive from eng::Component");
  return static_cast<T&>(Attach(std::make_unique<T>(), ComponentTypeOf<T>()));
}

template <class T>
T* FindComponentOn(SceneObject& object) {
  return object.GetComponent<T>();
}

// A component of exactly the type asked for is told by its type id, which costs less than the cast that a
// derived type needs (a gun asks for its bullet's body twice a shot).
template <class T>
T* AsComponent(Component* c) {
  if constexpr (!std::is_abstract_v<T>)
    if (typeid(*c) == typeid(T)) return static_cast<T*>(c);
  return dynamic_cast<T*>(c);
}

template <class T>
T* SceneObject::GetComponent() const {
  for (const auto& c : _components)
    if (T* t = AsComponent<T>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : _components)
    if (T* t = AsComponent<T>(c.get())) out.push_back(t);
  return out;
}

template <class Fn>
bool SceneObject::Visit(bool includeInactive, Fn& fn) const {
  if (!includeInactive && !(_dormant ? _activeSelf : _activeInHierarchy)) return false;
  if (fn(*this)) return true;
  for (Transform* c : _transform.children())
    if (c->gameObject().Visit(includeInactive, fn)) return true;
  return false;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  auto fn = [&](const SceneObject& o) {
    found = o.GetComponent<T>();
    return found != nullptr;
  };
  Visit(includeInactive, fn);
  return found;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  auto fn = [&](const SceneObject& o) {
    for (T* t : o.GetComponents<T>()) out.push_back(t);
    return false;
  };
  Visit(includeInactive, fn);
  return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
  for (const Transform* t = &_transform; t; t = t->parent())
    if (T* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}

}  // namespace eng
