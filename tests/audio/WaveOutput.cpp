/*
 * Sets OpenAL Soft up to write its output to a file in a temporary folder, then reads such files
 * and measures them. A static initialiser writes the configuration and sets the environment before
 * main, and the same object removes the folder at exit. ReadWave turns the file into float
 * samples, which Rms and DominantFrequency reduce to one number each.
 */
#include "audio/WaveOutput.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace audio_test {
namespace {

struct WaveSetup {
  std::string folder;
  std::string wav;
  WaveSetup() {
    // The process id keeps test processes running at the same time out of each other's files.
    folder = std::filesystem::temp_directory_path().string() + "/throng-audio-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    wav = folder + "/out.wav";
    const std::string conf = folder + "/alsoft.conf";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before its path is put in the environment.
    std::ofstream(conf) << "[general]\ndrivers=wave\n[wave]\nfile=" << wav << "\n";
    ::setenv("ALSOFT_CONF", conf.c_str(), 1);
    ::setenv("ALSOFT_DRIVERS", "wave", 1);
  }
  // The error code overload is used because an exception leaving a destructor would end the
  // program.
  ~WaveSetup() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

// Built on the first call, so WaveFile() also works when another file's static initialiser asks
// for it first.
WaveSetup& Setup() {
  static WaveSetup setup;
  return setup;
}

// Before main: no test may touch OpenAL first.
const bool g_ready = (Setup(), true);

// Little-endian: 44 AC 00 00 is 44100. The top byte is widened to unsigned before the shift, which
// keeps bit 31 out of a signed int.
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

const std::string& WaveFile() { return Setup().wav; }

// Walks the chunks until it has read the samples. Failures are reported in the error field, and a
// file that cannot be opened looks like one of 0 bytes.
Wave ReadWave(const std::string& path) {
  Wave w;
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0) {
    w.error = "not a RIFF WAVE file (" + std::to_string(d.size()) + " bytes)";
    return w;
  }
  int format = 0, bits = 0;
  // Past "RIFF", the file size and "WAVE", at the first chunk.
  size_t pos = 12;
  while (pos + 8 <= d.size()) {
    const uint32_t size = U32(&d[pos + 4]);
    const size_t body = pos + 8;
    if (std::memcmp(&d[pos], "fmt ", 4) == 0 && body + 16 <= d.size()) {
      format = U16(&d[body]);
      w.channels = U16(&d[body + 2]);
      w.sampleRate = static_cast<int>(U32(&d[body + 4]));
      bits = U16(&d[body + 14]);
      if (format == 0xFFFE && body + 26 <= d.size()) format = U16(&d[body + 24]);  // extensible: sub-format
    } else if (std::memcmp(&d[pos], "data", 4) == 0) {
      // A writer that did not close leaves the size unset: take the rest of the file.
      size_t end = (size == 0 || size == 0xFFFFFFFFu || body + size > d.size()) ? d.size() : body + size;
      // The sample size is still 0 if no format chunk came before the data; the loop then ends and
      // an error is reported. Otherwise an incomplete sample at the end is dropped.
      const size_t step = static_cast<size_t>(bits / 8);
      if (step == 0) break;
      for (size_t i = body; i + step <= end; i += step) {
        if (format == 3 && bits == 32) {
          float f;
          std::memcpy(&f, &d[i], 4);
          w.samples.push_back(f);
        } else if (format == 1 && bits == 16) {
          w.samples.push_back(static_cast<float>(static_cast<int16_t>(U16(&d[i]))) / 32768.0f);
        } else if (format == 1 && bits == 8) {
          // 8-bit WAV samples are unsigned around 128: 0 becomes -1 and 128 becomes 0.
          w.samples.push_back((static_cast<float>(d[i]) - 128.0f) / 128.0f);
        } else if (format == 1 && bits == 32) {
          w.samples.push_back(static_cast<float>(static_cast<int32_t>(U32(&d[i]))) / 2147483648.0f);
        } else {
          w.error = "unsupported sample format " + std::to_string(format) + "/" + std::to_string(bits);
          return w;
        }
      }
      return w;
    }
    // Chunks start on even offsets, so an odd size is followed by a padding byte: a body of 5
    // takes up 6.
    pos = body + size + (size & 1u);
  }
  w.error = "no data chunk";
  return w;
}

float Rms(const std::vector<float>& samples) {
  if (samples.empty()) return 0.0f;
  double sum = 0.0;
  for (float s : samples) sum += double(s) * s;
  return static_cast<float>(std::sqrt(sum / double(samples.size())));
}

// A wave crosses zero twice per cycle: 440 Hz over 0.3 s gives about 264 crossings, and 264 / 2 /
// 0.3 is 440. Silence before and after the sound is left out of the time, as it would lower the
// result.
float DominantFrequency(const Wave& wave, float threshold) {
  if (wave.channels <= 0) return 0.0f;
  std::vector<float> ch;
  for (size_t i = 0; i < wave.samples.size(); i += static_cast<size_t>(wave.channels)) ch.push_back(wave.samples[i]);
  // These starting values leave first at or above last when no sample is loud, which gives the
  // result 0 below.
  size_t first = ch.size(), last = 0;
  for (size_t i = 0; i < ch.size(); ++i)
    if (std::fabs(ch[i]) > threshold) {
      first = std::min(first, i);
      last = i;
    }
  if (first >= last) return 0.0f;
  int crossings = 0;
  for (size_t i = first + 1; i <= last; ++i) crossings += (ch[i - 1] < 0.0f) != (ch[i] < 0.0f) ? 1 : 0;
  const float seconds = static_cast<float>(last - first) / static_cast<float>(wave.sampleRate);
  return static_cast<float>(crossings) / 2.0f / seconds;
}

}  // namespace audio_test
