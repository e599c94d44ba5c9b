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
  std::vector<AnimatorCondition> conditions;
  static void Reflect(RecordBuilder<AnimatorTransition>& r) {
    r.Field("from", &AnimatorTransition::from)
        .Field("to", &AnimatorTransition::to)
        .Field("hasExitTime", &AnimatorTransition::hasExitTime)
        .Field("conditions", &AnimatorTransition::conditions);
  }
};

class Animator : public Component {
 public:
  // Designer data.
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorStateData> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;

  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  // Enters a state now (its behaviours are told).
  void Play(const std::string& stateName);
  const std::string& currentState() const;
  float timeInState() const;

  void Start() override;
  void Update() override;
  void OnValidate(Validation& v) override;
  static void Reflect(TypeBuilder<Animator>& t);

 private:
  struct Value {
    float number = 0.0f;
    bool set = false;  // bool value or trigger waiting to be consumed
  };
  // ... implementation state
};

}  // namespace eng
