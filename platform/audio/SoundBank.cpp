/*
 * Synthesizes the sound effects and a music loop from sine glides and filtered noise. A maker
 * allocates a silent buffer of fixed length and layers notes into it by addition, without regard
 * to the total level. Generate then scales the result to a common peak and converts it to 16-bit
 * mono. Get is the cached way in: it hands out one shared clip per name, which matters because the
 * limiter and the OpenAL buffers tell clips apart by address.
 */
#include "platform/audio/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

#include "platform/core/Log.h"

namespace eng {
namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kRate = static_cast<float>(SoundBank::kSampleRate);

// Own noise source: the game's random stream must not move because a sound was made.
class Noise {
 public:
  // A state of 0 would stay 0 through the shifts and xors, so it is replaced.
  explicit Noise(uint32_t seed) : _state(seed ? seed : 1u) {}
  float Next() {
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    // Maps the 32-bit state to about -1..1: a state of 2147483648 gives 0.
    return static_cast<float>(_state) / 2147483648.0f - 1.0f;
  }

 private:
  uint32_t _state;
};

using Buffer = std::vector<float>;

Buffer Silence(float seconds) { return Buffer(static_cast<size_t>(seconds * kRate), 0.0f); }

// A sine whose frequency glides exponentially from f0 to f1, added at `start` seconds.
void AddGlide(Buffer& b, float start, float seconds, float f0, float f1, float amp, float decay, int harmonics = 1) {
  const size_t first = static_cast<size_t>(start * kRate);
  const size_t count = static_cast<size_t>(seconds * kRate);
  float phase = 0.0f;
  // Whatever would run past the buffer is dropped, so a note cannot lengthen the sound.
  for (size_t i = 0; i < count && first + i < b.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // Equal ratios in equal times: from 720 to 170 Hz the midpoint is about 350, not 445. Equal
    // ends give a steady note; neither may be 0.
    const float f = f0 * std::pow(f1 / f0, t / seconds);
    // The phase is summed step by step, so the wave stays continuous while its frequency moves.
    phase += kTwoPi * f / kRate;
    if (phase > kTwoPi) phase -= kTwoPi;
    float v = 0.0f;
    // Overtones weaken as 1/h, so more of them sound brighter, not just louder.
    for (int h = 1; h <= harmonics; ++h) v += std::sin(phase * static_cast<float>(h)) / static_cast<float>(h);
    // A 4 ms rise here and a 10 ms fade at the end avoid clicks where the note meets silence.
    const float attack = std::min(1.0f, t / 0.004f);
    // `decay` is the time to fall to about 37%; 0 holds the note level until the fade.
    const float env = decay > 0.0f ? std::exp(-t / decay) : 1.0f;
    const float tail = std::min(1.0f, (seconds - t) / 0.01f);
    b[first + i] += amp * v * attack * env * tail;
  }
}

// Low-passed noise with an exponential decay.
void AddNoise(Buffer& b, float start, float seconds, float amp, float decay, float smoothing, uint32_t seed) {
  Noise noise(seed);
  const size_t first = static_cast<size_t>(start * kRate);
  const size_t count = static_cast<size_t>(seconds * kRate);
  float low = 0.0f;
  for (size_t i = 0; i < count && first + i < b.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // Moves a fraction of the way to each new noise value. At 0.95 nearly all the hiss passes; at
    // 0.08 just a dull rumble is left. `decay` must be above 0 here, unlike in AddGlide.
    low += (noise.Next() - low) * smoothing;
    const float attack = std::min(1.0f, t / 0.002f);
    const float tail = std::min(1.0f, (seconds - t) / 0.01f);
    b[first + i] += amp * low * attack * std::exp(-t / decay) * tail;
  }
}

Buffer MakeShot() {
  Buffer b = Silence(0.16f);
  AddNoise(b, 0.0f, 0.16f, 1.0f, 0.03f, 0.55f, 0x5107u);
  AddGlide(b, 0.0f, 0.12f, 180.0f, 70.0f, 0.6f, 0.04f);
  return b;
}
Buffer MakeHit() {
  Buffer b = Silence(0.14f);
  AddGlide(b, 0.0f, 0.14f, 320.0f, 90.0f, 0.9f, 0.05f, 2);
  AddNoise(b, 0.0f, 0.05f, 0.35f, 0.015f, 0.2f, 0x417u);
  return b;
}
Buffer MakeAgentLost() {
  Buffer b = Silence(0.36f);
  AddGlide(b, 0.0f, 0.36f, 720.0f, 170.0f, 0.7f, 0.25f, 3);
  return b;
}
Buffer MakeRecruit() {
  Buffer b = Silence(0.32f);
  // No decay: the first note holds for its 0.12 s and the second starts right as it ends.
  AddGlide(b, 0.0f, 0.12f, 523.25f, 523.25f, 0.6f, 0.0f, 2);
  AddGlide(b, 0.12f, 0.2f, 783.99f, 783.99f, 0.6f, 0.12f, 2);
  return b;
}
Buffer MakePickup() {
  Buffer b = Silence(0.24f);
  const float notes[] = {659.25f, 880.0f, 1318.5f};
  // Notes start 0.07 s apart but last 0.1 s, so they overlap. The third ends at 0.24 s, exactly
  // the buffer's length.
  for (int i = 0; i < 3; ++i)
    AddGlide(b, 0.07f * static_cast<float>(i), 0.1f, notes[i], notes[i] * 1.02f, 0.45f, 0.06f, 4);
  return b;
}
Buffer MakeWin() {
  Buffer b = Silence(0.95f);
  const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
  for (int i = 0; i < 4; ++i) {
    // The last note rings longer: it starts at 0.54 s and ends at 0.94, just inside the 0.95 s
    // buffer. Lengthening it means lengthening the buffer too.
    const float len = i == 3 ? 0.4f : 0.2f;
    AddGlide(b, 0.18f * static_cast<float>(i), len, notes[i], notes[i], 0.5f, i == 3 ? 0.25f : 0.15f, 3);
  }
  return b;
}
Buffer MakeLose() {
  Buffer b = Silence(1.05f);
  const float notes[] = {392.0f, 311.13f, 261.63f};
  for (int i = 0; i < 3; ++i) {
    const float len = i == 2 ? 0.55f : 0.25f;
    // The last note also sags by 6% as it fades.
    AddGlide(b, 0.24f * static_cast<float>(i), len, notes[i], notes[i] * (i == 2 ? 0.94f : 1.0f), 0.55f, 0.3f, 2);
  }
  return b;
}
Buffer MakeButton() {
  Buffer b = Silence(0.05f);
  AddGlide(b, 0.0f, 0.05f, 1200.0f, 900.0f, 0.8f, 0.012f);
  return b;
}

// An enemy going down: a dull thud under a short falling groan.
Buffer MakeEnemyDown() {
  Buffer b = Silence(0.3f);
  AddGlide(b, 0.0f, 0.3f, 240.0f, 60.0f, 0.7f, 0.12f, 3);
  AddNoise(b, 0.0f, 0.12f, 0.6f, 0.04f, 0.08f, 0xD0u);
  return b;
}

// The light music loop: 120 beats a minute, four bars of C, G, A minor and F, a soft bass on every beat, an
// arpeggio in eighths and a quiet hat between the beats. Every note dies away inside the loop, so it repeats
// without a seam.
Buffer MakeMusic() {
  constexpr float kBeat = 0.5f;
  // Sixteen beats of half a second make 8 s.
  Buffer b = Silence(16.0f * kBeat);
  const float chords[4][3] = {
      {261.63f, 329.63f, 392.0f}, {246.94f, 293.66f, 392.0f}, {220.0f, 261.63f, 329.63f}, {220.0f, 261.63f, 349.23f}};
  const float bass[4] = {65.41f, 49.0f, 55.0f, 43.65f};
  const int arpeggio[8] = {0, 1, 2, 1, 0, 1, 2, 1};
  for (int bar = 0; bar < 4; ++bar) {
    const float at = 4.0f * kBeat * static_cast<float>(bar);
    for (int beat = 0; beat < 4; ++beat) {
      const float t = at + kBeat * static_cast<float>(beat);
      // Played an octave above the table, so 65.41 sounds at 130.82 Hz.
      AddGlide(b, t, kBeat * 0.95f, bass[bar] * 2.0f, bass[bar] * 2.0f, 0.5f, 0.22f, 3);
      // The seed depends on the beat alone, so the four hats differ within a bar and repeat in the
      // next.
      AddNoise(b, t + kBeat * 0.5f, 0.06f, 0.12f, 0.015f, 0.95f, 0x4A7u + static_cast<uint32_t>(beat));
    }
    for (int step = 0; step < 8; ++step) {
      const float f = chords[bar][arpeggio[step]] * 2.0f;
      // Eighths are 0.25 s apart and last 0.2375 s. The final one starts at 7.75 s and ends at
      // 7.9875, inside the loop.
      AddGlide(b, at + 0.5f * kBeat * static_cast<float>(step), 0.5f * kBeat * 0.95f, f, f, 0.22f, 0.1f, 2);
    }
  }
  return b;
}

// Holds the same ten names as SoundBank::Names. A new sound must go into both, or it is either
// unlisted or listed with no maker.
const std::map<std::string, std::function<Buffer()>>& Makers() {
  static const std::map<std::string, std::function<Buffer()>> makers = {
      {"shot", MakeShot},           {"hit", MakeHit},     {"agentLost", MakeAgentLost}, {"recruit", MakeRecruit},
      {"pickup", MakePickup},       {"win", MakeWin},     {"lose", MakeLose},           {"button", MakeButton},
      {"enemyDown", MakeEnemyDown}, {"music", MakeMusic},
  };
  return makers;
}

}  // namespace

