#pragma once
#include <string>

#include "platform/storage/SettingsBackend.h"

namespace eng {

// The settings text in the browser's local storage, under one key of the page's origin. One setItem call
// replaces the whole text, so a closed tab leaves the old or the new text, never a mix. Local storage can be
// missing or refused (private modes, a full quota, storage turned off): that is reported, never fatal.
class WebStorageBackend : public SettingsBackend {
 public:
  static constexpr const char* kDefaultKey = "throng.settings";

  explicit WebStorageBackend(std::string key = kDefaultKey) : _key(std::move(key)) {}

  std::string Where() const override;
  FileReadStatus Load(std::string& text, std::string& error) override;
  bool Store(const std::string& text, std::string& error) override;
  std::string KeepBroken(std::string& error) override;

  const std::string& Key() const { return _key; }

 private:
  std::string _key;
};

}  // namespace eng
