#pragma once
// The player's settings page, opened from the start page and the pause page: sound, music, vibration,
// steering sensitivity, reduced motion and the colour-blind-safe palette. Each control changes its setting
// in the settings store at once (see PlayerSettings) and its label says what is in force. The page covers the
// page it was opened from, which shows again when it closes.
//
// The component lives on an object that stays active, so the sound settings reach the mixer from the start.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/UiElements.h"

class SettingsPage : public eng::Component {
 public:
  eng::Ref<eng::SceneObject> page;
  // The pages it may be opened from: whichever of them shows is hidden while the settings page is open.
  std::vector<eng::Ref<eng::SceneObject>> opensOver;
  eng::Ref<eng::Text> soundLabel;
  eng::Ref<eng::Text> musicLabel;
  eng::Ref<eng::Text> vibrationLabel;
  eng::Ref<eng::Text> steeringLabel;
  eng::Ref<eng::Text> motionLabel;
  eng::Ref<eng::Text> paletteLabel;
  int steeringStep = 25;  // percent per press

  bool isOpen() const;
  void Open();
  void Close();
  void ToggleSound();
  void ToggleMusic();
  void ToggleVibration();
  void SteerLess();
  void SteerMore();
  void ToggleReducedMotion();
  void TogglePalette();

  void Awake() override;
  void Update() override;
  void OnValidate(eng::Validation& v) override;
  static void Reflect(eng::TypeBuilder<SettingsPage>& t);

 private:
  // A mixer group the sound settings silence. Turned on again, it is heard at the volume it had when it was
  // silenced, not at full volume.
  struct Mute {
    const char* group;
    bool muted = false;
    float kept = 1.0f;        // the group's volume before it was silenced
    uint64_t generation = 0;  // of the audio backend it was silenced on
  };

  // The settings in force, to the mixer and the labels.
  void Apply();
  // Sound and music on or off at the mixer, on the backend now in use.
  void ApplyMixer();
  static void Hear(Mute& mute, bool on);
  static void Flip(const char* key);

  std::vector<eng::Ref<eng::SceneObject>> _covered;
  Mute _sfx{"sfx"};  // every sound but the music
  Mute _music{"music"};
};
