#pragma once
// Records what the game asked to hear, for tests: every play, one-shot and stop with the settings it was made
// with, as they were asked for (not clamped). Sources "play" for their clip's length divided by the pitch, on
// the clock that Update advances; a looping source plays until stopped.
#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace eng {

struct CapturedSound {
  enum class Kind { Play, OneShot, Stop };
  Kind kind;
  AudioSourceId source;
  std::string clip;  // the clip's name; "" when the source had none
  float volume;      // the source's volume (a one-shot's is before its scale)
  float pitch;
  bool loop;
  std::string group;
  float volumeScale;  // one-shots; 1 otherwise
  float groupVolume;  // the group's volume at that moment
};

class CaptureBackend : public AudioBackend {
 public:
  std::string_view Name() const override { return "capture"; }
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

  const std::vector<CapturedSound>& Sounds() const { return _sounds; }
  // Plays and one-shots only, in order.
  std::vector<CapturedSound> Plays() const;
  // Plays and one-shots of the clip with this name.
  int CountOf(const std::string& clipName) const;
  int SourceCount() const { return static_cast<int>(_sources.size()); }
  void Clear() { _sounds.clear(); }

 private:
  struct Source {
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    float volume = 1.0f;
    float pitch = 1.0f;
    std::string group;
    double remaining = 0.0;  // seconds of play left; < 0 while looping
  };
  void Record(CapturedSound::Kind kind, AudioSourceId id, const Source& s, const AudioClip* clip, float scale);

  AudioSourceId _lastId = kNoAudioSource;
  std::map<AudioSourceId, Source> _sources;
  std::map<std::string, float> _groups;
  std::vector<CapturedSound> _sounds;
};

}  // namespace eng
