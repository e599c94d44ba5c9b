/*
 * Checks raw PCM, wraps it in an immutable shared clip and converts it between 16-bit and float on
 * request. FromInt16 and FromFloat run Check first and fill just one of the two sample vectors.
 * The rest tells the format by whether the float vector is empty, which works because Check
 * refuses a clip without samples.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace eng {
namespace {

bool Check(const std::string& name, int channels, int sampleRate, size_t samples) {
  std::string what;
  // The channel test comes first so that the remainder below never divides by zero. Five samples
  // in stereo leave a remainder of 1 and are refused.
  if (channels != 1 && channels != 2)
    what = std::to_string(channels) + " channels (only 1 or 2)";
  else if (sampleRate < 1000 || sampleRate > 384000)
    what = "a sample rate of " + std::to_string(sampleRate) + " Hz";
  else if (samples == 0)
    what = "no samples";
  else if (samples % static_cast<size_t>(channels) != 0)
    what = std::to_string(samples) + " samples, not a whole number of " + std::to_string(channels) + "-channel frames";
  if (what.empty()) return true;
  Log::Error("audio: clip \"" + name + "\" has " + what + "; not made");
  return false;
}

int16_t FloatToInt16(float v) {
  if (!(v == v)) return 0;  // NaN
  // Scaling by 32767 keeps both ends in range: 1.0 gives 32767, -1.0 gives -32767, and 0.5 gives
  // 16383.5, rounded to 16384.
  const float c = std::clamp(v, -1.0f, 1.0f);
  return static_cast<int16_t>(std::lround(c * 32767.0f));
}

}  // namespace

AudioClip::AudioClip(Key, std::string name, int channels, int sampleRate, std::vector<int16_t> pcm16,
                     std::vector<float> pcmFloat)
    : _name(std::move(name)),
      _channels(channels),
      _sampleRate(sampleRate),
      _int16(std::move(pcm16)),
      _float(std::move(pcmFloat)) {
  // Dividing by 32768 makes the lowest sample, -32768, a peak of exactly 1.
  for (int16_t v : _int16) _peak = std::max(_peak, std::fabs(static_cast<float>(v)) / 32768.0f);
  // NaN has to be skipped: std::min(1.0f, NaN) returns 1.0f, so a single one would count as full
  // scale.
  for (float v : _float)
    if (v == v) _peak = std::max(_peak, std::min(1.0f, std::fabs(v)));
}

std::shared_ptr<const AudioClip> AudioClip::FromInt16(std::string name, int channels, int sampleRate,
                                                      std::vector<int16_t> samples) {
  if (!Check(name, channels, sampleRate, samples.size())) return nullptr;
  return std::make_shared<const AudioClip>(Key{}, std::move(name), channels, sampleRate, std::move(samples),
                                           std::vector<float>{});
}

std::shared_ptr<const AudioClip> AudioClip::FromFloat(std::string name, int channels, int sampleRate,
                                                      std::vector<float> samples) {
  if (!Check(name, channels, sampleRate, samples.size())) return nullptr;
  return std::make_shared<const AudioClip>(Key{}, std::move(name), channels, sampleRate, std::vector<int16_t>{},
                                           std::move(samples));
}

// A frame is one sample per channel: 88200 stereo samples are 44100 frames, which Length() gives
// as one second at 44100 Hz.
size_t AudioClip::FrameCount() const {
  const size_t samples = _float.empty() ? _int16.size() : _float.size();
  return samples / static_cast<size_t>(_channels);
}

float AudioClip::Length() const { return static_cast<float>(FrameCount()) / static_cast<float>(_sampleRate); }

std::vector<int16_t> AudioClip::ToInt16() const {
  if (_float.empty()) return _int16;
  std::vector<int16_t> out(_float.size());
  std::transform(_float.begin(), _float.end(), out.begin(), FloatToInt16);
  return out;
}

std::vector<float> AudioClip::ToFloat() const {
  if (!_float.empty()) {
    std::vector<float> out(_float.size());
    std::transform(_float.begin(), _float.end(), out.begin(),
                   [](float v) { return (v == v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; });
    return out;
  }
  std::vector<float> out(_int16.size());
  // The range is not symmetric: -32768 becomes -1, while 32767 becomes just under 1.
  std::transform(_int16.begin(), _int16.end(), out.begin(), [](int16_t v) { return static_cast<float>(v) / 32768.0f; });
  return out;
}

}  // namespace eng
