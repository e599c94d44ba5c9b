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
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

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
  std::function<void(Component&, const Json&, LoadContext&)> read;
  std::function<Json(const Component&, const WriteContext&)> write;
  std::function<void(Component&, const Component&)> copy;
  std::function<void(Component&, const RefRemap&)> remap;
  // Numbers (and lists and vectors of them) may have a range; a value outside it refuses the load.
  bool hasRange = false;
  double rangeMin = 0.0;
  double rangeMax = 0.0;
  // Empty when the field's value lies in [lo, hi], else what is wrong. Null for fields that are not numbers.
  std::function<std::string(const Component&, double lo, double hi)> checkRange;
  // Types that an object or template this field refers to must carry (what the component will look up).
  std::vector<std::type_index> requiredComponents;
};

enum class OpArgKind { None, Int, Float, Bool, String };

struct OpInfo {
  std::string name;
  OpArgKind arg = OpArgKind::None;
  // `arg` is null for operations without an argument.
  std::function<void(Component&, const Json& arg)> call;
};

class ComponentType {
 public:
  ComponentType(std::string name, std::type_index type) : _name(std::move(name)), _typeIndex(type) {}

  const std::string& name() const { return _name; }
  std::type_index typeIndex() const { return _typeIndex; }
  bool isAbstract() const { return !_factory; }
  // A new component with construction defaults, or nullptr for an abstract type.
  std::unique_ptr<Component> Create() const { return _factory ? _factory() : nullptr; }
  const ComponentType* base() const { return _base; }
  bool IsA(const ComponentType& other) const;

  // Base fields first, then the type's own, in registration order. Kept between calls (every Instantiate
  // walks it for each component it copies) and made again when a field is registered after it.
  const std::vector<const FieldInfo*>& AllFields() const;
  const FieldInfo* FindField(std::string_view fieldName) const;
  const OpInfo* FindOperation(std::string_view opName) const;
  const std::vector<FieldInfo>& ownFields() const { return _fields; }
  const std::vector<OpInfo>& ownOperations() const { return _ops; }
  bool isRegistered() const { return _registered; }
  void SetFactory(std::function<std::unique_ptr<Component>()> factory) {
    if (!_factory) _factory = std::move(factory);
  }

 private:
  template <class T>
  friend class TypeBuilder;
  friend class ComponentRegistry;
  std::string _name;
  std::type_index _typeIndex;
  std::function<std::unique_ptr<Component>()> _factory;
  const ComponentType* _base = nullptr;
  std::vector<FieldInfo> _fields;
  std::vector<OpInfo> _ops;
  mutable std::vector<const FieldInfo*> _allFields;
  mutable const ComponentType* _allFieldsBase = nullptr;
  mutable size_t _allFieldsOwn = 0;
  bool _registered = false;  // registered by name (not only created lazily for a C++ type)
};

