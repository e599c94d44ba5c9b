#pragma once
// One named sound of the audio registry: its clip and how it varies from play to play.
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/data/FieldCodec.h"

struct Sound {
  std::string name;
  std::string clip;  // a generated sound or a file in assets/sounds/
  float volume = 0.75f;
  float volumeVariance = 0.1f;
  float pitch = 1.0f;
  float pitchVariance = 0.1f;
  bool loop = false;
  eng::Ref<eng::AudioSource> source;  // made at registration, not designer data

  static void Reflect(eng::RecordBuilder<Sound>& r) {
    r.Field("name", &Sound::name)
        .Field("clip", &Sound::clip)
        .Field("volume", &Sound::volume)
        .Field("volumeVariance", &Sound::volumeVariance)
        .Field("pitch", &Sound::pitch)
        .Field("pitchVariance", &Sound::pitchVariance)
        .Field("loop", &Sound::loop);
  }
};
