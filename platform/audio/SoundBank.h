#pragma once
// The game's sounds, synthesised at start-up so the game needs no sound files: short noise bursts, chirps and
// tones, each recognisably different, and a light music loop. Mono, 16-bit, 44.1 kHz; the same every run.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace eng {

class SoundBank {
 public:
  static constexpr int kSampleRate = 44100;

  // "shot", "hit", "agentLost", "recruit", "pickup", "win", "lose", "button", "enemyDown", and "music" (an
  // 8 s loop).
  static const std::vector<std::string>& Names();
  // The shared clip, made on first use; nullptr with a warning for a name not in Names().
  static std::shared_ptr<const AudioClip> Get(const std::string& name);
  // A fresh clip each call; nullptr for an unknown name.
  static std::shared_ptr<const AudioClip> Generate(const std::string& name);
};

}  // namespace eng
