#pragma once
// Records what the game asked to hear, for tests: every play, one-shot and stop with the settings it was made
// with, as they were asked for (not clamped). Sources "play" for their clip's length divided by the pitch, on
// the clock that Update advances; a looping source plays until stopped. What would be heard goes through the
// same mix limiter as the real backend's, and RenderMix mixes it down, so a test can listen for clipping.
#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/MixLimiter.h"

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
  double time;        // on the backend's clock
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

  // The mono mix of everything played so far, from the clock's 0 to `seconds`, at `sampleRate`: each voice
  // at its volume times its group's and the limiter's master gain of the moment, cut where the limiter or a
  // stop cut it. Not clamped, so a sample past +-1 is one a player would hear clip.
  std::vector<float> RenderMix(int sampleRate, double seconds) const;
  const MixLimiter& limiter() const { return _limiter; }
  MixLimiter& limiter() { return _limiter; }
  double Now() const { return _clock; }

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
  // What the mix hears: one voice per play or one-shot.
  struct MixVoice {
    std::shared_ptr<const AudioClip> clip;
    double start;
    double stop;  // cut here (a stop, a restart, the per-clip cap); infinity otherwise
    float gain;
    float pitch;
    bool loop;
    AudioSourceId source;  // kNoAudioSource for one-shots
    MixLimiter::VoiceId voice;
  };
  void EndVoices(AudioSourceId source);
  void NoteMaster();
  float MasterAt(double t) const;

  MixLimiter _limiter;
  double _clock = 0.0;
  std::vector<MixVoice> _mix;
  std::vector<std::pair<double, float>> _masters{{0.0, 1.0f}};  // the master gain from each time on

  AudioSourceId _lastId = kNoAudioSource;
  std::map<AudioSourceId, Source> _sources;
  std::map<std::string, float> _groups;
  std::vector<CapturedSound> _sounds;
};

}  // namespace eng
