#pragma once
// What the game's audio sources talk to. A source is a handle with a clip, loop flag, volume, pitch and an
// output group; its audible gain is its volume times its group's volume. One-shots play a clip once on a
// source's settings, overlap each other and the source's own play, and need no handle.
//
// Every call is main-thread only. Unknown or destroyed source handles are ignored, so a handle made on an
// earlier backend (see Audio::Generation) is harmless.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"

namespace eng {

using AudioSourceId = uint32_t;
constexpr AudioSourceId kNoAudioSource = 0;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  virtual std::string_view Name() const = 0;

  virtual AudioSourceId CreateSource() = 0;
  virtual void DestroySource(AudioSourceId source) = 0;

  // A new clip stops the source.
  virtual void SetClip(AudioSourceId source, std::shared_ptr<const AudioClip> clip) = 0;
  virtual void SetLoop(AudioSourceId source, bool loop) = 0;
  // 0..1; values outside are clamped when played.
  virtual void SetVolume(AudioSourceId source, float volume) = 0;
  // Playback speed and so frequency; 1 is as recorded.
  virtual void SetPitch(AudioSourceId source, float pitch) = 0;
  // "" is the master group.
  virtual void SetGroup(AudioSourceId source, const std::string& group) = 0;

  // From the beginning; a play in progress restarts.
  virtual void Play(AudioSourceId source) = 0;
  virtual void Stop(AudioSourceId source) = 0;
  virtual bool IsPlaying(AudioSourceId source) const = 0;

  // Plays `clip` once with the source's pitch and group and its volume times `volumeScale`.
  virtual void PlayOneShot(AudioSourceId source, std::shared_ptr<const AudioClip> clip, float volumeScale) = 0;

  virtual void SetGroupVolume(const std::string& group, float volume) = 0;
  // 1 for a group never set.
  virtual float GroupVolume(const std::string& group) const = 0;

  // Once a frame: lets a backend retire finished voices and keep its own clock.
  virtual void Update(float /*dt*/) {}
};

}  // namespace eng
