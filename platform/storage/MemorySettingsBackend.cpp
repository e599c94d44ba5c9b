/*
 * Holds the settings text in an optional, where no value means nothing was stored.
 */
#include "platform/storage/MemorySettingsBackend.h"

namespace eng {

FileReadStatus MemorySettingsBackend::Load(std::string& text, std::string& /*error*/) {
  if (!_text) return FileReadStatus::Missing;
  text = *_text;
  return FileReadStatus::Ok;
}

bool MemorySettingsBackend::Store(const std::string& text, std::string& /*error*/) {
  _text = text;
  return true;
}

std::string MemorySettingsBackend::KeepBroken(std::string& /*error*/) {
  _broken = std::move(_text);
  // A moved-from optional still holds a value; without the reset, Load would return Ok.
  _text.reset();
  return "memory (broken copy)";
}

}  // namespace eng
