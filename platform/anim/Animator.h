#pragma once
// Animation controller: named parameters (int, float, bool, trigger), states with transitions on those
// parameters, state behaviours told when their state is entered, and animation events that call named
// operations of the components on the animator's object at a time within a state. Poses are not animated
// here; the renderer may read the current state to pick a look.
#include <string>
#include <vector>

#include "platform/data/FieldCodec.h"
#include "platform/scene/Component.h"

namespace eng {

class Animator;

struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0.0f;
};

// Attached to states of a controller; lives as a component on the animator's object (or below it) so that
// every clone of a template has its own instance.
class StateMachineBehaviour : public Component {
 public:
  virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layerIndex*/) {}
};

struct AnimatorParameter {
  std::string name;
  std::string type = "trigger";  // "int", "float", "bool", "trigger"
  float defaultValue = 0.0f;
  static void Reflect(RecordBuilder<AnimatorParameter>& r) {
    r.Field("name", &AnimatorParameter::name).Field("type", &AnimatorParameter::type).Field("default", &AnimatorParameter::defaultValue);
  }
};

struct AnimationEventData {
  float time = 0.0f;  // seconds after entering the state
  std::string op;     // a named operation of a component on the animator's object
  Json arg;
  static void Reflect(RecordBuilder<AnimationEventData>& r) {
    r.Field("time", &AnimationEventData::time).Field("op", &AnimationEventData::op).Field("arg", &AnimationEventData::arg);
  }
};

struct AnimatorStateData {
  std::string name;
  float length = 1.0f;  // seconds; a state with an exit transition leaves after it
  bool loop = true;
  std::vector<Ref<StateMachineBehaviour>> behaviours;
  std::vector<AnimationEventData> events;
  static void Reflect(RecordBuilder<AnimatorStateData>& r) {
    r.Field("name", &AnimatorStateData::name)
        .Field("length", &AnimatorStateData::length)
        .Field("loop", &AnimatorStateData::loop)
        .Field("behaviours", &AnimatorStateData::behaviours)
        .Field("events", &AnimatorStateData::events);
  }
};

struct AnimatorCondition {
  std::string parameter;
  std::string mode = "if";  // "if", "ifNot", "equals", "notEquals", "greater", "less"
  float threshold = 0.0f;
  static void Reflect(RecordBuilder<AnimatorCondition>& r) {
    r.Field("parameter", &AnimatorCondition::parameter).Field("mode", &AnimatorCondition::mode).Field("threshold", &AnimatorCondition::threshold);
  }
};

struct AnimatorTransition {
  std::string from = "any";  // a state name, or "any"
  std::string to;
  bool hasExitTime = false;  // also wait for the state's length
  // Only for "any" transitions: whether they may restart the state they lead to. Off by default so that a
  // bool or int condition that keeps holding does not re-enter the state every frame.
  bool canTransitionToSelf = false;
  std::vector<AnimatorCondition> conditions;
  static void Reflect(RecordBuilder<AnimatorTransition>& r) {
    r.Field("from", &AnimatorTransition::from)
        .Field("to", &AnimatorTransition::to)
        .Field("hasExitTime", &AnimatorTransition::hasExitTime)
        .Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf)
        .Field("conditions", &AnimatorTransition::conditions);
  }
};

// Each frame (in Update): the state's time advances, the animation events it passed fire, then the first
// transition that holds is taken ("any" transitions before the current state's, each in list order). A taken
// transition consumes the triggers its conditions test; a trigger no transition tests stays set. Entering a
// state (the default one at Start, a transition, Play) tells every behaviour of that state.
//
// An animator whose object is deactivated and shown again starts over: its parameters go back to their
// defaults and it enters its default state again on its next frame, so a pop-up shown a second time plays
// the way it did the first time.
//
// Designer data is read as it stands at each use, so code may fill it in before or after AddComponent.
class Animator : public Component {
 public:
  // Designer data.
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorStateData> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;  // empty: the first state

  // Unknown names, or a value of the wrong kind, log one warning per animator and name and change nothing.
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;  // also reads whether a trigger is set
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool HasParameter(const std::string& name) const;
  // Enters a state now (its behaviours are told), even the current one.
  void Play(const std::string& stateName);
  const std::string& currentState() const;
  float timeInState() const;
  AnimatorStateInfo GetCurrentAnimatorStateInfo() const;

  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate(Validation& v) override;
  static void Reflect(TypeBuilder<Animator>& t);

 private:
  enum class Kind { Int, Float, Bool, Trigger };
  struct Value {
    std::string name;
    Kind kind = Kind::Trigger;
    float number = 0.0f;  // int and float values
    bool set = false;     // bool value or trigger waiting to be consumed
  };

  Value* FindValue(const std::string& name, const char* action) const;
  Value* FindValue(const std::string& name, Kind kind, const char* action) const;
  const AnimatorStateData* FindState(const std::string& name) const;
  bool Holds(const AnimatorTransition& t) const;
  void Take(const AnimatorTransition& t);
  void Enter(const std::string& stateName);
  void EnterDefaultState();
  void FireEvents(std::vector<AnimationEventData> events, float length, bool loop, double from, double to);
  void CallReceivers(const AnimationEventData& event);
  void WarnOnce(const std::string& key, const std::string& text) const;
  void PlayOp(std::string stateName) { Play(stateName); }
  void SetTriggerOp(std::string name) { SetTrigger(name); }

  mutable std::vector<Value> _values;  // made from `parameters` on first use of each name
  mutable std::vector<std::string> _warned;
  std::string _state;
  bool _hasState = false;
  bool _rewind = false;          // disabled after it had a state: the next enable starts over
  bool _restartPending = false;  // enabled again: enter the default state on the next frame
  double _time = 0.0;  // seconds in the current state; double so long idle loops keep their event times
  unsigned _entries = 0;  // counts state entries, so an event or behaviour that changes state is noticed
  int _entering = 0;      // behaviours are being told; a Play from one of them waits for the others
  std::string _pendingPlay;
  bool _hasPendingPlay = false;
};

}  // namespace eng
