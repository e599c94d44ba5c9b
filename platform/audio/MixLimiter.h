#pragma once
// Keeps many overlapping sounds from clipping, whichever backend plays them. Two rules:
// - at most `maxVoicesPerClip` one-shots of one clip sound at once; a new one takes the place of the oldest
//   (a hundred guns firing together sound like a few, as they would, only denser);
// - a master gain keeps the sum of the live voices' peaks (each clip's peak times its gain) at or under
//   `ceiling`. It drops at once when a voice starts and climbs back over `releaseSeconds` as voices end, so
//   the mix can never go past full scale, even when every peak lines up.
// Times are seconds on the clock that Advance moves. Main thread only, like the backends.
#include <cstdint>
#include <vector>

namespace eng {

class AudioClip;

class MixLimiter {
 public:
  using VoiceId = uint64_t;
  static constexpr VoiceId kNoVoice = 0;

  int maxVoicesPerClip = 6;
  float ceiling = 0.95f;
  float releaseSeconds = 0.3f;

  // A one-shot of `clip` at `gain` (volume times group volume), lasting `seconds`. Returns its id and sets
  // `replaced` to the voice it takes the place of (kNoVoice when there was room); the caller stops that one.
  VoiceId StartOneShot(const AudioClip& clip, float gain, double seconds, VoiceId& replaced);
  // A source's own play: never capped (it restarts itself); `seconds` < 0 loops until stopped.
  VoiceId StartSource(const AudioClip& clip, float gain, double seconds);
  void Stop(VoiceId voice);
  void SetGain(VoiceId voice, float gain);
  // Moves the clock on: ended voices go, the master gain climbs towards what the rest allow.
  void Advance(float dt);

  // What every voice's gain is multiplied by now.
  float Master() const { return _master; }
  double Now() const { return _now; }
  int LiveVoices() const { return static_cast<int>(_voices.size()); }
  int LiveVoicesOf(const AudioClip& clip) const;

 private:
  struct Voice {
    VoiceId id;
    const AudioClip* clip;
    float peakGain;  // the clip's peak times the voice's gain
    double end;      // < 0: until stopped
    bool oneShot;
  };
  VoiceId Add(const AudioClip& clip, float gain, double seconds, bool oneShot);
  float Allowed() const;

  std::vector<Voice> _voices;  // oldest first
  VoiceId _lastId = kNoVoice;
  double _now = 0.0;
  float _master = 1.0f;
};

}  // namespace eng
