#pragma once
// Client of the remote configuration service. FetchConfigs posts the two attribute records as JSON to the
// configured URL on a worker thread and returns at once; the answer (a JSON object of keys) arrives on the
// main thread through fetchCompleted, raised from MainThread::Drain, with its origin:
//   Remote  a fresh, valid answer (also cached in the data folder for later runs),
//   Cached  the fetch failed and an earlier answer was cached,
//   Default the fetch failed and nothing was cached: every getter gives its default.
// Every FetchConfigs call is answered exactly once, failures included, unless the client is destroyed first.
// The URL is the setting "RemoteConfigUrl" unless SetUrlOverride (the --remote-config option) says otherwise.
// While Reachability says the device is offline no request is made: the answer is Cached or Default at once.
#include <cstddef>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Lifetime.h"

namespace eng {

class HttpRequest;

enum class ConfigOrigin { Default = 0, Cached = 1, Remote = 2 };

struct ConfigResponse {
  ConfigOrigin origin = ConfigOrigin::Default;
  // Why the fetch failed; empty for a Remote answer.
  std::string error;
};

struct RemoteConfigOptions {
  int connectTimeoutMs = 5000;
  int totalTimeoutMs = 10000;
  size_t maxAnswerBytes = 64 * 1024;
};

class RemoteConfig {
 public:
  static constexpr const char* kUrlSetting = "RemoteConfigUrl";
  static constexpr const char* kCacheFileName = "remote-config.json";

  RemoteConfig();
  // Cancels running fetches and waits for their workers, which stop at once; their answers are dropped.
  ~RemoteConfig();
  RemoteConfig(const RemoteConfig&) = delete;
  RemoteConfig& operator=(const RemoteConfig&) = delete;

  // The game's one client.
  static RemoteConfig& Shared();

  // An empty URL goes back to the setting.
  static void SetUrlOverride(std::string url);
  static std::string UrlOverride();
  static std::string Url();

  void SetOptions(const RemoteConfigOptions& options) { _options = options; }
  const RemoteConfigOptions& Options() const { return _options; }

  // Both records must be JSON objects. Never blocks.
  void FetchConfigs(const nlohmann::json& userAttributes, const nlohmann::json& appAttributes);
  // Number of fetches whose answer has not been delivered yet.
  int PendingFetches() const;

  Event<const ConfigResponse&> fetchCompleted;

  // The values of the last delivered answer. A key of another type reads as the default, with a warning.
  bool GetBool(const std::string& key, bool defaultValue = false) const;
  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  bool HasKey(const std::string& key) const;
  std::vector<std::string> Keys() const;
  ConfigOrigin Origin() const { return _origin; }
  // Values as if an answer had brought them (tools, fuzzing): the getters read them, nothing is cached.
  void SetValues(nlohmann::json values, ConfigOrigin origin = ConfigOrigin::Remote) {
    _values = values.is_object() ? std::move(values) : nlohmann::json::object();
    _origin = origin;
  }
  const nlohmann::json& Values() const { return _values; }

  static std::string CachePath();

  // The reader of a server's answer: a JSON object of keys. False with `error` saying what is wrong.
  static bool ParseAnswer(const std::string& body, nlohmann::json& values, std::string& error);

 private:
  struct Fetch;
  struct Outcome;

  void Deliver(const Outcome& outcome);
  void JoinFinished();
  static Outcome Run(HttpRequest& request, const std::string& url, const std::string& body,
                     const std::string& cachePath, const RemoteConfigOptions& options);
  static void ReadCache(const std::string& cachePath, Outcome& out);

  RemoteConfigOptions _options;
  nlohmann::json _values = nlohmann::json::object();
  ConfigOrigin _origin = ConfigOrigin::Default;
  int _pending = 0;
  std::vector<std::unique_ptr<Fetch>> _fetches;
  Lifetime _life = MakeLifetime();
};

}  // namespace eng