const std::vector<std::string>& SoundBank::Names() {
  static const std::vector<std::string> names = {"shot", "hit",  "agentLost", "recruit",   "pickup",
                                                 "win",  "lose", "button",    "enemyDown", "music"};
  return names;
}

std::shared_ptr<const AudioClip> SoundBank::Generate(const std::string& name) {
  auto it = Makers().find(name);
  if (it == Makers().end()) return nullptr;
  Buffer b = it->second();
  // Same loudness for all, with headroom.
  float peak = 0.0f;
  for (float v : b) peak = std::max(peak, std::fabs(v));
  // A silent buffer gets scale 0, which avoids dividing by zero.
  const float scale = peak > 0.0f ? 0.8f / peak : 0.0f;
  std::vector<int16_t> pcm(b.size());
  // The loudest sample lands at 0.8 * 32767, about 26214, so the conversion cannot overflow.
  for (size_t i = 0; i < b.size(); ++i) pcm[i] = static_cast<int16_t>(std::lround(b[i] * scale * 32767.0f));
  return AudioClip::FromInt16(name, 1, kSampleRate, std::move(pcm));
}

std::shared_ptr<const AudioClip> SoundBank::Get(const std::string& name) {
  static std::map<std::string, std::shared_ptr<const AudioClip>> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  auto clip = Generate(name);
  if (!clip) {
    // Unknown names are not cached, so repeated requests warn again.
    Log::Warning("audio: no generated sound named \"" + name + "\"");
    return nullptr;
  }
  cache[name] = clip;
  return clip;
}

}  // namespace eng
