/*
 * Runs and checks designer event lists by looking each entry's type name up in the component
 * registry, which leads both to the component on the target object and to the operation called on
 * it.
 */
#include "platform/data/EventList.h"

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

namespace eng {

namespace {
std::string Describe(const EventCall& call) {
  return call.component + "." + call.op + " on " + (call.target ? call.target->Path() : std::string("<missing object>"));
}
}  // namespace

void EventList::Invoke() const {
  // Copy: a call may rebuild the list's owner.
  const std::vector<EventCall> snapshot = calls;
  for (const EventCall& call : snapshot) {
    if (!call.target) {
      Log::Error("event call " + call.component + "." + call.op + ": its target object is gone");
      continue;
    }
    const ComponentType* type = ComponentRegistry::Find(call.component);
    Component* c = type ? FindComponentOfType(*call.target, *type) : nullptr;
    const OpInfo* op = type ? type->FindOperation(call.op) : nullptr;
    // An unknown type leaves both pointers null, so this one test covers a missing type, component
    // or operation.
    if (!c || !op) {
      Log::Error("event call " + Describe(call) + ": no such component or operation");
      continue;
    }
    op->call(*c, call.arg);
  }
}

std::vector<std::string> EventList::Check() const {
  std::vector<std::string> problems;
  for (const EventCall& call : calls) {
    const ComponentType* type = ComponentRegistry::Find(call.component);
    if (!type) {
      problems.push_back("unknown component type '" + call.component + "'");
      continue;
    }
    if (!type->FindOperation(call.op)) {
      problems.push_back(call.component + " has no operation named '" + call.op + "'");
      continue;
    }
    // The component is looked for only when the target is set; an entry with an empty target adds
    // no problem here, while Invoke logs and skips it.
    if (call.target && !FindComponentOfType(*call.target, *type))
      problems.push_back(call.target->Path() + " has no " + call.component + " component");
  }
  return problems;
}

}  // namespace eng
