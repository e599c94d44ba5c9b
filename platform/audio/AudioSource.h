#pragma once
// A sound emitter on a scene object, played through the current audio backend (Audio::Backend()).
//
// `clip` names a generated sound (SoundBank::Names()) or a file in the assets' sounds/ folder ("door" finds
// sounds/door or sounds/door.wav; 8- or 16-bit PCM or 32-bit float WAV, mono or stereo). The fields may be
// changed at any time: Play and PlayOneShot use the values as they are then, and a playing source picks up
// changes on its next Update. The backend's source is made on first need and made again after a backend
// switch, so a source outlives any number of them.
//
// playOnAwake plays the clip whenever the component is enabled on an active object (so on waking, and again
// after a reactivation); disabling it stops the sound.
#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/scene/Component.h"

namespace eng {

class AudioClip;

class AudioSource : public Component {
 public:
  // Designer data.
  std::string clip;
  bool loop = false;
  float volume = 1.0f;  // 0..1; the backend clamps values outside
  float pitch = 1.0f;   // playback speed; must be above 0
  std::string outputAudioMixerGroup;  // "" is the master group
  bool playOnAwake = true;

  // Sets the clip from code (a clip that need not have a name the source could look up).
  void SetClip(std::shared_ptr<const AudioClip> clipData);
  // The clip `clip` names now, or nullptr when nothing has that name (one error line each time the name
  // changes to one that finds nothing).
  std::shared_ptr<const AudioClip> currentClip();

  // From the beginning; a play in progress restarts. Without a clip nothing plays.
  void Play();
  void Stop();
  // Once, overlapping other one-shots and the source's own play, with the source's settings and its
  // volume times `volumeScale`. isPlaying does not count one-shots.
  void PlayOneShot(std::shared_ptr<const AudioClip> oneShotClip, float volumeScale = 1.0f);
  void PlayOneShot(const std::string& clipName, float volumeScale = 1.0f);
  bool isPlaying() const;

  // The clip a name leads to, shared by every source that asks: a generated sound, else a file in the
  // assets' sounds/ folder. nullptr with `error` set when there is none or the file cannot be read.
  static std::shared_ptr<const AudioClip> FindClip(const std::string& name, std::string& error);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void OnValidate(Validation& v) override;
  static void Reflect(TypeBuilder<AudioSource>& t);

 private:
  // The backend's handle, made (or made again on a new backend) with every setting pushed.
  AudioSourceId EnsureSource();
  void PushSettings(AudioBackend& backend, bool force);
  void ResolveClip();
  void PlayOp() { Play(); }
  void StopOp() { Stop(); }
  void PlayOneShotOp(std::string name) { PlayOneShot(name, 1.0f); }

  AudioSourceId _id = kNoAudioSource;
  uint64_t _generation = 0;
  std::shared_ptr<const AudioClip> _clip;
  std::string _resolvedName;  // the `clip` value _clip was found for
  bool _resolved = false;
  // What the backend was last told, so changes reach a playing source.
  std::shared_ptr<const AudioClip> _pushedClip;
  bool _pushedLoop = false;
  float _pushedVolume = 1.0f;
  float _pushedPitch = 1.0f;
  std::string _pushedGroup;
};

}  // namespace eng
