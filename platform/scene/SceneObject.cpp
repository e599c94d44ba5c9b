/*
 * Keeps an object's tag, activity, parent and components in step with the Runtime. A listed object
 * leaves the runtime's tag list and re-enters it when its tag changes. Activity and parent changes
 * go to the runtime's hierarchy handler unless the object is dormant or destroyed. Both ways of
 * adding a component end in Attach, which takes ownership and may wake it on the spot.
 */
#include "platform/scene/SceneObject.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"

namespace eng {

[[noreturn]] void DeadHandleAccess(const char* what) {
  Log::Error(std::string("dereferenced a handle to ") + what +
             "; test the handle (if (ref)) before using a target that may be gone");
  std::fflush(stderr);
  std::abort();
}

SceneObject::SceneObject(std::string objectName) : name(std::move(objectName)) {}

SceneObject::~SceneObject() {
  _life->alive = false;
  if (_tagSlot >= 0)
    if (Runtime* rt = Runtime::Current()) rt->Unlist(*this);
}

Tag& Tag::operator=(std::string_view value) {
  if (_value == value) return *this;
  // An unlisted object only stores the string. A listed one must leave under its old tag and
  // return under the new, so the value changes between the two calls.
  Runtime* rt = _owner._tagSlot >= 0 ? Runtime::Current() : nullptr;
  if (rt) rt->Unlist(_owner);
  _value = std::string(value);
  if (rt) rt->List(_owner);
  return *this;
}

std::string SceneObject::Path() const {
  std::string p = "/" + name;
  for (const Transform* t = _transform.parent(); t; t = t->parent()) p = "/" + t->gameObject().name + p;
  return p;
}

void SceneObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  if (_dormant || isDestroyed()) return;
  Runtime::Get().OnHierarchyActiveChanged(*this);
}

void SceneObject::OnParentChanged() {
  if (_dormant || isDestroyed()) return;
  Runtime::Get().OnHierarchyActiveChanged(*this);
}

Component& SceneObject::AddComponent(const ComponentType& type) {
  std::unique_ptr<Component> c = type.Create();
  if (!c) {
    Log::Error("AddComponent: " + type.name() + " is abstract and cannot be added to '" + name + "'");
    std::abort();
  }
  return Attach(std::move(c), type);
}

Component& SceneObject::Attach(std::unique_ptr<Component> component, const ComponentType& type) {
  Component& c = *component;
  c._object = this;
  c._type = &type;
  _components.push_back(std::move(component));
  if (Runtime* rt = Runtime::Current()) {
    rt->Register(c);
    if (!_dormant && _activeInHierarchy && rt->isPlaying) {
      c._awoken = true;
      c.Awake();
      // Awake may have disabled the component or deactivated the object, so the state is read
      // again before enabling.
      if (c._enabled && _activeInHierarchy && !isDestroyed()) rt->EnableComponent(c);
    }
  }
  return c;
}

}  // namespace eng
