#pragma once
// The persistent registry of named sounds. Each entry gets its own audio source on the surviving manager's
// object; every play varies volume and pitch a little. A second manager merges its new names into the first
// and removes itself.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/scene/Component.h"
#include "presentation/Sound.h"

class AudioManager : public eng::Component {
 public:
  static eng::Ref<AudioManager> instance;
  // Every registered sound by name, across every manager created.
  static std::unordered_map<std::string, Sound> listSound;

  std::string mixerGroup;
  std::vector<Sound> sounds;
  bool soundEnabled = true;

  // Plays this component's own entry by name, restarting its source.
  void Play(const std::string& sound);
  // Plays an entry as an overlapping one-shot.
  static void Play(const Sound* s);
  // Plays a registered sound by name (the write-only `play` property).
  static void SetPlay(const std::string& value);

  void Awake() override;
  static void Reflect(eng::TypeBuilder<AudioManager>& t);

 private:
  void Register();
  static void ApplyVariation(const Sound& s);
  void PlayOp(std::string sound) { Play(sound); }
  void SetPlayOp(std::string value) { SetPlay(value); }
};
