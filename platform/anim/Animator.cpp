/*
 * Runs a data-driven state machine: named states with a length, timed events and entry behaviours,
 * joined by transitions that test named parameters. Each Update advances the time in the state,
 * fires the events that fell due, then takes at most one transition. Start, Play and transitions
 * all go through Enter, which resets the time and tells the behaviours. Events and behaviours can
 * run code that destroys the animator, changes its state or edits its data, so lists are copied
 * and a Ref and an entry counter are checked after such calls. OnValidate checks the same data
 * ahead of play.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/data/Validation.h"

namespace eng {

static Registration<Animator> registration("Animator");

// The operations named here can also be the target of an animation event, because CallReceivers
// searches all components of the object, the animator among them.
void Animator::Reflect(TypeBuilder<Animator>& t) {
  t.Field("parameters", &Animator::parameters)
      .Field("states", &Animator::states)
      .Field("transitions", &Animator::transitions)
      .Field("defaultState", &Animator::defaultState)
      .Op("SetTrigger", &Animator::SetTriggerOp)
      .Op("Play", &Animator::PlayOp);
}

namespace {

constexpr const char* kAny = "any";
// A behaviour that keeps sending the animator elsewhere on entry would otherwise never return.
constexpr int kMaxChainedEntries = 16;
// Guards a looping state far shorter than one frame against firing its events without end.
constexpr int kMaxEventsPerFrame = 256;

// The position in kNames is the kind, which FindValue casts to Animator::Kind, so this order, the
// one in KindName and the enum must agree; "bool" gives 2. An unknown type leaves kind as it was.
bool ParseKind(const std::string& type, int& kind) {
  static const char* kNames[] = {"int", "float", "bool", "trigger"};
  for (int i = 0; i < 4; ++i)
    if (type == kNames[i]) {
      kind = i;
      return true;
    }
  return false;
}

const char* KindName(int kind) {
  static const char* kNames[] = {"int", "float", "bool", "trigger"};
  return kNames[kind];
}

// Which parameter kinds each condition mode may test.
bool ModeFits(const std::string& mode, int kind, bool& knownMode) {
  // Tells OnValidate whether a false result means a misspelt mode or a known mode on the wrong
  // kind. The numbers are those of ParseKind, and the pairs must match what Holds accepts, or
  // valid data would be reported or a condition would never hold.
  knownMode = true;
  if (mode == "if") return kind == 2 || kind == 3;
  if (mode == "ifNot") return kind == 2;
  if (mode == "equals" || mode == "notEquals") return kind == 0;
  if (mode == "greater" || mode == "less") return kind == 0 || kind == 1;
  knownMode = false;
  return false;
}

// An integer such as 3 fits both an int and a float operation, 3.5 fits only a float one, and an
// operation without an argument needs null.
bool ArgFits(OpArgKind kind, const Json& arg) {
  switch (kind) {
    case OpArgKind::None: return arg.is_null();
    case OpArgKind::Int: return arg.is_number_integer();
    case OpArgKind::Float: return arg.is_number();
    case OpArgKind::Bool: return arg.is_boolean();
    case OpArgKind::String: return arg.is_string();
  }
  return false;
}

const char* ArgKindName(OpArgKind kind) {
  switch (kind) {
    case OpArgKind::None: return "no argument";
    case OpArgKind::Int: return "an integer";
    case OpArgKind::Float: return "a number";
    case OpArgKind::Bool: return "true or false";
    case OpArgKind::String: return "a string";
  }
  return "?";
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Parameters

void Animator::WarnOnce(const std::string& key, const std::string& text) const {
  // The key, not the text, decides what counts as a repeat. A missing parameter read each frame by
  // different calls therefore logs once, with the action that met it first.
  if (std::find(_warned.begin(), _warned.end(), key) != _warned.end()) return;
  _warned.push_back(key);
  Log::Warning("Animator on " + gameObject().Path() + ": " + text);
}

// Values are made on first use from the parameter's default and then kept, so later edits to the
// parameters list do not reach a value already made. If a name is listed twice, the first entry
// counts. The pointer is into _values, which can grow on the next lookup, so use it at once and do
// not hold it across another FindValue.
Animator::Value* Animator::FindValue(const std::string& name, const char* action) const {
  for (auto& v : _values)
    if (v.name == name) return &v;
  for (const auto& p : parameters) {
    if (p.name != name) continue;
    int kind = 0;
    if (!ParseKind(p.type, kind)) {
      WarnOnce("param:" + name, "parameter \"" + name + "\" has the unknown type \"" + p.type + "\" (" + action + ")");
      return nullptr;
    }
    Value v;
    v.name = name;
    v.kind = static_cast<Kind>(kind);
    // An int default is rounded, so 2.6 starts as 3. Only a bool takes its starting flag from the
    // default; a trigger starts unset whatever its default is.
    v.number = v.kind == Kind::Int ? std::round(p.defaultValue) : p.defaultValue;
    v.set = v.kind == Kind::Bool && p.defaultValue != 0.0f;
    _values.push_back(std::move(v));
    return &_values.back();
  }
  WarnOnce("param:" + name, "no parameter named \"" + name + "\" (" + action + ")");
  return nullptr;
}

Animator::Value* Animator::FindValue(const std::string& name, Kind kind, const char* action) const {
  Value* v = FindValue(name, action);
  if (!v) return nullptr;
  if (v->kind != kind) {
    WarnOnce("kind:" + name, "parameter \"" + name + "\" is " + KindName(static_cast<int>(v->kind)) + ", not " +
                                 KindName(static_cast<int>(kind)) + " (" + action + ")");
    return nullptr;
  }
  return v;
}

void Animator::SetInteger(const std::string& name, int value) {
  // The integer passes through a float, which holds whole numbers exactly up to 16777216 in size.
  if (Value* v = FindValue(name, Kind::Int, "SetInteger")) v->number = static_cast<float>(value);
}
int Animator::GetInteger(const std::string& name) const {
  const Value* v = FindValue(name, Kind::Int, "GetInteger");
  return v ? static_cast<int>(v->number) : 0;
}
void Animator::SetFloat(const std::string& name, float value) {
  if (Value* v = FindValue(name, Kind::Float, "SetFloat")) v->number = value;
}
float Animator::GetFloat(const std::string& name) const {
  const Value* v = FindValue(name, Kind::Float, "GetFloat");
  return v ? v->number : 0.0f;
}
void Animator::SetBool(const std::string& name, bool value) {
  if (Value* v = FindValue(name, Kind::Bool, "SetBool")) v->set = value;
}
bool Animator::GetBool(const std::string& name) const {
  // Looked up without a kind because a trigger may be read here too, which shows whether it is
  // still waiting to be used up. SetBool has no such allowance.
  const Value* v = FindValue(name, "GetBool");
  if (!v) return false;
  if (v->kind != Kind::Bool && v->kind != Kind::Trigger) {
    WarnOnce("kind:" + name, "parameter \"" + name + "\" is " + KindName(static_cast<int>(v->kind)) +
                                 ", not bool (GetBool)");
    return false;
  }
  return v->set;
}
void Animator::SetTrigger(const std::string& name) {
  if (Value* v = FindValue(name, Kind::Trigger, "SetTrigger")) v->set = true;
}
void Animator::ResetTrigger(const std::string& name) {
  if (Value* v = FindValue(name, Kind::Trigger, "ResetTrigger")) v->set = false;
}
bool Animator::HasParameter(const std::string& name) const {
  for (const auto& p : parameters)
    if (p.name == name) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------------------
// States

const AnimatorStateData* Animator::FindState(const std::string& name) const {
  for (const auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

const std::string& Animator::currentState() const {
  static const std::string kNone;
  return _hasState ? _state : kNone;
}

float Animator::timeInState() const { return static_cast<float>(_time); }

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const {
  AnimatorStateInfo info;
  info.name = currentState();
  const AnimatorStateData* s = _hasState ? FindState(_state) : nullptr;
  // Not wrapped for looping states: with a length of 2 seconds, 3 seconds in the state gives 1.5.
  // A length of 0 skips the division.
  if (s && s->length > 0.0f) info.normalizedTime = static_cast<float>(_time / s->length);
  return info;
}

void Animator::Play(const std::string& stateName) { Enter(stateName); }

void Animator::Enter(const std::string& stateName) {
  if (_entering > 0) {
    // Asked from a behaviour's OnStateEnter: the other behaviours of this entry are told first.
    _pendingPlay = stateName;
    // One request is remembered, so if several behaviours ask during the same entry, the last one
    // wins.
    _hasPendingPlay = true;
    return;
  }
  _restartPending = false;  // a state asked for by code wins over starting over
  Ref<Animator> self(this);
  std::string next = stateName;
  for (int hop = 0;; ++hop) {
    // By now sixteen states have been entered and a seventeenth is asked for. The animator stays
    // in the sixteenth, and the name in the log is the one refused.
    if (hop == kMaxChainedEntries) {
      Log::Error("Animator on " + gameObject().Path() + ": state behaviours keep changing the state (last \"" +
                 next + "\"); stopped");
      return;
    }
    const AnimatorStateData* state = FindState(next);
    if (!state) {
      // Returns before anything is changed, so an unknown name leaves the current state and its
      // time as they were.
      WarnOnce("state:" + next, "no state named \"" + next + "\"");
      return;
    }
    _state = next;
    _hasState = true;
    _time = 0.0;
    // Also counts entering the same state again, so FireEvents and Update notice a restart that
    // comparing state names would miss.
    ++_entries;
    // Copied: a behaviour may edit the controller's data.
    const std::vector<Ref<StateMachineBehaviour>> behaviours = state->behaviours;
    const AnimatorStateInfo info{next, 0.0f};
    ++_entering;
    for (const auto& b : behaviours) {
      if (!b || !b->enabled()) continue;
      b->OnStateEnter(*this, info, 0);
      if (!self) return;  // the behaviour destroyed the animator
    }
    --_entering;
    if (!_hasPendingPlay) return;
    _hasPendingPlay = false;
    next = std::move(_pendingPlay);
  }
}

void Animator::EnterDefaultState() {
  // Without a named default the first listed state is used; with no states at all the animator
  // stays idle.
  if (!defaultState.empty()) Enter(defaultState);
  else if (!states.empty()) Enter(states.front().name);
}

void Animator::Start() {
  if (_hasState) return;  // Play was called before the first frame
  EnterDefaultState();
}

void Animator::OnDisable() {
  // Also set while a restart is still pending, so parameters changed between the two disables go
  // back to their defaults as well.
  if (_hasState || _restartPending) _rewind = true;
}

void Animator::OnEnable() {
  // False on the first enable, so a state or parameter set by code before then is kept.
  if (!_rewind) return;
  _rewind = false;
  _values.clear();  // remade from the defaults on first use
  _hasState = false;
  _time = 0.0;
  // Entered on the next frame rather than here: the object's other components may not be enabled yet.
  _restartPending = true;
}

// ---------------------------------------------------------------------------------------------------------
// Frame

void Animator::CallReceivers(const AnimationEventData& event) {
  // Weak copies are taken first because an operation may add or destroy components; one destroyed
  // along the way is skipped by the null test below.
  std::vector<Ref<Component>> receivers;
  for (const auto& c : gameObject().components()) receivers.emplace_back(c.get());
  bool received = false;
  for (const auto& r : receivers) {
    if (!r) continue;
    const OpInfo* op = r->type().FindOperation(event.op);
    if (!op) continue;
    received = true;
    op->call(*r, event.arg);
  }
  // Touching the animator is fine here: with received still false no operation has run, so nothing
  // could have destroyed it.
  if (!received) WarnOnce("event:" + event.op, "animation event \"" + event.op + "\" has no receiver on this object");
}

// Takes the events by value, as a receiver may edit the states they came from. The span includes
// from and excludes to, so consecutive frames meet without a gap or a double: an event at 0 fires
// in the first frame that moves time, and a frame with zero delta fires nothing.
void Animator::FireEvents(std::vector<AnimationEventData> events, float length, bool loop, double from, double to) {
  struct Due {
    double at;
    size_t index;
  };
  std::vector<Due> due;
  for (size_t i = 0; i < events.size(); ++i) {
    const double t = events[i].time;
    if (loop && length > 0.0f) {
      // Occurrences t + k * length within [from, to).
      double k = std::max(0.0, std::floor((from - t) / length));
      // The starting k may lie one round early, which the test on at filters out. With t 0.2,
      // length 1 and a frame from 2.1 to 2.3, k starts at floor(1.9) = 1; 1.2 is skipped, 2.2 is
      // due, and 3.2 ends the loop.
      for (double at = t + k * length; at < to && static_cast<int>(due.size()) < kMaxEventsPerFrame;
           k += 1.0, at = t + k * length)
        if (at >= from) due.push_back({at, i});
    } else if (t >= from && t < to) {
      due.push_back({t, i});
    }
  }
  // Puts events in time order across loop rounds; being stable, it keeps the listed order for
  // events due at the same moment.
  std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });
  Ref<Animator> self(this);
  const unsigned entries = _entries;
  for (const Due& d : due) {
    CallReceivers(events[d.index]);
    if (!self || _entries != entries) return;  // destroyed, or an event changed the state
  }
}

// All conditions must hold, and an empty list holds, which is how a transition with only an exit
// time gets through. A missing parameter, a kind the mode cannot test or an unknown mode makes the
// whole transition fail.
bool Animator::Holds(const AnimatorTransition& t) const {
  for (const auto& c : t.conditions) {
    const Value* v = FindValue(c.parameter, "condition");
    if (!v) return false;
    bool ok = false;
    if (c.mode == "if") ok = (v->kind == Kind::Bool || v->kind == Kind::Trigger) && v->set;
    else if (c.mode == "ifNot") ok = v->kind == Kind::Bool && !v->set;
    else if (c.mode == "equals") ok = v->kind == Kind::Int && v->number == std::round(c.threshold);
    else if (c.mode == "notEquals") ok = v->kind == Kind::Int && v->number != std::round(c.threshold);
    else if (c.mode == "greater") ok = (v->kind == Kind::Int || v->kind == Kind::Float) && v->number > c.threshold;
    else if (c.mode == "less") ok = (v->kind == Kind::Int || v->kind == Kind::Float) && v->number < c.threshold;
    else WarnOnce("mode:" + c.mode, "unknown condition mode \"" + c.mode + "\"");
    if (!ok) return false;
  }
  return true;
}

void Animator::Take(const AnimatorTransition& t) {
  // Only triggers tested by the transition taken are used up; others stay set for later frames.
  // They are cleared before Enter, so a behaviour that sets the same trigger on entry does not
  // lose it.
  for (const auto& c : t.conditions)
    if (Value* v = FindValue(c.parameter, "condition"); v && v->kind == Kind::Trigger) v->set = false;
  Enter(t.to);
}

void Animator::Update() {
  if (_restartPending) {
    _restartPending = false;
    Ref<Animator> self(this);
    EnterDefaultState();
    if (!self) return;
  }
  if (!_hasState) return;
  const AnimatorStateData* state = FindState(_state);
  if (!state) return;
  const double from = _time;
  _time += Time::deltaTime();
  const float length = state->length;
  Ref<Animator> self(this);
  const unsigned entries = _entries;
  // The state pointer must not be used after this call, since an event may edit the states list;
  // that is why length was copied beforehand.
  FireEvents(state->events, length, state->loop, from, _time);
  if (!self || _entries != entries) return;

  // "any" transitions first, then the current state's; the first that holds wins.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < transitions.size(); ++i) {
      const AnimatorTransition& t = transitions[i];
      const bool fromAny = t.from == kAny;
      if (pass == 0 ? !fromAny : (fromAny || t.from != _state)) continue;
      // Without this, an "any" transition whose condition stays true would restart its own target
      // state every frame.
      if (fromAny && t.to == _state && !t.canTransitionToSelf) continue;
      if (fromAny && t.conditions.empty()) {
        WarnOnce("anyEmpty:" + std::to_string(i), "transition " + std::to_string(i) +
                                                      " from \"any\" has no condition; it is ignored");
        continue;
      }
      // The time is never wrapped, so in a looping state this holds from the end of the first
      // round onwards. The small margin accepts a sum of frame times that falls just short of the
      // length.
      if (t.hasExitTime && _time + 1e-6 < length) continue;
      if (!Holds(t)) continue;
      if (!FindState(t.to)) {
        WarnOnce("state:" + t.to, "no state named \"" + t.to + "\" (transition " + std::to_string(i) + ")");
        continue;
      }
      const AnimatorTransition taken = t;  // Enter may run code that edits the list
      Take(taken);
      // One transition per frame: the new state's own transitions wait for the next Update, and it
      // begins at time 0 with no time carried over.
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// Validation

void Animator::OnValidate(Validation& v) {
  // Holds every non-empty name, whereas kinds holds only parameters of a known type. The condition
  // check below needs both to tell a missing parameter from one whose type was already reported.
  std::set<std::string> paramNames;
  std::vector<std::pair<std::string, int>> kinds;
  for (size_t i = 0; i < parameters.size(); ++i) {
    const auto& p = parameters[i];
    const std::string where = "parameters[" + std::to_string(i) + "]";
    if (p.name.empty()) v.Error(where + ": a parameter needs a name");
    else if (!paramNames.insert(p.name).second) v.Error(where + ": parameter \"" + p.name + "\" is listed twice");
    int kind = 0;
    if (!ParseKind(p.type, kind)) {
      v.Error(where + " \"" + p.name + "\": unknown type \"" + p.type + "\" (int, float, bool or trigger)");
      continue;
    }
    kinds.emplace_back(p.name, kind);
  }
  auto kindOf = [&](const std::string& name) {
    for (auto& [n, k] : kinds)
      if (n == name) return k;
    return -1;
  };

  std::set<std::string> stateNames;
  for (size_t i = 0; i < states.size(); ++i) {
    const auto& s = states[i];
    const std::string where = "states[" + std::to_string(i) + "] \"" + s.name + "\"";
    if (s.name.empty()) v.Error("states[" + std::to_string(i) + "]: a state needs a name");
    else if (s.name == kAny) v.Error(where + ": \"any\" is reserved for transitions from every state");
    else if (!stateNames.insert(s.name).second) v.Error(where + ": state listed twice");
    // Written as a negated test so that a length that is not a number is reported too.
    if (!(s.length > 0.0f)) v.Error(where + ": length must be above 0 seconds");
    for (size_t b = 0; b < s.behaviours.size(); ++b)
      if (!s.behaviours[b]) v.Error(where + ": behaviours[" + std::to_string(b) + "] refers to nothing");
    for (size_t e = 0; e < s.events.size(); ++e) {
      const auto& ev = s.events[e];
      const std::string ew = where + ": events[" + std::to_string(e) + "]";
      if (ev.op.empty()) {
        v.Error(ew + ": an event needs an \"op\"");
        continue;
      }
      if (ev.time < 0.0f || ev.time > s.length)
        v.Error(ew + " \"" + ev.op + "\": time " + std::to_string(ev.time) + " is outside the state (0 to " +
                std::to_string(s.length) + " s)");
      bool received = false;
      for (const auto& c : gameObject().components()) {
        const OpInfo* op = c->type().FindOperation(ev.op);
        if (!op) continue;
        received = true;
        if (!ArgFits(op->arg, ev.arg))
          v.Error(ew + " \"" + ev.op + "\": " + c->type().name() + "." + ev.op + " takes " + ArgKindName(op->arg) +
                  ", got " + ev.arg.dump());
      }
      // Only a warning, unlike a wrong argument, which is an error.
      if (!received) v.Warning(ew + " \"" + ev.op + "\": no component on this object has that operation");
    }
  }
  if (!defaultState.empty() && !stateNames.count(defaultState))
    v.Error("defaultState: no state named \"" + defaultState + "\"");

  for (size_t i = 0; i < transitions.size(); ++i) {
    const auto& t = transitions[i];
    const std::string where = "transitions[" + std::to_string(i) + "] (" + t.from + " -> " + t.to + ")";
    if (t.from != kAny && !stateNames.count(t.from)) v.Error(where + ": unknown state \"" + t.from + "\"");
    if (!stateNames.count(t.to)) v.Error(where + ": unknown state \"" + t.to + "\"");
    // Update skips an "any" transition without conditions even if it has an exit time, so that
    // case always needs one. From a named state, an exit time alone is enough to hold it back.
    if (t.conditions.empty() && (t.from == kAny || !t.hasExitTime))
      v.Error(where + ": needs a condition" + std::string(t.from == kAny ? "" : " or an exit time") +
              ", or it is taken every frame");
    for (size_t c = 0; c < t.conditions.size(); ++c) {
      const auto& cond = t.conditions[c];
      const std::string cw = where + ": conditions[" + std::to_string(c) + "]";
      const int kind = kindOf(cond.parameter);
      if (kind < 0) {
        // A parameter that is listed but has an unknown type gets no second error here.
        if (!paramNames.count(cond.parameter)) v.Error(cw + ": unknown parameter \"" + cond.parameter + "\"");
        continue;
      }
      bool knownMode = false;
      const bool fits = ModeFits(cond.mode, kind, knownMode);
      if (!knownMode)
        v.Error(cw + ": unknown mode \"" + cond.mode + "\" (if, ifNot, equals, notEquals, greater, less)");
      else if (!fits)
        v.Error(cw + ": mode \"" + cond.mode + "\" cannot test the " + KindName(kind) + " parameter \"" +
                cond.parameter + "\"");
    }
  }
}

}  // namespace eng