class ComponentRegistry {
 public:
  static const ComponentType* Find(std::string_view name);
  static std::vector<const ComponentType*> All();
  // The entry for a C++ type, created on first use.
  static ComponentType& ForType(std::type_index type, const char* fallbackName);
  static void Name(ComponentType& type, std::string name);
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

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& type) : _type(type) {}

  template <class M>
  TypeBuilder& Field(std::string fieldName, M T::*member, unsigned flags = FieldNone) {
    FieldInfo f;
    f.name = fieldName;
    f.typeName = FieldCodec<M>::TypeName();
    f.flags = flags;
    f.read = [member](Component& c, const Json& j, LoadContext& ctx) {
      FieldCodec<M>::Read(j, static_cast<T&>(c).*member, ctx);
    };
    f.write = [member](const Component& c, const WriteContext& ctx) {
      return FieldCodec<M>::Write(static_cast<const T&>(c).*member, ctx);
    };
    f.copy = [member](Component& dst, const Component& src) {
      static_cast<T&>(dst).*member = static_cast<const T&>(src).*member;
    };
    f.remap = [member](Component& c, const RefRemap& map) { FieldCodec<M>::Remap(static_cast<T&>(c).*member, map); };
    if constexpr (detail::RangeValues<M>::kSupported)
      f.checkRange = [member](const Component& c, double lo, double hi) {
        const std::vector<double> values = detail::RangeValues<M>::Of(static_cast<const T&>(c).*member);
        return detail::OutsideRange(values.data(), values.size(), lo, hi);
      };
    _type._fields.push_back(std::move(f));
    return *this;
  }

  // The range of the field registered last: a value outside [lo, hi] is refused at load with an error naming
  // the file, the object and the field.
  //   t.Field("pointToAdd", &NodesPath::pointToAdd).Range(1, 64)
  TypeBuilder& Range(double lo, double hi) {
    FieldInfo& f = _type._fields.back();
    if (!f.checkRange) {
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

  TypeBuilder& Op(std::string opName, void (T::*fn)()) {
    return AddOp(std::move(opName), OpArgKind::None, [fn](Component& c, const Json&) { (static_cast<T&>(c).*fn)(); });
  }
  TypeBuilder& Op(std::string opName, void (T::*fn)(int)) {
    return AddOp(std::move(opName), OpArgKind::Int,
                 [fn](Component& c, const Json& a) { (static_cast<T&>(c).*fn)(a.is_number() ? a.get<int>() : 0); });
  }
  TypeBuilder& Op(std::string opName, void (T::*fn)(float)) {
    return AddOp(std::move(opName), OpArgKind::Float, [fn](Component& c, const Json& a) {
      (static_cast<T&>(c).*fn)(a.is_number() ? a.get<float>() : 0.0f);
    });
  }
  TypeBuilder& Op(std::string opName, void (T::*fn)(bool)) {
    return AddOp(std::move(opName), OpArgKind::Bool,
                 [fn](Component& c, const Json& a) { (static_cast<T&>(c).*fn)(a.is_boolean() && a.get<bool>()); });
  }
  TypeBuilder& Op(std::string opName, void (T::*fn)(std::string)) {
    return AddOp(std::move(opName), OpArgKind::String, [fn](Component& c, const Json& a) {
      (static_cast<T&>(c).*fn)(a.is_string() ? a.get<std::string>() : std::string());
    });
  }
  // Any callable taking (T&) for operations whose C++ signature differs (const, return values).
  TypeBuilder& OpCall(std::string opName, std::function<void(T&)> fn) {
    return AddOp(std::move(opName), OpArgKind::None, [fn](Component& c, const Json&) { fn(static_cast<T&>(c)); });
  }

  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>);
    _type._base = &ComponentRegistry::ForType(typeid(B), typeid(B).name());
    return *this;
  }

 private:
  TypeBuilder& AddOp(std::string opName, OpArgKind kind, std::function<void(Component&, const Json&)> call) {
    _type._ops.push_back(OpInfo{std::move(opName), kind, std::move(call)});
    return *this;
  }
  ComponentType& _type;
};

template <class T>
const ComponentType& ComponentTypeOf() {
  static ComponentType& type = []() -> ComponentType& {
    ComponentType& t = ComponentRegistry::ForType(typeid(T), typeid(T).name());
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      t.SetFactory([] { return std::unique_ptr<Component>(new T()); });
    return t;
  }();
  return type;
}

namespace detail {
template <class T>
concept HasReflect = requires(TypeBuilder<T>& b) {
  T::Reflect(b);
};
}  // namespace detail

// Registers T under `name` from a static object in T's source file.
template <class T>
struct Registration {
  explicit Registration(const char* name) {
    ComponentType& type = ComponentRegistry::ForType(typeid(T), name);
    ComponentRegistry::Name(type, name);
    if constexpr (!std::is_abstract_v<T>) type.SetFactory([] { return std::unique_ptr<Component>(new T()); });
    if constexpr (detail::HasReflect<T>) {
      TypeBuilder<T> builder(type);
      T::Reflect(builder);
    }
  }
};

}  // namespace eng
