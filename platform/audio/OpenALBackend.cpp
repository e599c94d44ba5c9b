/*
 * Drives OpenAL from two sets of players: one lazily made OpenAL source per game source, and a
 * list of short-lived voices for one-shots. A play fetches or uploads the clip's buffer, registers
 * with the limiter, applies the resulting master gain and then starts. The limiter only does the
 * sums, so a change of its master must be pushed to OpenAL through ApplyMaster. Update retires
 * finished voices, advances the limiter and pushes the master, so it has to run regularly for the
 * gain to recover.
 */
#include "platform/audio/OpenALBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace eng {
namespace {

float Gain(float volume) {
  // NaN would pass straight through the clamp, so it is turned into silence first.
  if (!(volume == volume)) return 0.0f;
  return std::clamp(volume, 0.0f, 1.0f);
}

// OpenAL refuses pitch <= 0; the game's pitches are 0.1..3 with a small spread.
float SafePitch(float pitch) {
  if (!(pitch == pitch)) return 1.0f;
  return std::clamp(pitch, 0.01f, 8.0f);
}

// The header keeps these as void pointers, so its users need no OpenAL headers.
ALCdevice* Device(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Context(void* p) { return static_cast<ALCcontext*>(p); }

}  // namespace

std::unique_ptr<OpenALBackend> OpenALBackend::Open(const std::string& deviceName, std::string& error) {
  ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
  if (!device) {
    error = deviceName.empty() ? "OpenAL found no output device"
                               : "OpenAL could not open the output device \"" + deviceName + "\"";
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    error = "OpenAL could not make a context on its output device";
    // The context belongs to the device, so it goes first.
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  auto backend = std::make_unique<OpenALBackend>(Key{});
  backend->_device = device;
  backend->_context = context;
  const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
  backend->_deviceName = name ? name : "";
  // Extension and state calls work on the current context, so they come after it was made current.
  backend->_floatFormats = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
  alDistanceModel(AL_NONE);
  // OpenAL holds an error until it is read; this drops one left by the setup.
  alGetError();
  return backend;
}

// Sources go before buffers, because OpenAL refuses to delete a buffer still attached to a source.
// The context is released as current before it is destroyed, and the device closes last.
OpenALBackend::~OpenALBackend() {
  for (auto& v : _voices) {
    alSourceStop(v.al);
    alDeleteSources(1, &v.al);
  }
  for (auto& [id, s] : _sources) {
    if (!s.al) continue;
    alSourceStop(s.al);
    alDeleteSources(1, &s.al);
  }
  for (auto& [clip, b] : _buffers) alDeleteBuffers(1, &b.al);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(Context(_context));
  alcCloseDevice(Device(_device));
}

unsigned OpenALBackend::NewAlSource() {
  // Clears an older error, so the check below reports on this call alone.
  alGetError();
  ALuint al = 0;
  alGenSources(1, &al);
  if (alGetError() != AL_NO_ERROR) {
    if (!_warnedNoSources) Log::Warning("audio: OpenAL has no free sources; some sounds are dropped");
    _warnedNoSources = true;
    return 0;
  }
  // Placed at the listener itself, so moving the listener would not change the sound.
  alSourcei(al, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(al, AL_POSITION, 0.0f, 0.0f, 0.0f);
  return al;
}

unsigned OpenALBackend::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
  // Keyed by the clip's address. The entry shares ownership of the clip, so that address cannot
  // pass to another clip while the buffer exists.
  if (auto it = _buffers.find(clip.get()); it != _buffers.end()) return it->second.al;
  alGetError();
  ALuint al = 0;
  alGenBuffers(1, &al);
  if (alGetError() != AL_NO_ERROR) return 0;
  const bool stereo = clip->Channels() == 2;
  if (clip->Format() == SampleFormat::Float32 && _floatFormats) {
    const auto& s = clip->FloatSamples();
    alBufferData(al, stereo ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32, s.data(),
                 static_cast<ALsizei>(s.size() * sizeof(float)), clip->SampleRate());
  } else {
    // 16-bit clips, and float clips where the extension is absent, go up as 16-bit samples.
    const std::vector<int16_t> s = clip->ToInt16();
    alBufferData(al, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, s.data(),
                 static_cast<ALsizei>(s.size() * sizeof(int16_t)), clip->SampleRate());
  }
  if (alGetError() != AL_NO_ERROR) {
    Log::Warning("audio: OpenAL refused the samples of clip \"" + clip->Name() + "\"");
    // A refused clip is not remembered, so its next play tries again and returns 0 if refused
    // again.
    alDeleteBuffers(1, &al);
    return 0;
  }
  _buffers[clip.get()] = Buffer{clip, al};
  return al;
}

void OpenALBackend::ApplySource(const Source& s) {
  if (!s.al) return;
  // Volume 0.5 in a group at 0.8 under a master of 0.9 plays at 0.36.
  alSourcef(s.al, AL_GAIN, Gain(s.volume) * GroupVolume(s.group) * _limiter.Master());
  alSourcef(s.al, AL_PITCH, SafePitch(s.pitch));
  alSourcei(s.al, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
}

AudioSourceId OpenALBackend::CreateSource() {
  const AudioSourceId id = ++_lastId;
  _sources[id] = Source{};
  return id;
}

void OpenALBackend::DestroySource(AudioSourceId source) {
  auto it = _sources.find(source);
  if (it == _sources.end()) return;
  if (it->second.al) {
    alSourceStop(it->second.al);
    alDeleteSources(1, &it->second.al);
  }
  // A source that has not played holds kNoVoice, which matches no voice, as limiter ids start at
  // 1.
  _limiter.Stop(it->second.voice);
  _sources.erase(it);
}

void OpenALBackend::SetClip(AudioSourceId source, std::shared_ptr<const AudioClip> clip) {
  auto it = _sources.find(source);
  if (it == _sources.end()) return;
  if (it->second.al) {
    alSourceStop(it->second.al);
    // Detaches the old buffer; Play attaches the new clip's.
    alSourcei(it->second.al, AL_BUFFER, 0);
  }
  _limiter.Stop(it->second.voice);
  it->second.clip = std::move(clip);
}

void OpenALBackend::SetLoop(AudioSourceId source, bool loop) {
  if (auto it = _sources.find(source); it != _sources.end()) {
    it->second.loop = loop;
    ApplySource(it->second);
  }
}
void OpenALBackend::SetVolume(AudioSourceId source, float volume) {
  if (auto it = _sources.find(source); it != _sources.end()) {
    it->second.volume = volume;
    // The limiter hears of the new gain first, because it may lower the master. ApplyMaster does
    // nothing when the master stayed put, so this source is still applied on its own afterwards.
    _limiter.SetGain(it->second.voice, Gain(volume) * GroupVolume(it->second.group));
    ApplyMaster();
    ApplySource(it->second);
  }
}
void OpenALBackend::SetPitch(AudioSourceId source, float pitch) {
  if (auto it = _sources.find(source); it != _sources.end()) {
    it->second.pitch = pitch;
    ApplySource(it->second);
  }
}
void OpenALBackend::SetGroup(AudioSourceId source, const std::string& group) {
  if (auto it = _sources.find(source); it != _sources.end()) {
    it->second.group = group;
    _limiter.SetGain(it->second.voice, Gain(it->second.volume) * GroupVolume(group));
    ApplyMaster();
    ApplySource(it->second);
  }
}

void OpenALBackend::Play(AudioSourceId source) {
  auto it = _sources.find(source);
  if (it == _sources.end() || !it->second.clip) return;
  Source& s = it->second;
  // Buffer and source are secured before anything is stopped, so a failure here leaves the current
  // play running.
  const unsigned buffer = BufferFor(s.clip);
  if (!buffer) return;
  if (!s.al) s.al = NewAlSource();
  if (!s.al) return;
  // OpenAL rejects a new buffer on a playing source, so it is stopped first.
  alSourceStop(s.al);
  alSourcei(s.al, AL_BUFFER, static_cast<ALint>(buffer));
  _limiter.Stop(s.voice);
  s.voice = _limiter.StartSource(*s.clip, Gain(s.volume) * GroupVolume(s.group),
                                 s.loop ? -1.0 : s.clip->Length() / SafePitch(s.pitch));
  // Gains are set before the source starts, so its first samples are already limited.
  ApplyMaster();
  ApplySource(s);
  alSourceRewind(s.al);
  alSourcePlay(s.al);
}

void OpenALBackend::Stop(AudioSourceId source) {
  auto it = _sources.find(source);
  if (it == _sources.end()) return;
  if (it->second.al) alSourceStop(it->second.al);
  _limiter.Stop(it->second.voice);
  it->second.voice = MixLimiter::kNoVoice;
}

bool OpenALBackend::IsPlaying(AudioSourceId source) const {
  auto it = _sources.find(source);
  if (it == _sources.end() || !it->second.al) return false;
  ALint state = AL_STOPPED;
  // Asks OpenAL rather than keeping a flag, so a clip that ran out reads as stopped by itself.
  alGetSourcei(it->second.al, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

void OpenALBackend::RetireFinishedVoices() {
  // Removal keeps the order of the rest, which the oldest-first cutting in PlayOneShot relies on.
  // The limiter may have dropped the voice by time already; stopping it again does nothing.
  std::erase_if(_voices, [this](Voice& v) {
    ALint state = AL_STOPPED;
    alGetSourcei(v.al, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return false;
    alDeleteSources(1, &v.al);
    _limiter.Stop(v.voice);
    return true;
  });
}

void OpenALBackend::PlayOneShot(AudioSourceId source, std::shared_ptr<const AudioClip> clip, float volumeScale) {
  auto it = _sources.find(source);
  if (it == _sources.end() || !clip) return;
  const Source& s = it->second;
  const unsigned buffer = BufferFor(clip);
  if (!buffer) return;
  // Clears finished voices first, so they do not use up the per-clip cap or the pool.
  RetireFinishedVoices();
  const float volume = Gain(Gain(s.volume) * volumeScale);
  MixLimiter::VoiceId replaced = MixLimiter::kNoVoice;
  const MixLimiter::VoiceId voice =
      _limiter.StartOneShot(*clip, volume * GroupVolume(s.group), clip->Length() / SafePitch(s.pitch), replaced);
  auto cut = [&](std::vector<Voice>::iterator v) {
    alSourceStop(v->al);
    alDeleteSources(1, &v->al);
    _limiter.Stop(v->voice);
    _voices.erase(v);
  };
  if (replaced != MixLimiter::kNoVoice) {
    auto old = std::find_if(_voices.begin(), _voices.end(), [&](const Voice& v) { return v.voice == replaced; });
    if (old != _voices.end()) cut(old);
  }
  // Checked after the per-clip replacement, which may have made room. With 32 voices the oldest
  // goes, leaving 31 and space for the new one.
  if (static_cast<int>(_voices.size()) >= kMaxVoices) cut(_voices.begin());
  const unsigned al = NewAlSource();
  if (!al) {
    // The limiter already counted this voice; without this its peak would hold the master down
    // until its end time.
    _limiter.Stop(voice);
    return;
  }
  ApplyMaster();
  alSourcei(al, AL_BUFFER, static_cast<ALint>(buffer));
  // The new voice is not in `_voices` yet, so ApplyMaster passed it by and its gain is set here.
  alSourcef(al, AL_GAIN, volume * GroupVolume(s.group) * _limiter.Master());
  alSourcef(al, AL_PITCH, SafePitch(s.pitch));
  alSourcePlay(al);
  _voices.push_back(Voice{al, volume, s.group, voice});
}

void OpenALBackend::ApplyMaster() {
  const float master = _limiter.Master();
  // Skips the calls to OpenAL when nothing moved, which is common between updates.
  if (master == _appliedMaster) return;
  _appliedMaster = master;
  for (auto& [id, s] : _sources) ApplySource(s);
  for (auto& v : _voices) alSourcef(v.al, AL_GAIN, v.volume * GroupVolume(v.group) * master);
}

void OpenALBackend::SetGroupVolume(const std::string& group, float volume) {
  _groups[group] = Gain(volume);
  // The limiter gets the new gains of the whole group before the master is applied, since the
  // final master depends on their sum. The loops after ApplyMaster are still needed for when the
  // master did not change.
  for (auto& [id, s] : _sources)
    if (s.group == group) _limiter.SetGain(s.voice, Gain(s.volume) * GroupVolume(group));
  for (auto& v : _voices)
    if (v.group == group) _limiter.SetGain(v.voice, v.volume * GroupVolume(group));
  ApplyMaster();
  for (auto& [id, s] : _sources)
    if (s.group == group) ApplySource(s);
  for (auto& v : _voices)
    if (v.group == group) alSourcef(v.al, AL_GAIN, v.volume * GroupVolume(group) * _limiter.Master());
}

float OpenALBackend::GroupVolume(const std::string& group) const {
  auto it = _groups.find(group);
  return it == _groups.end() ? 1.0f : it->second;
}

void OpenALBackend::Update(float dt) {
  // Finished voices leave first, so the climb in Advance counts just those still sounding.
  RetireFinishedVoices();
  _limiter.Advance(dt);
  ApplyMaster();
}

int OpenALBackend::ActiveVoices() {
  RetireFinishedVoices();
  return static_cast<int>(_voices.size());
}

}  // namespace eng
