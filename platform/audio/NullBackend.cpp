/*
 * Stores group volumes exactly as given and answers 1 for a group that was never set.
 */
#include "platform/audio/NullBackend.h"

namespace eng {

void NullBackend::SetGroupVolume(const std::string& group, float volume) { _groups[group] = volume; }

float NullBackend::GroupVolume(const std::string& group) const {
  auto it = _groups.find(group);
  return it == _groups.end() ? 1.0f : it->second;
}

}  // namespace eng
