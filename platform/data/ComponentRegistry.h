#pragma once
// Every component type registers once, in its own source file, with its type name, its designer fields and
// its named operations. The same registration drives loading from JSON, cloning templates, validation, the
// debug inspector and the calls made by UI event lists, animation events and delayed calls.
//
//   // Crawd.cpp
//   static eng::Registration<Crawd> registration("Crawd");
//   void Crawd::Reflect(eng::TypeBuilder<Crawd>& t) {
//     t.Field("speed", &Crawd::speed).Field("_agent", &Crawd::_agent).Op("StartButton", &Crawd::StartButton);
//   }
//
// `Reflect` is a public static member so that it may name private fields.
#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/data/MemberSlot.h"

namespace eng {

using Json = nlohmann::json;

class Component;
class LoadContext;
class RefRemap;
class WriteContext;

enum FieldFlags : unsigned {
  FieldNone = 0,
  FieldReadOnly = 1,  // shown but not editable in the inspector; no effect at run time
};

struct FieldInfo {
  std::string name;
  std::string typeName;
  unsigned flags = FieldNone;
  // Numbers (and lists and vectors of them) may have a range; a value outside it refuses the load.
  bool hasRange = false;
  double rangeMin = 0.0;
  double rangeMax = 0.0;
  // Types that an object or template this field refers to must carry (what the component will look up).
  std::vector<std::type_index> requiredComponents;

  void read(Component& c, const Json& j, LoadContext& ctx) const { _read(_member, c, j, ctx); }
  Json write(const Component& c, const WriteContext& ctx) const { return _write(_member, c, ctx); }
  void copy(Component& dst, const Component& src) const { _copy(_member, dst, src); }
  void remap(Component& c, const RefRemap& map) const { _remap(_member, c, map); }
  bool isNumeric() const { return _checkRange != nullptr; }
  // Empty when the field's value lies in [lo, hi], else what is wrong. Only for numeric fields.
  std::string checkRange(const Component& c, double lo, double hi) const { return _checkRange(_member, c, lo, hi); }

 private:
  template <class T>
  friend class TypeBuilder;
  MemberSlot _member;
  void (*_read)(const MemberSlot&, Component&, const Json&, LoadContext&) = nullptr;
  Json (*_write)(const MemberSlot&, const Component&, const WriteContext&) = nullptr;
  void (*_copy)(const MemberSlot&, Component&, const Component&) = nullptr;
  void (*_remap)(const MemberSlot&, Component&, const RefRemap&) = nullptr;
  std::string (*_checkRange)(const MemberSlot&, const Component&, double, double) = nullptr;
};

enum class OpArgKind { None, Int, Float, Bool, String };

struct OpInfo {
  std::string name;
  OpArgKind arg = OpArgKind::None;
  // `arg` is null for operations without an argument.
  void call(Component& c, const Json& arg) const { _call(_target, c, arg); }

 private:
  template <class T>
  friend class TypeBuilder;
  MemberSlot _target;
  void (*_call)(const MemberSlot&, Component&, const Json&) = nullptr;
};

using ComponentFactory = std::unique_ptr<Component> (*)();

class ComponentType {
 public:
  ComponentType(std::string name, std::type_index type) : _name(std::move(name)), _typeIndex(type) {}

  const std::string& name() const { return _name; }
  std::type_index typeIndex() const { return _typeIndex; }
  bool isAbstract() const { return !_factory; }
  // A new component with construction defaults, or nullptr for an abstract type.
  std::unique_ptr<Component> Create() const { return _factory ? _factory() : nullptr; }
  const ComponentType* base() const {
    Reflect();
    return _base;
  }
  bool IsA(const ComponentType& other) const;

  // Base fields first, then the type's own, in registration order. Kept between calls (every Instantiate
  // walks it for each component it copies) and made again when a field is registered after it.
  const std::vector<const FieldInfo*>& AllFields() const;
  const FieldInfo* FindField(std::string_view fieldName) const;
  const OpInfo* FindOperation(std::string_view opName) const;
  const std::vector<FieldInfo>& ownFields() const {
    Reflect();
    return _fields;
  }
  const std::vector<OpInfo>& ownOperations() const {
    Reflect();
    return _ops;
  }
  bool isRegistered() const { return _registered; }
  void SetFactory(ComponentFactory factory) {
    if (!_factory) _factory = factory;
  }

