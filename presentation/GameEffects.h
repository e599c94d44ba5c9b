#pragma once
// The effects of game events that no template of the game carries: an enemy's fall where it dropped, the body
// of a lost agent falling where it stood (the agent itself leaves the crowd at once; the body is only a figure,
// with no collider, that removes itself), a burst over the crowd when it picks up a gun, confetti over the
// crowd on a win. It also steps the effect particles
// once a frame (so they stand still with game time, under an ad or a pause) and clears them on every reset,
// so nothing of one level shows on the next start page; the bodies still falling go on a reset too.
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace eng {
class AudioSource;
}

class GameEffects : public eng::Component {
 public:
  eng::Ref<eng::SceneObject> enemyFall;  // templates, each removing itself (a ParticleBurst); unset: none
  eng::Ref<eng::SceneObject> pickup;
  eng::Ref<eng::SceneObject> confetti;
  eng::Ref<eng::SceneObject> agentFall;  // a lost agent's body, facing the way the crowd runs
  float confettiHeight = 4.0f;           // above the crowd's middle

  std::string mixerGroup = "sfx";  // of the effects' sounds

  // The middle of the crowd's live agents; false when there are none.
  static bool CrowdCentre(eng::Vec3& centre);
  // An effect's sound, once, overlapping the others, at `volume` with a little spread of pitch. Its spread
  // comes from the particles' generator, not the game's, so a seeded level plays the same with or without
  // sound; silent when no GameEffects is in the scene.
  static void PlaySound(const std::string& clip, float volume);

  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  // Nothing would step the particles any more: they go with the effects.
  void OnDestroy() override;
  static void Reflect(eng::TypeBuilder<GameEffects>& t);

 private:
  void Play(const eng::Ref<eng::SceneObject>& effect, const eng::Vec3& where);
  void DropBody(const eng::Vec3& where);
  void ClearBodies();
  static eng::Ref<GameEffects> _live;
  eng::Ref<eng::AudioSource> _voice;
  std::vector<eng::Ref<eng::SceneObject>> _bodies;  // the ones still falling (or already gone)
  bool _wasWon = false;
  bool _couldPickUp = true;
};
