/*
 * Compares, once a frame, what should be heard with what is playing, and starts or stops a looping
 * source to match. Awake adds that source and notes the time; Update then waits for both the delay
 * and the player's setting.
 */
#include "presentation/MusicPlayer.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/data/Validation.h"
#include "platform/storage/SettingsStore.h"

static eng::Registration<MusicPlayer> registration("MusicPlayer");

void MusicPlayer::Reflect(eng::TypeBuilder<MusicPlayer>& t) {
  t.Field("clip", &MusicPlayer::clip)
      .Field("volume", &MusicPlayer::volume)
      .Range(0, 1)
      .Field("mixerGroup", &MusicPlayer::mixerGroup)
      .Field("startDelay", &MusicPlayer::startDelay)
      .Range(0, 60);
}

void MusicPlayer::OnValidate(eng::Validation& v) {
  std::string error;
  if (clip.empty())
    v.Error("clip: no music clip named");
  else if (!eng::AudioSource::FindClip(clip, error))
    v.Error("clip: " + error);
}

bool MusicPlayer::MusicOn() { return eng::SettingsStore::GetInt(kMusicOnKey, 1) != 0; }

void MusicPlayer::Awake() {
  auto& source = gameObject().AddComponent<eng::AudioSource>();
  source.playOnAwake = false;
  source.loop = true;
  _source = eng::Ref<eng::AudioSource>(&source);
  // Real time is used so that a pause or slowed game time does not stretch the delay.
  _awakeAt = eng::Time::unscaledTimeAsDouble();
}

bool MusicPlayer::isPlaying() const { return _source && _source->isPlaying(); }

void MusicPlayer::Update() {
  if (!_source) return;
  // A settings read is a map lookup: cheap enough to follow the setting every frame, whoever changes it.
  const bool wanted = MusicOn() && eng::Time::unscaledTimeAsDouble() - _awakeAt >= startDelay;
  if (!wanted) {
    if (_source->isPlaying()) _source->Stop();
    return;
  }
  // Applied every frame, so a change of volume or group reaches a loop that is already playing.
  _source->volume = volume;
  _source->outputAudioMixerGroup = mixerGroup;
  if (_source->clip != clip) _source->clip = clip;
  if (!_source->isPlaying()) _source->Play();
}

// Update does not run while disabled, so the loop has to be stopped here. `_awakeAt` is kept, so
// enabling again does not restart the delay.
void MusicPlayer::OnDisable() {
  if (_source && _source->isPlaying()) _source->Stop();
}
