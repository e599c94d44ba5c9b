#include "platform/data/ComponentRegistry.h"

#include <cstdio>
#include <map>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace eng {
namespace {
struct RegistryState {
  std::unordered_map<std::type_index, std::unique_ptr<ComponentType>> byType;
  std::map<std::string, ComponentType*, std::less<>> byName;
};

// Registrations not taken in yet, in the order they were made. Plain pointers, set before any constructor
// runs, so a registration made before the registry's own static state exists is kept.
PendingRegistration* g_pending = nullptr;
PendingRegistration** g_pendingTail = &g_pending;

ComponentType& TypeEntry(RegistryState& r, std::type_index type, const char* fallbackName) {
  auto& slot = r.byType[type];
  if (!slot) slot = std::make_unique<ComponentType>(fallbackName, type);
  return *slot;
}

void TakePending(RegistryState& r);

RegistryState& R() {
  static RegistryState r;
  if (g_pending) TakePending(r);
  return r;
}
}  // namespace

void ComponentRegistry::Enlist(PendingRegistration& entry) {
  entry.next = nullptr;
  *g_pendingTail = &entry;
  g_pendingTail = &entry.next;
}

namespace {
void TakePending(RegistryState& r) {
  PendingRegistration* list = g_pending;
  g_pending = nullptr;
  g_pendingTail = &g_pending;
  for (PendingRegistration* e = list; e; e = e->next) {
    ComponentType& type = TypeEntry(r, std::type_index(*e->type), e->name);
    ComponentRegistry::Name(type, e->name);
    ComponentRegistry::Adopt(type, *e);
  }
}
}  // namespace

void ComponentRegistry::Adopt(ComponentType& type, const PendingRegistration& entry) {
  if (entry.factory) type.SetFactory(entry.factory);
  // A second registration of one C++ type keeps the first one's fields.
  if (entry.reflect && !type._reflect && type._fields.empty() && type._ops.empty()) type._reflect = entry.reflect;
}

void ComponentType::Reflect() const {
  if (!_reflect) return;
  // Cleared first: a type whose registration looks itself up (a field referring to its own type) must not
  // list its fields twice.
  auto* self = const_cast<ComponentType*>(this);
  void (*reflect)(ComponentType&) = self->_reflect;
  self->_reflect = nullptr;
  reflect(*self);
}

bool ComponentType::IsA(const ComponentType& other) const {
  for (const ComponentType* t = this; t; t = t->base())
    if (t == &other) return true;
  return false;
}

const std::vector<const FieldInfo*>& ComponentType::AllFields() const {
  Reflect();
  // Fields are added only while types register; a count that changed (here or in a base) means the list,
  // and the addresses in it, are stale.
  const std::vector<const FieldInfo*>* inherited = _base ? &_base->AllFields() : nullptr;
  const size_t inheritedCount = inherited ? inherited->size() : 0;
  const bool stale = _allFieldsBase != _base || _allFieldsOwn != _fields.size() ||
                     _allFields.size() != inheritedCount + _fields.size() ||
                     (inheritedCount > 0 && _allFields.front() != inherited->front()) ||
                     (!_fields.empty() && _allFields.back() != &_fields.back());
  if (stale) {
    _allFields.clear();
    if (inherited) _allFields = *inherited;
    for (const auto& f : _fields) _allFields.push_back(&f);
    _allFieldsBase = _base;
    _allFieldsOwn = _fields.size();
  }
  return _allFields;
}

const FieldInfo* ComponentType::FindField(std::string_view fieldName) const {
  Reflect();
  for (const auto& f : _fields)
    if (f.name == fieldName) return &f;
  return _base ? _base->FindField(fieldName) : nullptr;
}

const OpInfo* ComponentType::FindOperation(std::string_view opName) const {
  Reflect();
  for (const auto& o : _ops)
    if (o.name == opName) return &o;
  return _base ? _base->FindOperation(opName) : nullptr;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
  auto& byName = R().byName;
  auto it = byName.find(name);
  return it == byName.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> ComponentRegistry::All() {
  std::vector<const ComponentType*> out;
  for (auto& [name, t] : R().byName) out.push_back(t);
  return out;
}

ComponentType& ComponentRegistry::ForType(std::type_index type, const char* fallbackName) {
  return TypeEntry(R(), type, fallbackName);
}

void ComponentRegistry::Name(ComponentType& type, std::string name) {
  auto& byName = R().byName;
  auto it = byName.find(name);
  if (it != byName.end() && it->second != &type) {
    Log::Error("component type name '" + name + "' is registered twice");
    return;
  }
  type._name = name;
  type._registered = true;
  byName[std::move(name)] = &type;
}

namespace detail {
std::string OutsideRange(const double* values, size_t count, double lo, double hi) {
  for (size_t i = 0; i < count; ++i) {
    if (values[i] >= lo && values[i] <= hi) continue;
    char text[160];
    std::snprintf(text, sizeof text, "%.9g is outside the range %.9g to %.9g", values[i], lo, hi);
    return text;
  }
  return {};
}

void ReportRegistrationError(const std::string& message) { Log::Error("component registration: " + message); }
}  // namespace detail

const std::string& TypeNameOf(const ComponentType& type) { return type.name(); }

Component* FindComponentOfType(SceneObject& object, const ComponentType& type) {
  for (const auto& c : object.components())
    if (c->type().IsA(type)) return c.get();
  // Types known only by their C++ class (no registration of their own) are matched by class.
  for (const auto& c : object.components())
    if (std::type_index(typeid(*c)) == type.typeIndex()) return c.get();
  return nullptr;
}

Transform* TransformOf(SceneObject& object) { return &object.transform(); }
SceneObject* OwnerOf(Component& component) { return &component.gameObject(); }
SceneObject* OwnerOf(Transform& transform) { return &transform.gameObject(); }

}  // namespace eng
