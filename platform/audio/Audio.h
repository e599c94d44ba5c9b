#pragma once
// The process's audio backend. Until something else is set it is a silent null backend, so code may make
// sources at any time. OpenDefault opens OpenAL and falls back to silence with one warning line.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"

namespace eng {

class Audio {
 public:
  static AudioBackend& Backend();
  // Takes over `backend` (nullptr: a null backend) and returns it. Sources made on the old one are gone.
  static AudioBackend& SetBackend(std::unique_ptr<AudioBackend> backend);
  // OpenAL on `deviceName` ("" for the default device); a null backend if that fails. The failure is
  // reported once per run, however often this is called.
  static AudioBackend& OpenDefault(const std::string& deviceName = "");
  // Back to the null backend, closing the device.
  static void Shutdown();
  // Changes with every backend switch: a source handle made under another generation must be made again.
  static uint64_t Generation();
};

}  // namespace eng
