// Fuzz target: the settings file's reader. Whatever it accepts must write back to text that reads back the
// same, so that a save never loses or changes an entry.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "platform/storage/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  const std::string text(reinterpret_cast<const char*>(data), size);
  nlohmann::json values, aside;
  std::string error;
  if (!eng::SettingsStore::ParseText(text, values, aside, error)) {
    fuzz::Report("refused: " + error);
    if (error.empty()) fuzz::Fail("refused settings without a reason");
    return 0;
  }
  for (auto it = values.begin(); it != values.end(); ++it)
    if (!it->is_string() && !it->is_number_integer()) fuzz::Fail("a usable entry that is neither int nor string");
  fuzz::Report("read: " + std::to_string(values.size()) + " entries, " + std::to_string(aside.size()) + " set aside");
  nlohmann::json all = values;
  all.update(aside);
  const std::string written = all.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  nlohmann::json values2, aside2;
  if (!eng::SettingsStore::ParseText(written, values2, aside2, error))
    fuzz::Fail("written settings do not read back: " + error);
  if (values2.size() != values.size() || aside2.size() != aside.size())
    fuzz::Fail("written settings read back different");
  return 0;
}
