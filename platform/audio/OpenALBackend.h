#pragma once
// Sound through OpenAL (OpenAL Soft on desktop, the browser's on the web). Sources are 2D: the game has no
// positional sound. Each clip is uploaded once into a buffer kept for the backend's life. One-shots get voices
// from a small pool; when all are busy the oldest is cut. Every gain passes through the mix limiter (a voice
// cap per clip and a master gain that keeps the mix under full scale). OpenAL has one current context per process, so
// only one of these may be open at a time (Audio::OpenDefault sees to that).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/MixLimiter.h"

namespace eng {

class OpenALBackend : public AudioBackend {
  struct Key {};

 public:
  static constexpr int kMaxVoices = 32;

  // Opens the named output device ("" for the default). nullptr with `error` set when none opens.
  static std::unique_ptr<OpenALBackend> Open(const std::string& deviceName, std::string& error);

  explicit OpenALBackend(Key) {}
  ~OpenALBackend() override;
  OpenALBackend(const OpenALBackend&) = delete;
  OpenALBackend& operator=(const OpenALBackend&) = delete;

  std::string_view Name() const override { return "openal"; }
  // The device OpenAL opened, as it names it.
  const std::string& DeviceName() const { return _deviceName; }

  AudioSourceId CreateSource() override;
  void DestroySource(AudioSourceId source) override;
  void SetClip(AudioSourceId source, std::shared_ptr<const AudioClip> clip) override;
  void SetLoop(AudioSourceId source, bool loop) override;
  void SetVolume(AudioSourceId source, float volume) override;
  void SetPitch(AudioSourceId source, float pitch) override;
  void SetGroup(AudioSourceId source, const std::string& group) override;
  void Play(AudioSourceId source) override;
  void Stop(AudioSourceId source) override;
  bool IsPlaying(AudioSourceId source) const override;
  void PlayOneShot(AudioSourceId source, std::shared_ptr<const AudioClip> clip, float volumeScale) override;
  void SetGroupVolume(const std::string& group, float volume) override;
  float GroupVolume(const std::string& group) const override;
  void Update(float dt) override;

  // Voices still sounding (for tests).
  int ActiveVoices();
  const MixLimiter& limiter() const { return _limiter; }

 private:
  struct Source {
    unsigned al = 0;  // made on first play, so idle sources cost no OpenAL source
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    float volume = 1.0f;
    float pitch = 1.0f;
    std::string group;
    MixLimiter::VoiceId voice = MixLimiter::kNoVoice;
  };
  struct Voice {
    unsigned al = 0;
    float volume = 1.0f;  // before the group volume
    std::string group;
    MixLimiter::VoiceId voice = MixLimiter::kNoVoice;
  };
  struct Buffer {
    std::shared_ptr<const AudioClip> clip;
    unsigned al = 0;
  };

  unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
  unsigned NewAlSource();
  void ApplySource(const Source& s);
  void RetireFinishedVoices();
  // Every gain again after the limiter's master moved.
  void ApplyMaster();

  void* _device = nullptr;
  void* _context = nullptr;
  std::string _deviceName;
  bool _floatFormats = false;
  bool _warnedNoSources = false;
  AudioSourceId _lastId = kNoAudioSource;
  std::map<AudioSourceId, Source> _sources;
  std::vector<Voice> _voices;  // oldest first
  std::map<const AudioClip*, Buffer> _buffers;
  std::map<std::string, float> _groups;
  MixLimiter _limiter;
  float _appliedMaster = 1.0f;
};

}  // namespace eng
