/*
 * Plays a component's sound by keeping a backend source in step with its public fields. A name is
 * resolved to a clip by FindClip, from the generated sounds or from a WAV file read and cached
 * here. Play and PlayOneShot go through EnsureSource, which makes a source if there is none for
 * the current backend generation and pushes the settings; Update then pushes later changes to it.
 * A handle counts only while its generation equals Audio::Generation(), so the methods that use
 * one compare the two first.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/data/Validation.h"

namespace eng {

static Registration<AudioSource> registration("AudioSource");

// The operations are bound to small wrappers; PlayOneShotOp picks the overload that takes a name
// and fixes the volume scale at 1.
void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip)
      .Field("loop", &AudioSource::loop)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Op("Play", &AudioSource::PlayOp)
      .Op("Stop", &AudioSource::StopOp)
      .Op("PlayOneShot", &AudioSource::PlayOneShotOp);
}

namespace {

namespace fs = std::filesystem;

// Sound files are small; anything far larger is not one of ours.
constexpr std::uintmax_t kMaxWaveBytes = 64u * 1024u * 1024u;

// Little-endian, as WAV stores its numbers, whatever the host's byte order: the bytes 44 AC 00 00
// (hex) give 44100.
uint32_t U32(const unsigned char* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t U16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

std::shared_ptr<const AudioClip> ReadWave(const std::string& path, const std::string& name, std::string& error) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  // The size is checked before the buffer is allocated, so an oversized file costs no memory.
  if (ec || size > kMaxWaveBytes) {
    error = path + ": " + (ec ? "cannot read the file" : "too large for a sound file");
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> bytes(static_cast<size_t>(size));
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    error = path + ": cannot read the file";
    return nullptr;
  }
  // Bytes 4 to 7 hold the RIFF size, which is not checked; the chunk walk relies on the real file
  // size instead.
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = path + ": not a WAV file (no RIFF/WAVE header)";
    return nullptr;
  }
  const unsigned char* fmt = nullptr;
  const unsigned char* data = nullptr;
  size_t fmtSize = 0, dataSize = 0;
  // Walks the chunks in whatever order they come and skips unknown ones. Fewer than 8 bytes left
  // at the end cannot hold a chunk header and are ignored.
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const unsigned char* chunk = bytes.data() + at;
    const size_t chunkSize = U32(chunk + 4);
    // The loop condition guarantees at + 8 <= bytes.size(), so this subtraction cannot wrap below
    // zero.
    if (chunkSize > bytes.size() - at - 8) {
      error = path + ": chunk '" + std::string(reinterpret_cast<const char*>(chunk), 4) +
              "' runs past the end of the file";
      return nullptr;
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      fmt = chunk + 8;
      fmtSize = chunkSize;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = chunk + 8;
      dataSize = chunkSize;
    }
    // Chunks are padded to an even length and the pad byte is not part of the stored size: a
    // 5-byte chunk advances by 8 + 5 + 1 = 14.
    at += 8 + chunkSize + (chunkSize & 1);
  }
  // The fields read below reach up to byte 15 of the chunk, hence the minimum of 16.
  if (!fmt || fmtSize < 16) {
    error = path + ": no format chunk";
    return nullptr;
  }
  if (!data) {
    error = path + ": no data chunk";
    return nullptr;
  }
  uint16_t tag = U16(fmt);
  const int channels = U16(fmt + 2);
  const int rate = static_cast<int>(U32(fmt + 4));
  const int blockAlign = U16(fmt + 12);
  const int bits = U16(fmt + 14);
  if (tag == 0xFFFE && fmtSize >= 26) tag = U16(fmt + 24);  // extensible: the sub-format's first two bytes
  const bool pcm8 = tag == 1 && bits == 8, pcm16 = tag == 1 && bits == 16, float32 = tag == 3 && bits == 32;
  if (!pcm8 && !pcm16 && !float32) {
    error = path + ": unsupported sample format (format " + std::to_string(tag) + ", " + std::to_string(bits) +
            " bits); use 8- or 16-bit PCM or 32-bit float";
    return nullptr;
  }
  // Past this test blockAlign is at least 1, so the division below is valid. 16-bit stereo must
  // have 2 * 16 / 8 = 4 bytes a frame.
  if (channels < 1 || channels > 2 || blockAlign != channels * bits / 8) {
    error = path + ": " + std::to_string(channels) + " channels with " + std::to_string(blockAlign) +
            "-byte frames; only mono or stereo";
    return nullptr;
  }
  const size_t frames = dataSize / static_cast<size_t>(blockAlign);  // a trailing partial frame is dropped
  const size_t count = frames * static_cast<size_t>(channels);
  std::shared_ptr<const AudioClip> clip;
  if (float32) {
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i) {
      // The bits are assembled as an integer and copied into the float, since the data need not be
      // aligned for a float.
      const uint32_t u = U32(data + 4 * i);
      std::memcpy(&samples[i], &u, sizeof u);
    }
    clip = AudioClip::FromFloat(name, channels, rate, std::move(samples));
  } else {
    std::vector<int16_t> samples(count);
    // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and 255
    // becomes 32512.
    for (size_t i = 0; i < count; ++i)
      samples[i] = pcm8 ? static_cast<int16_t>((int(data[i]) - 128) * 256) : static_cast<int16_t>(U16(data + 2 * i));
    clip = AudioClip::FromInt16(name, channels, rate, std::move(samples));
  }
  if (!clip) error = path + ": the samples cannot be played (" + std::to_string(rate) + " Hz, " +
                     std::to_string(frames) + " frames)";
  return clip;
}

// A name may reach into sub-folders of sounds/, never out of it.
bool SafeName(const std::string& name) {
  // Whole path parts are compared, so "a..b" passes while "a/../b" is refused. The root-name test
  // catches a Windows name such as "C:door", which is not absolute.
  const fs::path p(name);
  if (p.is_absolute() || p.has_root_name()) return false;
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

}  // namespace

// Generated sounds come first, so a file with the same name as one is not reached.
std::shared_ptr<const AudioClip> AudioSource::FindClip(const std::string& name, std::string& error) {
  const auto& bank = SoundBank::Names();
  if (std::find(bank.begin(), bank.end(), name) != bank.end()) return SoundBank::Get(name);
  if (name.empty() || !SafeName(name)) {
    error = "no clip named \"" + name + "\": not a name of a generated sound or of a file in sounds/";
    return nullptr;
  }
  // Clips stay cached for the life of the process. Failed reads are not stored, so a later call
  // tries the file again.
  static std::map<std::string, std::shared_ptr<const AudioClip>> files;
  const fs::path folder = fs::path(AssetsFolder()) / "sounds";
  for (const fs::path& path : {folder / name, folder / (name + ".wav")}) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) continue;
    // The normalised path is the key, so "a/./b" and "a/b" share one clip.
    const std::string key = path.lexically_normal().string();
    if (auto it = files.find(key); it != files.end()) return it->second;
    std::shared_ptr<const AudioClip> clip = ReadWave(key, name, error);
    if (clip) files[key] = clip;
    // The first candidate that exists decides: if it cannot be read, the other one is not tried.
    return clip;
  }
  std::string names;
  for (const auto& n : bank) names += (names.empty() ? "" : ", ") + n;
  error = "no clip named \"" + name + "\": not a generated sound (" + names + ") and no file " +
          (folder / name).string() + " or " + (folder / (name + ".wav")).string();
  return nullptr;
}

void AudioSource::ResolveClip() {
  // A failed lookup is remembered as well; otherwise PushSettings, called from each Update, would
  // search the disk and log again every frame.
  if (_resolved && _resolvedName == clip) return;
  _resolved = true;
  _resolvedName = clip;
  _clip = nullptr;
  if (clip.empty()) return;
  std::string error;
  _clip = FindClip(clip, error);
  if (!_clip) Log::Error("AudioSource on " + gameObject().Path() + ": " + error);  // once per name change
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clipData) {
  _clip = std::move(clipData);
  clip = _clip ? _clip->Name() : std::string();
  // Marking the name as resolved keeps ResolveClip from looking it up and replacing this clip. A
  // later change to the `clip` field still does replace it.
  _resolvedName = clip;
  _resolved = true;
}

std::shared_ptr<const AudioClip> AudioSource::currentClip() {
  ResolveClip();
  return _clip;
}

// With `force` everything is sent, because a new source knows none of the settings. Otherwise only
// differences go out, which matters most for the clip: setting one stops the source.
void AudioSource::PushSettings(AudioBackend& backend, bool force) {
  ResolveClip();
  // Pointers are compared, not names, so another clip with the same name is still pushed.
  if (force || _clip != _pushedClip) {
    backend.SetClip(_id, _clip);
    _pushedClip = _clip;
  }
  if (force || loop != _pushedLoop) backend.SetLoop(_id, _pushedLoop = loop);
  if (force || volume != _pushedVolume) backend.SetVolume(_id, _pushedVolume = volume);
  if (force || pitch != _pushedPitch) backend.SetPitch(_id, _pushedPitch = pitch);
  if (force || outputAudioMixerGroup != _pushedGroup) backend.SetGroup(_id, _pushedGroup = outputAudioMixerGroup);
}

AudioSourceId AudioSource::EnsureSource() {
  AudioBackend& backend = Audio::Backend();
  // A handle made under generation 2 is dropped once the counter reads 3. It needs no
  // DestroySource, as its backend is gone.
  if (_id == kNoAudioSource || _generation != Audio::Generation()) {
    _id = backend.CreateSource();
    _generation = Audio::Generation();
    PushSettings(backend, true);
  } else {
    PushSettings(backend, false);
  }
  return _id;
}

void AudioSource::Play() {
  // Must run before the test of _clip, because it is what resolves the name.
  const AudioSourceId id = EnsureSource();
  if (!_clip) return;
  Audio::Backend().Play(id);
}

// Makes no source: without one on the current backend there is nothing to stop.
void AudioSource::Stop() {
  if (_id == kNoAudioSource || _generation != Audio::Generation()) return;
  Audio::Backend().Stop(_id);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShotClip, float volumeScale) {
  if (!oneShotClip) {
    Log::Warning("AudioSource on " + gameObject().Path() + ": PlayOneShot without a clip");
    return;
  }
  // Brings volume, pitch and group up to date first, since the one-shot plays with the source's
  // settings. The source itself needs no clip for this.
  const AudioSourceId id = EnsureSource();
  Audio::Backend().PlayOneShot(id, std::move(oneShotClip), volumeScale);
}

// Looks the name up on each call, so an unknown name logs an error every time, unlike the `clip`
// field.
void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
  std::string error;
  std::shared_ptr<const AudioClip> found = FindClip(clipName, error);
  if (!found) {
    Log::Error("AudioSource on " + gameObject().Path() + ": " + error);
    return;
  }
  PlayOneShot(std::move(found), volumeScale);
}

bool AudioSource::isPlaying() const {
  if (_id == kNoAudioSource || _generation != Audio::Generation()) return false;
  return Audio::Backend().IsPlaying(_id);
}

void AudioSource::OnEnable() {
  // The name test keeps an object without a clip from making a backend source.
  if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() {
  if (isPlaying()) Stop();
}

void AudioSource::OnDestroy() {
  // The generation test keeps a handle from an earlier backend from being passed to the current
  // one.
  if (_id != kNoAudioSource && _generation == Audio::Generation()) Audio::Backend().DestroySource(_id);
  _id = kNoAudioSource;
}

// Changing `clip` during a play stops the sound, and nothing here starts the new one; that takes
// another Play.
void AudioSource::Update() {
  // Changes made to the fields reach a source the backend already has.
  if (_id != kNoAudioSource && _generation == Audio::Generation()) PushSettings(Audio::Backend(), false);
}

void AudioSource::OnValidate(Validation& v) {
  if (!clip.empty()) {
    std::string error;
    // This reads the file in full, so a damaged one is reported here and a good one is already
    // cached for play.
    if (!FindClip(clip, error)) v.Error("clip: " + error);
  }
  // Written as a negation so that NaN is refused too.
  if (!(pitch > 0.0f)) v.Error("pitch: " + std::to_string(pitch) + " must be above 0");
  if (volume < 0.0f || volume > 1.0f) v.Warning("volume: " + std::to_string(volume) + " is outside 0..1 and is clamped");
}

}  // namespace eng