 private:
  template <class T>
  friend class TypeBuilder;
  friend class ComponentRegistry;
  // A type's fields and operations are listed the first time anything asks for them, not before `main`:
  // the page's first frame needs only the few types of the loading scene.
  void Reflect() const;
  std::string _name;
  std::type_index _typeIndex;
  ComponentFactory _factory = nullptr;
  void (*_reflect)(ComponentType&) = nullptr;  // still to run
  const ComponentType* _base = nullptr;
  std::vector<FieldInfo> _fields;
  std::vector<OpInfo> _ops;
  mutable std::vector<const FieldInfo*> _allFields;
  mutable const ComponentType* _allFieldsBase = nullptr;
  mutable size_t _allFieldsOwn = 0;
  bool _registered = false;  // registered by name (not only created lazily for a C++ type)
};

// What a type's static registration object hands the registry. The registry takes it in on its first use,
// so a registration before `main` costs two pointer stores.
struct PendingRegistration {
  const char* name = nullptr;
  const std::type_info* type = nullptr;
  ComponentFactory factory = nullptr;
  void (*reflect)(ComponentType&) = nullptr;
  PendingRegistration* next = nullptr;
};

class ComponentRegistry {
 public:
  static const ComponentType* Find(std::string_view name);
  static std::vector<const ComponentType*> All();
  // The entry for a C++ type, created on first use.
  static ComponentType& ForType(std::type_index type, const char* fallbackName);
  static void Name(ComponentType& type, std::string name);
  // Queues a type's registration; `entry` must outlive the registry's first use (a static object does).
  static void Enlist(PendingRegistration& entry);
  // Gives a type what its registration holds (the registry's own use, when it takes registrations in).
  static void Adopt(ComponentType& type, const PendingRegistration& entry);
};

namespace detail {
// The first value outside [lo, hi], as text for an error message; empty when all are inside.
std::string OutsideRange(const double* values, size_t count, double lo, double hi);
void ReportRegistrationError(const std::string& message);

template <class M>
struct RangeValues {
  static constexpr bool kSupported = false;
};
template <class M>
requires(std::is_arithmetic_v<M> && !std::is_same_v<M, bool>) struct RangeValues<M> {
  static constexpr bool kSupported = true;
  static std::vector<double> Of(const M& v) { return {static_cast<double>(v)}; }
};
template <int N, class F, glm::qualifier Q>
struct RangeValues<glm::vec<N, F, Q>> {
  static constexpr bool kSupported = true;
  static std::vector<double> Of(const glm::vec<N, F, Q>& v) {
    std::vector<double> out;
    for (int i = 0; i < N; ++i) out.push_back(static_cast<double>(v[i]));
    return out;
  }
};
template <class E>
struct RangeValues<std::vector<E>> {
  static constexpr bool kSupported = RangeValues<E>::kSupported;
  static std::vector<double> Of(const std::vector<E>& list) {
    std::vector<double> out;
    if constexpr (RangeValues<E>::kSupported)
      for (const E& e : list)
        for (double d : RangeValues<E>::Of(e)) out.push_back(d);
    return out;
  }
};
}  // namespace detail

template <class T>
class TypeBuilder;

}  // namespace eng

#include "platform/data/FieldCodec.h"

namespace eng {

namespace detail {
// What a field of type M of a component T does, through the member pointer kept in a MemberSlot. One set
// of these plain functions per (T, M); the registry's tables point at them.
template <class T, class M>
struct FieldAccess {
  static M& Of(const MemberSlot& s, Component& c) { return static_cast<T&>(c).*s.As<M T::*>(); }
  static const M& Of(const MemberSlot& s, const Component& c) { return static_cast<const T&>(c).*s.As<M T::*>(); }
  static void Read(const MemberSlot& s, Component& c, const Json& j, LoadContext& ctx) {
    FieldCodec<M>::Read(j, Of(s, c), ctx);
  }
  static Json Write(const MemberSlot& s, const Component& c, const WriteContext& ctx) {
    return FieldCodec<M>::Write(Of(s, c), ctx);
  }
  static void Copy(const MemberSlot& s, Component& dst, const Component& src) { Of(s, dst) = Of(s, src); }
  static void Remap(const MemberSlot& s, Component& c, const RefRemap& map) { FieldCodec<M>::Remap(Of(s, c), map); }
  static std::string CheckRange(const MemberSlot& s, const Component& c, double lo, double hi) {
    const std::vector<double> values = RangeValues<M>::Of(Of(s, c));
    return OutsideRange(values.data(), values.size(), lo, hi);
  }
};

// A named operation's call, by the C++ signature of the member function it was registered with.
template <class T, class Fn>
struct OpAccess;
template <class T>
struct OpAccess<T, void (T::*)()> {
  static constexpr OpArgKind kArg = OpArgKind::None;
  static void Call(const MemberSlot& s, Component& c, const Json&) { (static_cast<T&>(c).*s.As<void (T::*)()>())(); }
};
template <class T>
struct OpAccess<T, void (T::*)(int)> {
  static constexpr OpArgKind kArg = OpArgKind::Int;
  static void Call(const MemberSlot& s, Component& c, const Json& a) {
    (static_cast<T&>(c).*s.As<void (T::*)(int)>())(a.is_number() ? a.get<int>() : 0);
  }
};
template <class T>
struct OpAccess<T, void (T::*)(float)> {
  static constexpr OpArgKind kArg = OpArgKind::Float;
  static void Call(const MemberSlot& s, Component& c, const Json& a) {
    (static_cast<T&>(c).*s.As<void (T::*)(float)>())(a.is_number() ? a.get<float>() : 0.0f);
  }
};
template <class T>
struct OpAccess<T, void (T::*)(bool)> {
  static constexpr OpArgKind kArg = OpArgKind::Bool;
  static void Call(const MemberSlot& s, Component& c, const Json& a) {
    (static_cast<T&>(c).*s.As<void (T::*)(bool)>())(a.is_boolean() && a.get<bool>());
  }
};
template <class T>
struct OpAccess<T, void (T::*)(std::string)> {
  static constexpr OpArgKind kArg = OpArgKind::String;
  static void Call(const MemberSlot& s, Component& c, const Json& a) {
    (static_cast<T&>(c).*s.As<void (T::*)(std::string)>())(a.is_string() ? a.get<std::string>() : std::string());
  }
};
template <class T>
struct OpAccess<T, void (*)(T&)> {
  static constexpr OpArgKind kArg = OpArgKind::None;
  static void Call(const MemberSlot& s, Component& c, const Json&) { s.As<void (*)(T&)>()(static_cast<T&>(c)); }
};
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& type) : _type(type) {}

