#include "presentation/AudioManager.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/Runtime.h"

static eng::Registration<AudioManager> registration("AudioManager");

eng::Ref<AudioManager> AudioManager::instance;
std::unordered_map<std::string, Sound> AudioManager::listSound;

void AudioManager::Awake() {
  if (instance) {
    Register();
    // Removed at the end of this frame: removing an object while it is being woken is not allowed.
    eng::Destroy(gameObject());
    return;
  }
  instance = eng::Ref<AudioManager>(this);
  listSound = std::unordered_map<std::string, Sound>(sounds.size());
  if (!transform().parent()) eng::Runtime::Get().DontDestroyOnLoad(gameObject());
  else eng::Log::Warning("AudioManager on '" + gameObject().name + "' is not a root object and will not survive scene loads");
  Register();
}

void AudioManager::Register() {
  eng::SceneObject& host = instance->gameObject();
  for (Sound& s : sounds) {
    if (listSound.count(s.name)) continue;
    auto& source = host.AddComponent<eng::AudioSource>();
    source.playOnAwake = false;
    source.clip = s.clip;
    source.loop = s.loop;
    source.volume = s.volume;
    source.pitch = s.pitch;
    source.outputAudioMixerGroup = mixerGroup;
    s.source = eng::Ref<eng::AudioSource>(&source);
    listSound.emplace(s.name, s);
  }
}

void AudioManager::ApplyVariation(const Sound& s) {
  if (!s.source) return;
  // A sound that does not vary draws nothing from the game's generator: the pause and settings pages' clicks
  // during a run leave the rest of the run as it would have been.
  if (s.volumeVariance == 0.0f && s.pitchVariance == 0.0f) {
    s.source->volume = s.volume;
    s.source->pitch = s.pitch;
    return;
  }
  s.source->volume = s.volume * (1.0f + eng::Random::Range(-s.volumeVariance / 2.0f, s.volumeVariance / 2.0f));
  s.source->pitch = s.pitch * (1.0f + eng::Random::Range(-s.pitchVariance / 2.0f, s.pitchVariance / 2.0f));
}

void AudioManager::Play(const std::string& sound) {
  if (!soundEnabled) return;
  for (const Sound& s : sounds) {
    if (s.name != sound) continue;
    // An entry whose name another manager registered first has no source of its own.
    if (!s.source) break;
    ApplyVariation(s);
    s.source->Play();
    return;
  }
  eng::Log::Warning("Sound: " + sound + " not found!");
}

void AudioManager::Play(const Sound* s) {
  if (instance && !instance->soundEnabled) return;
  if (!s) {
    eng::Log::Warning("Sound: null!");
    return;
  }
  ApplyVariation(*s);
  if (s->source) s->source->PlayOneShot(s->clip, 1.0f);
}

void AudioManager::SetPlay(const std::string& value) {
  auto it = listSound.find(value);
  if (it == listSound.end()) {
    eng::Log::Warning("Sound: " + value + " not found!");
    return;
  }
  Play(&it->second);
}

void AudioManager::Reflect(eng::TypeBuilder<AudioManager>& t) {
  t.Field("mixerGroup", &AudioManager::mixerGroup)
      .Field("sounds", &AudioManager::sounds)
      .Field("soundEnabled", &AudioManager::soundEnabled)
      .Op("Play", &AudioManager::PlayOp)
      .Op("play", &AudioManager::SetPlayOp);  // `play = name`, for event lists and animation events
}
