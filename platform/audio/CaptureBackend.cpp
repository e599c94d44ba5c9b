/*
 * Turns each request for sound into two records: a log entry holding the settings as asked for,
 * and, when the sound would be heard, a voice in `_mix` that is also registered with the limiter.
 * `_clock` stamps both, and Update moves it together with the limiter's own clock. Changes of the
 * master gain go into `_masters` as a timeline, so RenderMix can later replay the whole history
 * without touching live state. Voices stay in `_mix` after they end, which also keeps alive the
 * clips that the limiter refers to by plain pointer.
 */
#include "platform/audio/CaptureBackend.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

AudioSourceId CaptureBackend::CreateSource() {
  // Incremented before use, so the first id already differs from kNoAudioSource.
  const AudioSourceId id = ++_lastId;
  _sources[id] = Source{};
  return id;
}

void CaptureBackend::DestroySource(AudioSourceId source) {
  EndVoices(source);
  _sources.erase(source);
}

void CaptureBackend::SetClip(AudioSourceId source, std::shared_ptr<const AudioClip> clip) {
  auto it = _sources.find(source);
  if (it == _sources.end()) return;
  it->second.clip = std::move(clip);
  // A source given a clip counts as stopped until the next Play, even if it is the same clip
  // again.
  it->second.remaining = 0.0;
  EndVoices(source);
}

void CaptureBackend::SetLoop(AudioSourceId source, bool loop) {
  if (auto it = _sources.find(source); it != _sources.end()) it->second.loop = loop;
}
void CaptureBackend::SetVolume(AudioSourceId source, float volume) {
  // Read when a play starts: a voice already in the mix keeps the gain it was given then.
  if (auto it = _sources.find(source); it != _sources.end()) it->second.volume = volume;
}
void CaptureBackend::SetPitch(AudioSourceId source, float pitch) {
  if (auto it = _sources.find(source); it != _sources.end()) it->second.pitch = pitch;
}
void CaptureBackend::SetGroup(AudioSourceId source, const std::string& group) {
  if (auto it = _sources.find(source); it != _sources.end()) it->second.group = group;
}

void CaptureBackend::Record(CapturedSound::Kind kind, AudioSourceId id, const Source& s, const AudioClip* clip,
                            float scale) {
  // The clip comes in separately because a one-shot's clip is not the source's own. Everything is
  // copied, so later changes to the source or its group leave the entry as it was.
  _sounds.push_back(CapturedSound{kind, id, clip ? clip->Name() : std::string(), s.volume, s.pitch, s.loop, s.group,
                                  scale, GroupVolume(s.group), _clock});
}

void CaptureBackend::Play(AudioSourceId source) {
  auto it = _sources.find(source);
  if (it == _sources.end()) return;
  Source& s = it->second;
  // Logged before the checks below, so a play with no clip or at pitch 0 is still counted.
  Record(CapturedSound::Kind::Play, source, s, s.clip.get(), 1.0f);
  if (!s.clip)
    s.remaining = 0.0;
  else if (s.loop)
    s.remaining = -1.0;
  else
    s.remaining = s.pitch > 0.0f ? s.clip->Length() / s.pitch : 0.0;
  // The old voice must leave the limiter before the new one enters. Otherwise restarting a clip
  // with peak 0.8 at full gain would count as 1.6 and pull the master down to 0.95 / 1.6, about
  // 0.59.
  EndVoices(source);
  if (s.clip && s.pitch > 0.0f) {
    const float gain = std::clamp(s.volume, 0.0f, 1.0f) * GroupVolume(s.group);
    const MixLimiter::VoiceId voice = _limiter.StartSource(*s.clip, gain, s.loop ? -1.0 : s.remaining);
    _mix.push_back(
        MixVoice{s.clip, _clock, std::numeric_limits<double>::infinity(), gain, s.pitch, s.loop, source, voice});
    NoteMaster();
  }
}

void CaptureBackend::EndVoices(AudioSourceId source) {
  for (MixVoice& v : _mix)
    if (v.source == source && v.stop > _clock) {
      v.stop = _clock;
      _limiter.Stop(v.voice);
    }
}

void CaptureBackend::NoteMaster() {
  // A voice's stop needs no note, since the limiter moves its master on starts, gain changes and
  // Advance. `_masters` is never empty: it begins with gain 1 at time 0.
  if (_limiter.Master() != _masters.back().second) _masters.emplace_back(_clock, _limiter.Master());
}

float CaptureBackend::MasterAt(double t) const {
  // Finds the first change after `t` and steps back one. The times must not decrease, which holds
  // because the clock only moves forward. When several changes share a time, the last one wins.
  auto it = std::upper_bound(_masters.begin(), _masters.end(), t,
                             [](double at, const std::pair<double, float>& m) { return at < m.first; });
  return it == _masters.begin() ? 1.0f : std::prev(it)->second;
}

