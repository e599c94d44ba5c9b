// Fuzz target: the reader of the remote configuration server's answer, and the getters the ad settings use.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "platform/net/RemoteConfig.h"

// Checks the parser's contract on arbitrary bytes: an answer is either refused with a reason or
// accepted as a JSON object.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  const std::string body(reinterpret_cast<const char*>(data), size);
  nlohmann::json values;
  std::string error;
  if (!eng::RemoteConfig::ParseAnswer(body, values, error)) {
    fuzz::Report("refused: " + error);
    if (error.empty()) fuzz::Fail("a refused answer without a reason");
    return 0;
  }
  if (!values.is_object()) fuzz::Fail("an accepted answer that is not an object");
  fuzz::Report("read: " + std::to_string(values.size()) + " keys");
  eng::RemoteConfig config;
  config.SetValues(values);
  // Every key goes through all four getters whatever type its value has, so mismatched types are
  // exercised too. The results are dropped; only surviving the calls matters.
  for (const std::string& key : config.Keys()) {
    (void)config.GetBool(key);
    (void)config.GetInt(key);
    (void)config.GetFloat(key);
    (void)config.GetString(key);
  }
  return 0;
}
