#pragma once
#include <string>

#include "platform/storage/SettingsBackend.h"

namespace eng {

// settings.json in the user's data folder. The folder is looked up on every call, so moving the data folder
// (tests, tools) takes effect at the next Reload.
class FileSettingsBackend : public SettingsBackend {
 public:
  static constexpr const char* kFileName = "settings.json";

  std::string Where() const override;
  FileReadStatus Load(std::string& text, std::string& error) override;
  bool Store(const std::string& text, std::string& error) override;
  std::string KeepBroken(std::string& error) override;
};

}  // namespace eng
