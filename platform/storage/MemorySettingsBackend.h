#pragma once
#include <optional>
#include <string>

#include "platform/storage/SettingsBackend.h"

namespace eng {

// Keeps the settings text in memory: for runs that must not touch the user's files.
class MemorySettingsBackend : public SettingsBackend {
 public:
  MemorySettingsBackend() = default;
  explicit MemorySettingsBackend(std::string initialText) : _text(std::move(initialText)) {}

  std::string Where() const override { return "memory"; }
  FileReadStatus Load(std::string& text, std::string& error) override;
  bool Store(const std::string& text, std::string& error) override;
  std::string KeepBroken(std::string& error) override;

  const std::optional<std::string>& Text() const { return _text; }
  const std::optional<std::string>& Broken() const { return _broken; }

 private:
  std::optional<std::string> _text;
  std::optional<std::string> _broken;
};

}  // namespace eng