  template <class M>
  TypeBuilder& Field(std::string fieldName, M T::*member, unsigned flags = FieldNone) {
    using Access = detail::FieldAccess<T, M>;
    FieldInfo f;
    f.name = std::move(fieldName);
    f.typeName = FieldCodec<M>::TypeName();
    f.flags = flags;
    f._member = MemberSlot::Of(member);
    f._read = &Access::Read;
    f._write = &Access::Write;
    f._copy = &Access::Copy;
    f._remap = &Access::Remap;
    if constexpr (detail::RangeValues<M>::kSupported) f._checkRange = &Access::CheckRange;
    _type._fields.push_back(std::move(f));
    return *this;
  }

  // The range of the field registered last: a value outside [lo, hi] is refused at load with an error naming
  // the file, the object and the field.
  //   t.Field("pointToAdd", &NodesPath::pointToAdd).Range(1, 64)
  TypeBuilder& Range(double lo, double hi) {
    FieldInfo& f = _type._fields.back();
    if (!f.isNumeric()) {
      detail::ReportRegistrationError(_type._name + "." + f.name + ": a range is only for numbers");
      return *this;
    }
    f.hasRange = true;
    f.rangeMin = lo;
    f.rangeMax = hi;
    return *this;
  }

  // The object (or template) that the field registered last refers to must carry a C: a template stripped of
  // what its users look up is refused at load instead of failing when it is first used.
  template <class C>
  TypeBuilder& Requires() {
    _type._fields.back().requiredComponents.push_back(typeid(C));
    return *this;
  }

  TypeBuilder& Op(std::string opName, void (T::*fn)()) { return AddOp(std::move(opName), fn); }
  TypeBuilder& Op(std::string opName, void (T::*fn)(int)) { return AddOp(std::move(opName), fn); }
  TypeBuilder& Op(std::string opName, void (T::*fn)(float)) { return AddOp(std::move(opName), fn); }
  TypeBuilder& Op(std::string opName, void (T::*fn)(bool)) { return AddOp(std::move(opName), fn); }
  TypeBuilder& Op(std::string opName, void (T::*fn)(std::string)) { return AddOp(std::move(opName), fn); }
  // A plain function (or a lambda without captures) taking (T&), for operations whose C++ signature
  // differs (const, return values).
  TypeBuilder& OpCall(std::string opName, void (*fn)(T&)) { return AddOp(std::move(opName), fn); }

  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>);
    _type._base = &ComponentRegistry::ForType(typeid(B), typeid(B).name());
    return *this;
  }

 private:
  template <class Fn>
  TypeBuilder& AddOp(std::string opName, Fn fn) {
    using Access = detail::OpAccess<T, Fn>;
    OpInfo op;
    op.name = std::move(opName);
    op.arg = Access::kArg;
    op._target = MemberSlot::Of(fn);
    op._call = &Access::Call;
    _type._ops.push_back(std::move(op));
    return *this;
  }
  ComponentType& _type;
};

namespace detail {
template <class T>
concept HasReflect = requires(TypeBuilder<T>& b) {
  T::Reflect(b);
};

template <class T>
std::unique_ptr<Component> Construct() {
  return std::unique_ptr<Component>(new T());
}
template <class T>
constexpr ComponentFactory FactoryOf() {
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
    return &Construct<T>;
  else
    return nullptr;
}

template <class T>
void ReflectType(ComponentType& type) {
  TypeBuilder<T> builder(type);
  T::Reflect(builder);
}
}  // namespace detail

template <class T>
const ComponentType& ComponentTypeOf() {
  static ComponentType& type = []() -> ComponentType& {
    ComponentType& t = ComponentRegistry::ForType(typeid(T), typeid(T).name());
    t.SetFactory(detail::FactoryOf<T>());
    return t;
  }();
  return type;
}

// Registers T under `name` from a static object in T's source file.
template <class T>
struct Registration {
  explicit Registration(const char* name) {
    _entry.name = name;
    _entry.type = &typeid(T);
    if constexpr (!std::is_abstract_v<T>) _entry.factory = &detail::Construct<T>;
    if constexpr (detail::HasReflect<T>) _entry.reflect = &detail::ReflectType<T>;
    ComponentRegistry::Enlist(_entry);
  }
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;

 private:
  PendingRegistration _entry;
};

}  // namespace eng
