#pragma once
// Points OpenAL Soft at its file-writing output, so tests hear what was played without a sound card. OpenAL
// reads its configuration once, at the first device call of the process, so this is set up before main.
#include <string>
#include <vector>

namespace audio_test {

// The WAV file the wave output writes; rewritten every time a device opens.
const std::string& WaveFile();

struct Wave {
  int channels = 0;
  int sampleRate = 0;
  std::vector<float> samples;  // interleaved, in [-1, 1]
  std::string error;           // why the file could not be read
};

Wave ReadWave(const std::string& path);

// Root mean square over all samples, and the same for the loudest channel frames only.
float Rms(const std::vector<float>& samples);
// Frequency of the first channel estimated from zero crossings between the first and last loud sample.
float DominantFrequency(const Wave& wave, float threshold = 0.01f);

}  // namespace audio_test
