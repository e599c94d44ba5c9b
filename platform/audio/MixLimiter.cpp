/*
 * Tracks live voices as peak, end time and kind, and derives one master gain from the sum of their
 * peaks. Starts and gain changes can only lower the master; Advance drops ended voices and is the
 * one place it rises. Voices hold plain clip pointers, so a clip must outlive its voices.
 */
#include "platform/audio/MixLimiter.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"

namespace eng {

float MixLimiter::Allowed() const {
  float sum = 0.0f;
  for (const Voice& v : _voices) sum += v.peakGain;
  // Three voices at 0.5 sum to 1.5 and allow 0.633. With no voices the division is skipped.
  return sum > ceiling ? ceiling / sum : 1.0f;
}

MixLimiter::VoiceId MixLimiter::Add(const AudioClip& clip, float gain, double seconds, bool oneShot) {
  // NaN fails to equal itself and counts as silence.
  const float g = (gain == gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f;
  _voices.push_back(Voice{++_lastId, &clip, clip.Peak() * g, seconds < 0.0 ? -1.0 : _now + seconds, oneShot});
  _master = std::min(_master, Allowed());  // at once: the new voice must not clip on its first sample
  return _lastId;
}

MixLimiter::VoiceId MixLimiter::StartOneShot(const AudioClip& clip, float gain, double seconds, VoiceId& replaced) {
  replaced = kNoVoice;
  if (maxVoicesPerClip > 0 && LiveVoicesOf(clip) >= maxVoicesPerClip) {
    // Must find one: the count above used the same test and was at least 1.
    auto oldest =
        std::find_if(_voices.begin(), _voices.end(), [&](const Voice& v) { return v.oneShot && v.clip == &clip; });
    replaced = oldest->id;
    _voices.erase(oldest);
  }
  return Add(clip, gain, seconds, true);
}

MixLimiter::VoiceId MixLimiter::StartSource(const AudioClip& clip, float gain, double seconds) {
  return Add(clip, gain, seconds, false);
}

void MixLimiter::Stop(VoiceId voice) {
  std::erase_if(_voices, [&](const Voice& v) { return v.id == voice; });
}

void MixLimiter::SetGain(VoiceId voice, float gain) {
  for (Voice& v : _voices)
    if (v.id == voice) v.peakGain = v.clip->Peak() * ((gain == gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f);
  _master = std::min(_master, Allowed());
}

void MixLimiter::Advance(float dt) {
  if (dt > 0.0f) _now += dt;
  std::erase_if(_voices, [&](const Voice& v) { return v.end >= 0.0 && v.end <= _now; });
  const float allowed = Allowed();
  // With a 0.3 s release, a 0.03 s step climbs by 0.1.
  const float climb = releaseSeconds > 0.0f ? std::max(0.0f, dt) / releaseSeconds : 1.0f;
  _master = std::min(allowed, _master + climb);
}

int MixLimiter::LiveVoicesOf(const AudioClip& clip) const {
  return static_cast<int>(
      std::count_if(_voices.begin(), _voices.end(), [&](const Voice& v) { return v.oneShot && v.clip == &clip; }));
}

}  // namespace eng
