#pragma once
// On a state of the recruit's animation controller: from the second entry into the state on, shows the
// healing effect above the recruit and removes its outline highlight.
#include "platform/anim/Animator.h"

class HealAgent : public eng::StateMachineBehaviour {
 public:
  eng::Ref<eng::SceneObject> healFx;

  void OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo& state, int layerIndex) override;

  bool firstIteration() const { return _firstIteration; }

  static void Reflect(eng::TypeBuilder<HealAgent>& t);

 private:
  bool _firstIteration = false;
};
