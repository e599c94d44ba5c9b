#pragma once
// Sound data: mono or stereo PCM, 16-bit or float, interleaved. Clips are immutable once made and shared by
// every source that plays them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

enum class SampleFormat { Int16, Float32 };

class AudioClip {
  struct Key {};

 public:
  // nullptr, with an error line naming the clip, when the data cannot be played: channels other than 1 or 2,
  // a sample rate outside 1000..384000, a sample count that is not a whole number of frames, no samples.
  static std::shared_ptr<const AudioClip> FromInt16(std::string name, int channels, int sampleRate,
                                                    std::vector<int16_t> samples);
  // Float samples are in [-1, 1]; playback clamps anything outside.
  static std::shared_ptr<const AudioClip> FromFloat(std::string name, int channels, int sampleRate,
                                                    std::vector<float> samples);

  AudioClip(Key, std::string name, int channels, int sampleRate, std::vector<int16_t> pcm16,
            std::vector<float> pcmFloat);

  const std::string& Name() const { return _name; }
  int Channels() const { return _channels; }
  int SampleRate() const { return _sampleRate; }
  SampleFormat Format() const { return _float.empty() ? SampleFormat::Int16 : SampleFormat::Float32; }
  size_t FrameCount() const;
  // Seconds at pitch 1.
  float Length() const;
  // The loudest sample, 0..1 (what a mix must leave room for).
  float Peak() const { return _peak; }

  // Only one of the two holds samples, by Format().
  const std::vector<int16_t>& Int16Samples() const { return _int16; }
  const std::vector<float>& FloatSamples() const { return _float; }
  // The samples as 16-bit whatever the format; out-of-range and NaN floats are clamped / silenced.
  std::vector<int16_t> ToInt16() const;
  // The samples as floats in [-1, 1].
  std::vector<float> ToFloat() const;

 private:
  std::string _name;
  int _channels;
  int _sampleRate;
  std::vector<int16_t> _int16;
  std::vector<float> _float;
  float _peak = 0.0f;
};

}  // namespace eng
