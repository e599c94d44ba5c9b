/*
 * Converts between JSON and typed C++ values through one template, FieldCodec, whose
 * specialisation is picked at compile time from the field's type. Lists and records call the
 * codecs of their elements, so nested types work to any depth. Read returns nothing: it reports
 * problems to the LoadContext, whose `field` text holds the path of the value being read.
 * References are handed to the context with a pointer to their slot and filled in through it, so a
 * value that has been read must stay at its address until they are resolved.
 */
#pragma once
// How each designer field type is read from JSON, written back, and remapped when a template is cloned.
// Supported: bool, int, float, double, std::string, Vec2, Vec3, Vec4, Quat (as Euler degrees), Color,
// Color32, enums (as numbers, or names when EnumNames is specialised), Ref<SceneObject>, Ref<Transform>,
// Ref<AnyComponent>, std::vector of any of these, and records (structs with a static Reflect(RecordBuilder&)).
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/data/JsonText.h"
#include "platform/data/LoadContext.h"
#include "platform/data/MemberSlot.h"
#include "platform/scene/Ref.h"

namespace eng {

using Json = nlohmann::json;
class Component;
class SceneObject;
class Transform;
class ComponentType;
template <class T>
const ComponentType& ComponentTypeOf();
const std::string& TypeNameOf(const ComponentType& type);
// Looks up a component of `type` on `object` (first match, derived types included).
Component* FindComponentOfType(SceneObject& object, const ComponentType& type);
template <class T>
T* FindComponentOn(SceneObject& object);  // defined in SceneObject.h
Transform* TransformOf(SceneObject& object);
SceneObject* OwnerOf(Component& component);
SceneObject* OwnerOf(Transform& transform);

// Left undefined on purpose of the lookup: a field whose type has no specialisation fails to
// compile. `Enable` is there for the specialisations that cover a whole family of types, such as
// numbers and enums.
template <class V, class Enable = void>
struct FieldCodec;

// Names for an enum's values, so designers can write "rocket" instead of 2.
template <class E>
struct EnumNames {
  // With no names, the enum is read and written as a number.
  static std::vector<std::pair<std::string, int>> Get() { return {}; }
};

namespace detail {
// Integers must fit the field's type (no silent wrap) and numbers the float range (no silent infinity).
bool NumberFits(const Json& j, bool integral, double lowest, double highest);
// On failure the error is reported and `out` keeps its value. An int field refuses 2.0, because
// the JSON library stores it as a float, while a float field accepts 2.
template <class V>
bool ReadNumber(const Json& j, V& out, LoadContext& ctx, const char* what) {
  if (!j.is_number() || (std::is_integral_v<V> && !j.is_number_integer())) {
    ctx.Error(std::string("expected ") + what + ", got " + JsonText::Excerpt(j));
    return false;
  }
  // The lower bound is lowest() and not min(), which for a float is the smallest positive value
  // and would refuse 0 and all negative numbers.
  if (!NumberFits(j, std::is_integral_v<V>, static_cast<double>(std::numeric_limits<V>::lowest()),
                  static_cast<double>(std::numeric_limits<V>::max()))) {
    ctx.Error(JsonText::Excerpt(j) + " does not fit " + (std::is_integral_v<V> ? "a 32-bit integer" : "a float"));
    return false;
  }
  out = j.get<V>();
  return true;
}
bool ReadFloats(const Json& j, float* out, int n, LoadContext& ctx);
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static std::string TypeName() { return "bool"; }
  static void Read(const Json& j, bool& v, LoadContext& ctx) {
    if (j.is_boolean())
      v = j.get<bool>();
    else
      ctx.Error("expected true or false, got " + JsonText::Excerpt(j));
  }
  static Json Write(const bool& v, const WriteContext&) { return v; }
  static void Remap(bool&, const RefRemap&) {}
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_arithmetic_v<V> && !std::is_same_v<V, bool>>> {
  static std::string TypeName() { return std::is_integral_v<V> ? "int" : "float"; }
  static void Read(const Json& j, V& v, LoadContext& ctx) {
    detail::ReadNumber(j, v, ctx, std::is_integral_v<V> ? "an integer" : "a number");
  }
  static Json Write(const V& v, const WriteContext&) { return v; }
  static void Remap(V&, const RefRemap&) {}
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static std::string TypeName() { return "enum"; }
  static void Read(const Json& j, E& v, LoadContext& ctx) {
    // A number is range-checked as an int and then cast; the names are not consulted.
    if (j.is_number_integer()) {
      int n = 0;
      if (detail::ReadNumber(j, n, ctx, "an enum value")) v = static_cast<E>(n);
      return;
    }
    if (j.is_string()) {
      for (auto& [n, value] : EnumNames<E>::Get())
        if (n == j.get<std::string>()) {
          v = static_cast<E>(value);
          return;
        }
    }
    // A string that matched no name ends up here, as does any other kind of value. With the names
    // "gun" and "rocket" the message begins "expected an enum value (gun, rocket), got".
    std::string names;
    for (auto& [n, value] : EnumNames<E>::Get()) names += (names.empty() ? "" : ", ") + n;
    ctx.Error("expected an enum value" + (names.empty() ? std::string() : " (" + names + ")") + ", got " +
              JsonText::Excerpt(j));
  }
  static Json Write(const E& v, const WriteContext&) {
    // If two names share a value, the first one listed is written. A value without a name is
    // written as its number, which Read accepts.
    for (auto& [n, value] : EnumNames<E>::Get())
      if (value == static_cast<int>(v)) return n;
    return static_cast<int>(v);
  }
  static void Remap(E&, const RefRemap&) {}
};

template <>
struct FieldCodec<std::string> {
  static std::string TypeName() { return "string"; }
  static void Read(const Json& j, std::string& v, LoadContext& ctx) {
    if (j.is_string())
      v = j.get<std::string>();
    else
      ctx.Error("expected a string, got " + JsonText::Excerpt(j));
  }
  static Json Write(const std::string& v, const WriteContext&) { return v; }
  static void Remap(std::string&, const RefRemap&) {}
};

template <>
struct FieldCodec<Vec2> {
  static std::string TypeName() { return "vec2"; }
  // ReadFloats fills consecutive floats from the address of x, so the vector's members must lie in
  // memory in the order x, y. The larger vectors below depend on the same layout.
  static void Read(const Json& j, Vec2& v, LoadContext& ctx) { detail::ReadFloats(j, &v.x, 2, ctx); }
  static Json Write(const Vec2& v, const WriteContext&) { return Json::array({v.x, v.y}); }
  static void Remap(Vec2&, const RefRemap&) {}
};
template <>
struct FieldCodec<Vec3> {
  static std::string TypeName() { return "vec3"; }
  static void Read(const Json& j, Vec3& v, LoadContext& ctx) { detail::ReadFloats(j, &v.x, 3, ctx); }
  static Json Write(const Vec3& v, const WriteContext&) { return Json::array({v.x, v.y, v.z}); }
  static void Remap(Vec3&, const RefRemap&) {}
};
template <>
struct FieldCodec<Vec4> {
  static std::string TypeName() { return "vec4"; }
  static void Read(const Json& j, Vec4& v, LoadContext& ctx) { detail::ReadFloats(j, &v.x, 4, ctx); }
  static Json Write(const Vec4& v, const WriteContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
  static void Remap(Vec4&, const RefRemap&) {}
};
template <>
struct FieldCodec<Quat> {
  static std::string TypeName() { return "rotation"; }
  static void Read(const Json& j, Quat& v, LoadContext& ctx) {
    // Read into a temporary so that a refused list leaves the rotation unchanged.
    Vec3 e(0.0f);
    if (detail::ReadFloats(j, &e.x, 3, ctx)) v = Euler(e);
  }
  static Json Write(const Quat& v, const WriteContext&) {
    const Vec3 e = ToEuler(v);
    return Json::array({e.x, e.y, e.z});
  }
  static void Remap(Quat&, const RefRemap&) {}
};

// Colours: "#RRGGBB", "#RRGGBBAA" or [r, g, b, a] with components 0..1.
template <>
struct FieldCodec<Color> {
  static std::string TypeName() { return "color"; }
  static void Read(const Json& j, Color& v, LoadContext& ctx);
  // The output is a hex string even when the colour was read from a list, so its channels are
  // reduced to what Color32 holds.
  static Json Write(const Color& v, const WriteContext&) { return ToHex(Color32::From(v)); }
  static void Remap(Color&, const RefRemap&) {}
};
template <>
struct FieldCodec<Color32> {
  static std::string TypeName() { return "color32"; }
  static void Read(const Json& j, Color32& v, LoadContext& ctx) {
    // Going through Color lets this type accept the list forms as well as hex strings.
    Color c;
    FieldCodec<Color>::Read(j, c, ctx);
    v = Color32::From(c);
    if (j.is_string()) ParseHexColor(j.get<std::string>(), v);  // exact bytes when written in hex
  }
  static Json Write(const Color32& v, const WriteContext&) { return ToHex(v); }
  static void Remap(Color32&, const RefRemap&) {}
};

// References. The field's C++ type says what the path must lead to.
template <class T>
struct FieldCodec<Ref<T>> {
  static std::string TypeName() {
    if constexpr (std::is_same_v<T, SceneObject>)
      return "object";
    else if constexpr (std::is_same_v<T, Transform>)
      return "transform";
    else
      return "component";
  }
  static void Read(const Json& j, Ref<T>& v, LoadContext& ctx) {
    // Null clears the reference at once; nothing is queued for it.
    if (j.is_null()) {
      v.Reset();
      return;
    }
    if (!j.is_string()) {
      ctx.Error("expected a reference path (\"/Object\", \"Child\", \"#Template\") or null, got " +
                JsonText::Excerpt(j));
      return;
    }
    // The callback keeps the raw address of the reference, so the field must not move or be
    // destroyed before the context calls it. It returns an empty string on success, otherwise text
    // saying what the target lacks.
    Ref<T>* slot = &v;
    ctx.AddReference(j.get<std::string>(), [slot](SceneObject& target) -> std::string {
      if constexpr (std::is_same_v<T, SceneObject>) {
        *slot = Ref<T>(&target);
      } else if constexpr (std::is_same_v<T, Transform>) {
        *slot = Ref<T>(TransformOf(target));
      } else {
        T* c = FindComponentOn<T>(target);
        if (!c) return "has no " + TypeNameOf(ComponentTypeOf<T>()) + " component";
        *slot = Ref<T>(c);
      }
      return {};
    });
  }
  // A transform or component is written as the path of the object that owns it. The field's C++
  // type tells Read what to look up there, so the file does not name it.
  static Json Write(const Ref<T>& v, const WriteContext& ctx) {
    if (!v) return nullptr;
    if constexpr (std::is_same_v<T, SceneObject>)
      return ctx.PathOf(v.Get());
    else
      return ctx.PathOf(OwnerOf(*v.Get()));
  }
  static void Remap(Ref<T>& v, const RefRemap& map) {
    if (!v) return;
    if constexpr (std::is_same_v<T, SceneObject>) {
      v = Ref<T>(map.Map(v.Get()));
    } else if constexpr (std::is_same_v<T, Transform>) {
      // Transforms are mapped through their owning object. The result is dereferenced, so the map
      // must return an object here.
      SceneObject* o = map.Map(OwnerOf(*v.Get()));
      v = Ref<T>(TransformOf(*o));
    } else {
      // The cast back to T is unchecked: the map must return a component that is a T, or null. T
      // must also be a complete type derived from Component where this is instantiated.
      v = Ref<T>(static_cast<T*>(map.Map(static_cast<Component*>(v.Get()))));
    }
  }
};

template <class V>
struct FieldCodec<std::vector<V>> {
  static std::string TypeName() { return "list of " + FieldCodec<V>::TypeName(); }
  static void Read(const Json& j, std::vector<V>& v, LoadContext& ctx) {
    if (!j.is_array()) {
      ctx.Error("expected a list, got " + JsonText::Excerpt(j));
      return;
    }
    // Sized once so that references still to resolve keep pointing at the right elements.
    v.clear();
    // After the clear, each element starts from its default value. A record in the list that omits
    // a field therefore gets the default, not what an earlier element held.
    v.resize(j.size());
    // Saved because each element extends the path for its own error messages. With the record
    // codec below, the label of the third entry in "guns" is reported as "guns[2].label".
    const std::string field = ctx.field;
    for (size_t i = 0; i < j.size(); ++i) {
      ctx.field = field + "[" + std::to_string(i) + "]";
      FieldCodec<V>::Read(j[i], v[i], ctx);
    }
    ctx.field = field;
  }
  static Json Write(const std::vector<V>& v, const WriteContext& ctx) {
    // Starting from an explicit array makes an empty list come out as [] and not null, which Read
    // would refuse.
    Json a = Json::array();
    for (const auto& e : v) a.push_back(FieldCodec<V>::Write(e, ctx));
    return a;
  }
  static void Remap(std::vector<V>& v, const RefRemap& map) {
    for (auto& e : v) FieldCodec<V>::Remap(e, map);
  }
};

// Records: small value structs with named fields, e.g. a gun slot's label and model.
template <class R>
class RecordBuilder {
 public:
  // One row of a record's field table. The member's type is hidden behind a MemberSlot and plain
  // function pointers, so fields of different types fit in one vector.
  struct Entry {
    std::string name;
    MemberSlot member;
    void (*read)(const MemberSlot&, R&, const Json&, LoadContext&) = nullptr;
    Json (*write)(const MemberSlot&, const R&, const WriteContext&) = nullptr;
    void (*remap)(const MemberSlot&, R&, const RefRemap&) = nullptr;
  };
  template <class M>
  RecordBuilder& Field(std::string name, M R::*member) {
    Entry e;
    e.name = std::move(name);
    e.member = MemberSlot::Of(member);
    // The slot no longer shows the member's type. These functions are instantiated with the same M
    // that was stored, which is what makes their As<M R::*>() match.
    e.read = &Access<M>::Read;
    e.write = &Access<M>::Write;
    e.remap = &Access<M>::Remap;
    entries.push_back(std::move(e));
    return *this;
  }
  std::vector<Entry> entries;

