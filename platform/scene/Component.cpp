/*
 * Carries out a component's side of its life with the runtime: enabling, routines, delayed calls
 * and named operations. Requests for routines and delayed calls go to the runtime's scheduler with
 * this component as the owner, while the flags kept here decide whether a start or an enable step
 * is allowed. The object and type pointers must be set before these are used.
 */
#include "platform/scene/Component.h"

#include "platform/core/Log.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/scene/Runtime.h"

namespace eng {

Transform& Component::transform() const { return _object->transform(); }
const std::string& Component::name() const { return _object->name; }

bool Component::isActiveAndEnabled() const { return _enabled && _object->activeInHierarchy() && _alive; }

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  if (Runtime* rt = Runtime::Current()) rt->NoteUpdatable(*this);
  // The flag is already stored by now, so a dormant, inactive or dead component just remembers the
  // setting and the runtime's enable or disable step is skipped.
  if (_object->isDormant() || !_alive || !_object->activeInHierarchy()) return;
  Runtime& rt = Runtime::Get();
  if (!rt.isPlaying) return;
  if (enabled)
    rt.EnableComponent(*this);
  else
    rt.DisableComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!_object->activeInHierarchy() || !_alive) {
    // An inactive object cannot run routines; the routine's first part already ran, stop it there.
    Log::Warning("StartRoutine on inactive object '" + _object->name + "' (" + _type->name() + ")");
    return {};
  }
  return Runtime::Get().routines().Start(*this, std::move(routine));
}

RoutineHandle Component::StartTimer(float seconds, TimerStep step) {
  if (!_object->activeInHierarchy() || !_alive) {
    Log::Warning("StartTimer on inactive object '" + _object->name + "' (" + _type->name() + ")");
    return {};
  }
  return Runtime::Get().routines().StartTimer(*this, seconds, step);
}

void Component::StopRoutine(RoutineHandle handle) { Runtime::Get().routines().Stop(handle); }
Component::~Component() {
  // Marks the shared life token dead, if one was made, so its holders can tell. Only a component
  // still listed by type has to leave that list, and only while there is a runtime.
  MarkDead();
  if (_typeSlot >= 0)
    if (Runtime* rt = Runtime::Current()) rt->Unlist(*this);
}

void Component::StopAllRoutines() { Runtime::Get().routines().StopAll(*this); }

void Component::Invoke(std::string_view operation, float delaySeconds) {
  Runtime::Get().routines().Invoke(*this, operation, delaySeconds);
}
void Component::CancelInvoke(std::string_view operation) { Runtime::Get().routines().CancelInvoke(*this, operation); }
void Component::CancelInvoke() { Runtime::Get().routines().CancelInvoke(*this, ""); }
bool Component::IsInvoking(std::string_view operation) const {
  return Runtime::Get().routines().IsInvoking(*this, operation);
}

bool Component::CallOperation(std::string_view operation) {
  // The name is looked up at call time, so a wrong one shows up only here, as a logged error and
  // false.
  const OpInfo* op = _type->FindOperation(operation);
  if (!op) {
    Log::Error(_type->name() + " on '" + _object->name + "' has no operation named '" + std::string(operation) + "'");
    return false;
  }
  op->call(*this, Json());
  return true;
}

}  // namespace eng
