#pragma once
// Where the settings text lives. The desktop keeps it in a file; the web build will keep it in the browser's
// local storage; tests may keep it in memory.
#include <string>

#include "platform/storage/AtomicFile.h"

namespace eng {

class SettingsBackend {
 public:
  virtual ~SettingsBackend() = default;
  // Names the place in log lines (a file path, "memory").
  virtual std::string Where() const = 0;
  virtual FileReadStatus Load(std::string& text, std::string& error) = 0;
  // Must leave either the old or the new text behind, never a mix.
  virtual bool Store(const std::string& text, std::string& error) = 0;
  // Moves unusable stored text out of the way so the next Store does not destroy it. Returns where it went.
  virtual std::string KeepBroken(std::string& error) = 0;
};

}  // namespace eng