 private:
  template <class M>
  struct Access {
    static void Read(const MemberSlot& s, R& r, const Json& j, LoadContext& ctx) {
      FieldCodec<M>::Read(j, r.*s.As<M R::*>(), ctx);
    }
    static Json Write(const MemberSlot& s, const R& r, const WriteContext& ctx) {
      return FieldCodec<M>::Write(r.*s.As<M R::*>(), ctx);
    }
    static void Remap(const MemberSlot& s, R& r, const RefRemap& map) { FieldCodec<M>::Remap(r.*s.As<M R::*>(), map); }
  };
};

// Satisfied by a struct whose static Reflect accepts a RecordBuilder, such as EventCall.
template <class R>
concept IsRecord = requires(RecordBuilder<R>& b) {
  R::Reflect(b);
};

template <IsRecord R>
struct FieldCodec<R> {
  static const RecordBuilder<R>& Layout() {
    // The table is built on first use and then shared by all values of R, so Reflect runs once per
    // record type.
    static RecordBuilder<R> builder = [] {
      RecordBuilder<R> b;
      R::Reflect(b);
      return b;
    }();
    return builder;
  }
  static std::string TypeName() { return "record"; }
  static void Read(const Json& j, R& v, LoadContext& ctx) {
    if (!j.is_object()) {
      ctx.Error("expected an object, got " + JsonText::Excerpt(j));
      return;
    }
    const std::string field = ctx.field;
    // The loop follows the keys in the JSON, so a field that is left out keeps the value it had.
    // An unknown key is reported and the remaining keys are still read.
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool known = false;
      for (const auto& e : Layout().entries)
        if (e.name == it.key()) {
          known = true;
          ctx.field = field + "." + e.name;
          e.read(e.member, v, it.value(), ctx);
        }
      if (!known) {
        // The path may still name the previous key's field, so it is set back to the record before
        // reporting.
        ctx.field = field;
        ctx.Error("unknown field '" + it.key() + "'");
      }
    }
    ctx.field = field;
  }
  static Json Write(const R& v, const WriteContext& ctx) {
    Json o = Json::object();
    // Every registered field is written, defaults included. The JSON library sorts object keys, so
    // the output does not follow registration order.
    for (const auto& e : Layout().entries) o[e.name] = e.write(e.member, v, ctx);
    return o;
  }
  static void Remap(R& v, const RefRemap& map) {
    for (const auto& e : Layout().entries) e.remap(e.member, v, map);
  }
};

}  // namespace eng

namespace eng {
// Free-form JSON (an event argument, a designer's note).
template <>
struct FieldCodec<Json> {
  static std::string TypeName() { return "json"; }
  // The value is copied whole without checks. A path inside it stays plain text: it is neither
  // queued as a reference nor remapped when a template is cloned.
  static void Read(const Json& j, Json& v, LoadContext&) { v = j; }
  static Json Write(const Json& v, const WriteContext&) { return v; }
  static void Remap(Json&, const RefRemap&) {}
};
}  // namespace eng
