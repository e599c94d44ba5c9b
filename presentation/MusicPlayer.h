#pragma once
// The game's music: one looping clip through the mixer group "music". It plays while the player's "MusicOn"
// setting is on (1, or absent) and stops the moment it is 0, from wherever it is set; turned on again, the
// loop starts over. The loop is made a moment after start-up, so the first frame is not held up by it.
#include <string>

#include "platform/scene/Component.h"

namespace eng {
class AudioSource;
}

class MusicPlayer : public eng::Component {
 public:
  static constexpr const char* kMusicOnKey = "MusicOn";

  std::string clip = "music";
  float volume = 0.35f;
  std::string mixerGroup = "music";
  float startDelay = 0.5f;  // seconds of real time after start-up

  bool isPlaying() const;
  // Whether the player wants music now.
  static bool MusicOn();

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnValidate(eng::Validation& v) override;
  static void Reflect(eng::TypeBuilder<MusicPlayer>& t);

 private:
  eng::Ref<eng::AudioSource> _source;
  double _awakeAt = 0.0;
};
