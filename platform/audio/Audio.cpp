/*
 * Keeps the process's one backend and a switch counter in a function-local static, built on first
 * use, so Backend() has something to return before any device is opened. OpenDefault and Shutdown
 * both end in SetBackend, which raises the counter so that holders of old source handles can
 * notice the switch.
 */
#include "platform/audio/Audio.h"

#include "platform/audio/NullBackend.h"
#include "platform/audio/OpenALBackend.h"
#include "platform/core/Log.h"

namespace eng {
namespace {
struct AudioState {
  std::unique_ptr<AudioBackend> backend = std::make_unique<NullBackend>();
  uint64_t generation = 1;
  bool warnedSilent = false;
};
AudioState& State() {
  static AudioState state;
  return state;
}
}  // namespace

AudioBackend& Audio::Backend() { return *State().backend; }

AudioBackend& Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
  AudioState& s = State();
  // Close the old device before a new one opens.
  s.backend.reset();
  s.backend = backend ? std::move(backend) : std::make_unique<NullBackend>();
  ++s.generation;
  return *s.backend;
}

AudioBackend& Audio::OpenDefault(const std::string& deviceName) {
  AudioState& s = State();
  s.backend = std::make_unique<NullBackend>();  // one device at a time: close the old one first
  std::string error;
  std::unique_ptr<AudioBackend> opened = OpenALBackend::Open(deviceName, error);
  if (!opened) {
    if (!s.warnedSilent) Log::Warning("audio: " + error + "; the game runs silent");
    s.warnedSilent = true;
  }
  // After a failed open `opened` is null, which SetBackend turns into a NullBackend; the
  // generation rises either way.
  return SetBackend(std::move(opened));
}

void Audio::Shutdown() { SetBackend(nullptr); }

uint64_t Audio::Generation() { return State().generation; }

}  // namespace eng