std::vector<float> CaptureBackend::RenderMix(int sampleRate, double seconds) const {
  const size_t count = sampleRate > 0 && seconds > 0.0 ? static_cast<size_t>(seconds * sampleRate) : 0;
  std::vector<float> out(count, 0.0f);
  for (const MixVoice& v : _mix) {
    const std::vector<float> samples = v.clip->ToFloat();
    const int channels = v.clip->Channels();
    const double frames = static_cast<double>(v.clip->FrameCount());
    const double step = static_cast<double>(v.clip->SampleRate()) * v.pitch / sampleRate;
    // Begins at the first output sample at or after the start: a start at 0.441 of a sample gives
    // n = 1.
    for (size_t n = static_cast<size_t>(std::ceil(v.start * sampleRate)); n < count; ++n) {
      const double t = static_cast<double>(n) / sampleRate;
      if (t >= v.stop) break;
      // Clip frames reached so far. A 22050 Hz clip at pitch 1 rendered at 44100 has a step of
      // 0.5, so output sample 10 after the start reads frame 5. Fractions are cut off, not
      // interpolated.
      double at = (t - v.start) * sampleRate * step;
      if (at >= frames) {
        if (!v.loop) break;
        at = std::fmod(at, frames);
      }
      const size_t frame = static_cast<size_t>(at);
      float x = 0.0f;
      for (int c = 0; c < channels; ++c) x += samples[frame * static_cast<size_t>(channels) + static_cast<size_t>(c)];
      // Channels are averaged, so a stereo clip is no louder than the same sound in mono.
      out[n] += x / static_cast<float>(channels) * v.gain * MasterAt(t);
    }
  }
  return out;
}

void CaptureBackend::Stop(AudioSourceId source) {
  auto it = _sources.find(source);
  if (it == _sources.end()) return;
  Record(CapturedSound::Kind::Stop, source, it->second, it->second.clip.get(), 1.0f);
  it->second.remaining = 0.0;
  EndVoices(source);
}

bool CaptureBackend::IsPlaying(AudioSourceId source) const {
  auto it = _sources.find(source);
  // Above 0 is a timed play and -1 a looping one; exactly 0 means stopped or run out.
  return it != _sources.end() && it->second.remaining != 0.0;
}

void CaptureBackend::PlayOneShot(AudioSourceId source, std::shared_ptr<const AudioClip> clip, float volumeScale) {
  auto it = _sources.find(source);
  if (it == _sources.end()) return;
  const Source& s = it->second;
  Record(CapturedSound::Kind::OneShot, source, s, clip.get(), volumeScale);
  if (!clip || !(s.pitch > 0.0f)) return;
  // The volume is clamped before the scale too: volume 1.5 at scale 0.5 gives 0.5, not 0.75.
  const float gain = std::clamp(std::clamp(s.volume, 0.0f, 1.0f) * volumeScale, 0.0f, 1.0f) * GroupVolume(s.group);
  MixLimiter::VoiceId replaced = MixLimiter::kNoVoice;
  const MixLimiter::VoiceId voice = _limiter.StartOneShot(*clip, gain, clip->Length() / s.pitch, replaced);
  for (MixVoice& v : _mix)
    if (replaced != MixLimiter::kNoVoice && v.voice == replaced) v.stop = _clock;
  // Carries no source id, so stopping or restarting the source leaves the one-shot sounding.
  _mix.push_back(
      MixVoice{clip, _clock, std::numeric_limits<double>::infinity(), gain, s.pitch, false, kNoAudioSource, voice});
  NoteMaster();
}

void CaptureBackend::SetGroupVolume(const std::string& group, float volume) { _groups[group] = volume; }

float CaptureBackend::GroupVolume(const std::string& group) const {
  auto it = _groups.find(group);
  return it == _groups.end() ? 1.0f : it->second;
}

void CaptureBackend::Update(float dt) {
  // Looping sources sit at -1 and are passed over, so time does not wear them out.
  for (auto& [id, s] : _sources)
    if (s.remaining > 0.0) s.remaining = std::max(0.0, s.remaining - static_cast<double>(dt));
  if (dt > 0.0f) _clock += dt;
  _limiter.Advance(dt);
  // Must follow the clock's move, or the new gain would be dated to the previous update.
  NoteMaster();
}

std::vector<CapturedSound> CaptureBackend::Plays() const {
  std::vector<CapturedSound> out;
  for (const auto& s : _sounds)
    if (s.kind != CapturedSound::Kind::Stop) out.push_back(s);
  return out;
}

int CaptureBackend::CountOf(const std::string& clipName) const {
  return static_cast<int>(std::count_if(_sounds.begin(), _sounds.end(), [&](const CapturedSound& s) {
    return s.kind != CapturedSound::Kind::Stop && s.clip == clipName;
  }));
}

}  // namespace eng
