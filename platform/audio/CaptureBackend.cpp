#include "platform/audio/CaptureBackend.h"

#include <algorithm>

namespace eng {

AudioSourceId CaptureBackend::CreateSource() {
  const AudioSourceId id = ++_lastId;
  _sources[id] = Source{};
  return id;
}

void CaptureBackend::DestroySource(AudioSourceId source) { _sources.erase(source); }

void CaptureBackend::SetClip(AudioSourceId source, std::shared_ptr<const AudioClip> clip) {
  auto it = _sources.find(source);
  if (it == _sources.end()) return;
  it->second.clip = std::move(clip);
  it->second.remaining = 0.0;
}

void CaptureBackend::SetLoop(AudioSourceId source, bool loop) {
  if (auto it = _sources.find(source); it != _sources.end()) it->second.loop = loop;
}
void CaptureBackend::SetVolume(AudioSourceId source, float volume) {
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
  _sounds.push_back(CapturedSound{kind, id, clip ? clip->Name() : std::string(), s.volume, s.pitch, s.loop,
                                  s.group, scale, GroupVolume(s.group)});
}

void CaptureBackend::Play(AudioSourceId source) {
  auto it = _sources.find(source);
  if (it == _sources.end()) return;
  Source& s = it->second;
  Record(CapturedSound::Kind::Play, source, s, s.clip.get(), 1.0f);
  if (!s.clip)
    s.remaining = 0.0;
  else if (s.loop)
    s.remaining = -1.0;
  else
    s.remaining = s.pitch > 0.0f ? s.clip->Length() / s.pitch : 0.0;
}

void CaptureBackend::Stop(AudioSourceId source) {
  auto it = _sources.find(source);
  if (it == _sources.end()) return;
  Record(CapturedSound::Kind::Stop, source, it->second, it->second.clip.get(), 1.0f);
  it->second.remaining = 0.0;
}

bool CaptureBackend::IsPlaying(AudioSourceId source) const {
  auto it = _sources.find(source);
  return it != _sources.end() && it->second.remaining != 0.0;
}

void CaptureBackend::PlayOneShot(AudioSourceId source, std::shared_ptr<const AudioClip> clip, float volumeScale) {
  auto it = _sources.find(source);
  if (it == _sources.end()) return;
  Record(CapturedSound::Kind::OneShot, source, it->second, clip.get(), volumeScale);
}

void CaptureBackend::SetGroupVolume(const std::string& group, float volume) { _groups[group] = volume; }

float CaptureBackend::GroupVolume(const std::string& group) const {
  auto it = _groups.find(group);
  return it == _groups.end() ? 1.0f : it->second;
}

void CaptureBackend::Update(float dt) {
  for (auto& [id, s] : _sources)
    if (s.remaining > 0.0) s.remaining = std::max(0.0, s.remaining - static_cast<double>(dt));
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
