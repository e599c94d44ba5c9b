/*
 * Accepts playback calls with empty bodies, while still handing out distinct source ids and
 * remembering group volumes, so callers can run the same code without sound.
 */
#pragma once
#include <map>
#include <string>

#include "platform/audio/AudioBackend.h"

namespace eng {

// Plays nothing: headless runs, and the fallback when no sound device opens. Sources exist but never play.
class NullBackend : public AudioBackend {
 public:
  std::string_view Name() const override { return "null"; }
  // Ids are counted but not tracked: destroying one does not free it for reuse.
  AudioSourceId CreateSource() override { return ++_lastId; }
  void DestroySource(AudioSourceId) override {}
  void SetClip(AudioSourceId, std::shared_ptr<const AudioClip>) override {}
  void SetLoop(AudioSourceId, bool) override {}
  void SetVolume(AudioSourceId, float) override {}
  void SetPitch(AudioSourceId, float) override {}
  void SetGroup(AudioSourceId, const std::string&) override {}
  void Play(AudioSourceId) override {}
  void Stop(AudioSourceId) override {}
  // False even right after Play, so code waiting for a sound to finish goes on at once.
  bool IsPlaying(AudioSourceId) const override { return false; }
  void PlayOneShot(AudioSourceId, std::shared_ptr<const AudioClip>, float) override {}
  void SetGroupVolume(const std::string& group, float volume) override;
  float GroupVolume(const std::string& group) const override;

 private:
  AudioSourceId _lastId = kNoAudioSource;
  std::map<std::string, float> _groups;
};

}  // namespace eng
