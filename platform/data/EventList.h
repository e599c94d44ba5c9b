#pragma once
// A designer-configured list of calls: each entry names a target object, a component type on it and one
// of that type's named operations, with an optional argument. UI controls and loaders run such lists.
//
//   "onClick": [{"target": "/Game/GameManager", "component": "GameManager", "op": "StartButton"}]
#include <string>
#include <vector>

#include "platform/data/FieldCodec.h"
#include "platform/scene/Ref.h"

namespace eng {

class SceneObject;

struct EventCall {
  Ref<SceneObject> target;
  std::string component;
  std::string op;
  Json arg;
  static void Reflect(RecordBuilder<EventCall>& r) {
    r.Field("target", &EventCall::target)
        .Field("component", &EventCall::component)
        .Field("op", &EventCall::op)
        .Field("arg", &EventCall::arg);
  }
};

class EventList {
 public:
  std::vector<EventCall> calls;
  // Runs every call in order. A call whose target is gone, or whose component or operation does not exist,
  // is skipped with an error line naming it.
  void Invoke() const;
  // Empty when every call names an existing component type and operation; otherwise the problems.
  std::vector<std::string> Check() const;
  bool empty() const { return calls.empty(); }
};

template <>
struct FieldCodec<EventList> {
  static std::string TypeName() { return "event list"; }
  static void Read(const Json& j, EventList& v, LoadContext& ctx) { FieldCodec<std::vector<EventCall>>::Read(j, v.calls, ctx); }
  static Json Write(const EventList& v, const WriteContext& ctx) {
    return FieldCodec<std::vector<EventCall>>::Write(v.calls, ctx);
  }
  static void Remap(EventList& v, const RefRemap& map) { FieldCodec<std::vector<EventCall>>::Remap(v.calls, map); }
};

}  // namespace eng
