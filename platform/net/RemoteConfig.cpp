/*
 * Fetches named values from a server and falls back to the last cached answer, then to the
 * defaults given to the getters. FetchConfigs checks the request and starts the work, Run does the
 * network and file part on copies and returns an Outcome, and Deliver takes that over on the main
 * thread, replaces the values and fires fetchCompleted. The values, origin and fetch list have no
 * lock, so they belong to the main thread; only the URL override is guarded by a mutex.
 */
#include "platform/net/RemoteConfig.h"

#include <atomic>
#include <ctime>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/data/JsonText.h"
#include "platform/net/HttpRequest.h"
#ifdef __EMSCRIPTEN__
#include "platform/net/WebHttpRequest.h"
#endif
#include "platform/net/Reachability.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SettingsStore.h"

namespace eng {

using Json = nlohmann::json;

// The work holds its own shares of request and done, so it never points into this record.
struct RemoteConfig::Fetch {
  std::shared_ptr<HttpRequest> request = std::make_shared<HttpRequest>();
  std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
  std::thread thread;
};

// What a worker hands back. Workers never log: the log is main-thread only, so lines travel with the outcome.
struct RemoteConfig::Outcome {
  ConfigOrigin origin = ConfigOrigin::Default;
  Json values = Json::object();
  std::string error;
  bool cancelled = false;
  std::vector<LogLine> lines;
};

namespace {

std::mutex& UrlMutex() {
  static std::mutex m;
  return m;
}
// Use only with UrlMutex held; callers get copies, never this reference.
std::string& OverrideSlot() {
  static std::string url;
  return url;
}

std::string Describe(const Json& v) {
  // Integers are tested before floats, and unsigned ones count as integers too; null ends up as "a
  // JSON null".
  if (v.is_boolean()) return "a bool";
  if (v.is_number_integer()) return "an int";
  if (v.is_number_float()) return "a float";
  if (v.is_string()) return "a string";
  return std::string("a JSON ") + v.type_name();
}

void WarnType(const std::string& key, const Json& v, const char* wanted) {
  Log::Warning("remote config: key \"" + key + "\" is " + Describe(v) + ", not " + wanted + "; using the default");
}

}  // namespace

RemoteConfig::RemoteConfig() = default;

RemoteConfig::~RemoteConfig() {
  // Comes first so that deliveries still waiting in the main-thread queue leave this object alone.
  // All requests are then cancelled before the first join, so the workers wind down together
  // instead of one after another.
  _life->alive = false;
  for (auto& f : _fetches) f->request->Cancel();
  for (auto& f : _fetches)
    if (f->thread.joinable()) f->thread.join();
}

RemoteConfig& RemoteConfig::Shared() {
  // Workers post to the main-thread queue, so the queue must be built first and so outlive this client.
  (void)MainThread::Pending();
  static RemoteConfig shared;
  return shared;
}

void RemoteConfig::SetUrlOverride(std::string url) {
  std::lock_guard<std::mutex> lock(UrlMutex());
  OverrideSlot() = std::move(url);
}

std::string RemoteConfig::UrlOverride() {
  std::lock_guard<std::mutex> lock(UrlMutex());
  return OverrideSlot();
}

std::string RemoteConfig::Url() {
  {
    std::lock_guard<std::mutex> lock(UrlMutex());
    // A non-empty override wins over the stored setting; an empty one counts as not set.
    if (!OverrideSlot().empty()) return OverrideSlot();
  }
  return SettingsStore::GetString(kUrlSetting, "");
}

std::string RemoteConfig::CachePath() { return DataFolder::FilePath(kCacheFileName); }

// Counts fetches not yet delivered, which can differ from the size of _fetches: a delivered fetch
// may still be waiting for its join.
int RemoteConfig::PendingFetches() const { return _pending; }

// A refused request still goes through the same work with an empty URL, so the cache is tried and
// fetchCompleted fires just as after a failed fetch.
void RemoteConfig::FetchConfigs(const Json& userAttributes, const Json& appAttributes) {
  HttpRequest::GlobalInit();
  JoinFinished();

  std::string url = Url();
  std::string refused;
  if (url.empty()) {
    refused = "no URL is set (setting \"" + std::string(kUrlSetting) + "\" or --remote-config)";
    Log::Warning("remote config: " + refused);
  } else if (std::string why; !HttpRequest::CheckUrl(url, why)) {
    refused = "refused URL \"" + url + "\": " + why;
    Log::Error("remote config: " + refused);
  } else if (!userAttributes.is_object() || !appAttributes.is_object()) {
    refused = std::string("the ") + (userAttributes.is_object() ? "app" : "user") +
              " attributes are not a JSON object";
    Log::Error("remote config: " + refused);
  } else if (!Reachability::IsReachable()) {
    refused = "the device is offline";
    Log::Info("remote config: the device is offline; not fetching");
  }
  // An empty URL is what tells Run to skip the network.
  if (!refused.empty()) url.clear();

  const std::string body =
      refused.empty() ? Json{{"userAttributes", userAttributes}, {"appAttributes", appAttributes}}.dump() : "";
  // Path and options are copied here, so the work reads no members while the main thread may
  // change them.
  const std::string cachePath = CachePath();
  const RemoteConfigOptions options = _options;

  auto fetch = std::make_unique<Fetch>();
  std::weak_ptr<LifeToken> life = _life;
  RemoteConfig* self = this;
  auto work = [request = fetch->request, done = fetch->done, url, body, cachePath, options, refused, life, self] {
    Outcome outcome = Run(*request, url, body, cachePath, options);
    // Puts the exact reason in place of Run's general "not fetched".
    if (!refused.empty()) outcome.error = refused;
    if (!outcome.cancelled) {
      MainThread::Post([life, self, outcome = std::move(outcome)] {
        // The token is checked on the main thread, right before self is used; a raw self alone
        // could already be gone.
        auto alive = life.lock();
        if (alive && alive->alive) self->Deliver(outcome);
      });
    }
    // Set last, so a join after seeing it waits only for the thread to exit. If Deliver runs
    // before this store, the record stays until a later JoinFinished or the destructor.
    done->store(true);
  };
#ifdef __EMSCRIPTEN__
  // No threads in the browser: the request goes out on the browser's fetch and the same work runs on the main
  // thread once the answer is in.
  FetchThen(fetch->request, url, body, "application/json",
            HttpOptions{options.connectTimeoutMs, options.totalTimeoutMs, options.maxAnswerBytes}, std::move(work));
#else
  fetch->thread = std::thread(std::move(work));
#endif
  _fetches.push_back(std::move(fetch));
  ++_pending;
}

RemoteConfig::Outcome RemoteConfig::Run(HttpRequest& request, const std::string& url, const std::string& body,
                                        const std::string& cachePath, const RemoteConfigOptions& options) {
  Outcome out;
  // An empty failure marks success further down, so it starts with text and only ParseAnswer
  // clears it.
  std::string failure = "not fetched";
  if (!url.empty()) {
    HttpOptions http;
    http.connectTimeoutMs = options.connectTimeoutMs;
    http.totalTimeoutMs = options.totalTimeoutMs;
    http.maxAnswerBytes = options.maxAnswerBytes;
    HttpResult r = request.Post(url, body, "application/json", http);
    if (r.cancelled) {
      out.cancelled = true;
      return out;
    }
    Json answer;
    if (!r.completed) {
      failure = r.error;
    } else if (r.status < 200 || r.status >= 300) {
      failure = "the server answered HTTP " + std::to_string(r.status);
    } else {
      ParseAnswer(r.body, answer, failure);
    }
    if (failure.empty()) {
      out.origin = ConfigOrigin::Remote;
      out.values = std::move(answer);
      out.lines.push_back({LogLevel::Info, "remote config: " + std::to_string(out.values.size()) +
                                               " keys fetched from " + url});
      // An empty cache path turns caching off, here and in ReadCache.
      if (cachePath.empty()) return out;
      const Json cache{{"url", url}, {"savedAt", static_cast<int64_t>(std::time(nullptr))},
                       {"configs", out.values}};
      std::string error;
      // A failed write costs only the cache: the fetched values are still delivered as Remote.
      if (!AtomicFile::Write(cachePath, cache.dump(2) + "\n", error))
        out.lines.push_back({LogLevel::Error, "remote config: could not cache the answer in " + cachePath + ": " +
                                                  error});
      return out;
    }
    failure = "fetch from " + url + " failed: " + failure;
  }
  // Stays set even when the cache helps out, so a listener can get the origin Cached together with
  // the reason the fetch failed.
  out.error = failure;
  ReadCache(cachePath, out);
  // Without a URL the refusal was already logged by FetchConfigs.
  if (!url.empty())
    out.lines.push_back({LogLevel::Warning, "remote config: " + failure + "; " +
                                                (out.origin == ConfigOrigin::Cached
                                                     ? "using the values cached in " + cachePath
                                                     : std::string("nothing cached, using defaults"))});
  return out;
}

// Touches values only on success. The body [1] gives "the answer is a JSON array, not an object".
bool RemoteConfig::ParseAnswer(const std::string& body, Json& values, std::string& error) {
  Json answer;
  if (!JsonText::Parse(body, answer, error)) {
    error = "the answer is not JSON (" + error + ")";
    return false;
  }
  if (!answer.is_object()) {
    error = std::string("the answer is a JSON ") + answer.type_name() + ", not an object";
    return false;
  }
  values = std::move(answer);
  error.clear();
  return true;
}

void RemoteConfig::ReadCache(const std::string& cachePath, Outcome& out) {
  if (cachePath.empty()) return;
  std::string text, error;
  const FileReadStatus status = AtomicFile::Read(cachePath, text, error, 4u << 20);
  // No cache yet is normal, so nothing is logged and the outcome keeps its defaults.
  if (status == FileReadStatus::Missing) return;
  if (status == FileReadStatus::Ok) {
    Json cache;
    if (!JsonText::Parse(text, cache, error)) {
      error = "bad JSON: " + error;
    } else if (cache.is_object() && cache.contains("configs") && cache["configs"].is_object()) {
      out.origin = ConfigOrigin::Cached;
      out.values = std::move(cache["configs"]);
      return;
    } else {
      error = "no \"configs\" object";
    }
  }
  // Read errors, bad JSON and a missing "configs" object all end here: the file is kept aside and
  // the outcome stays at Default with no values.
  std::string keepError;
  const std::string kept = AtomicFile::KeepAside(cachePath, keepError);
  out.lines.push_back({LogLevel::Error, "remote config: cache " + cachePath + " is broken (" + error + "); " +
                                            (kept.empty() ? "could not keep a copy (" + keepError + ")"
                                                          : "kept it as " + kept)});
}

// The new state is in place before fetchCompleted fires, so listeners already read the new values
// and a lowered pending count. Values are replaced, not merged: a key absent from this outcome
// goes back to its default.
void RemoteConfig::Deliver(const Outcome& outcome) {
  --_pending;
  JoinFinished();
  for (const LogLine& line : outcome.lines) Log::Write(line.level, line.text);
  _origin = outcome.origin;
  _values = outcome.values;
  ConfigResponse response{outcome.origin, outcome.error};
  fetchCompleted.Invoke(response);
}

void RemoteConfig::JoinFinished() {
  std::erase_if(_fetches, [](std::unique_ptr<Fetch>& f) {
    if (!f->done->load()) return false;
    // Destroying a joinable std::thread ends the program, so the join must come before the erase.
    // In the browser no thread was started and this is skipped.
    if (f->thread.joinable()) f->thread.join();
    return true;
  });
}

bool RemoteConfig::GetBool(const std::string& key, bool defaultValue) const {
  auto it = _values.find(key);
  if (it == _values.end()) return defaultValue;
  if (!it->is_boolean()) {
    WarnType(key, *it, "a bool");
    return defaultValue;
  }
  return it->get<bool>();
}

int RemoteConfig::GetInt(const std::string& key, int defaultValue) const {
  auto it = _values.find(key);
  if (it == _values.end()) return defaultValue;
  // A float is not rounded: 5.0 gives a warning and the default.
  if (it->is_number_integer()) {
    // Unsigned values are compared as such, because 18446744073709551615 read as int64_t would
    // become -1 and seem to fit. 3000000000 is above 2147483647 and yields the default.
    const bool fits = it->is_number_unsigned()
                          ? it->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                          : it->get<int64_t>() >= std::numeric_limits<int>::min() &&
                                it->get<int64_t>() <= std::numeric_limits<int>::max();
    if (fits) return it->get<int>();
    Log::Warning("remote config: key \"" + key + "\" holds " + it->dump() + ", outside the int range; using the default");
    return defaultValue;
  }
  WarnType(key, *it, "an int");
  return defaultValue;
}

float RemoteConfig::GetFloat(const std::string& key, float defaultValue) const {
  auto it = _values.find(key);
  if (it == _values.end()) return defaultValue;
  // Integers are accepted too, so 5 reads as 5.0f.
  if (!it->is_number()) {
    WarnType(key, *it, "a number");
    return defaultValue;
  }
  return static_cast<float>(it->get<double>());
}

std::string RemoteConfig::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = _values.find(key);
  if (it == _values.end()) return defaultValue;
  if (!it->is_string()) {
    WarnType(key, *it, "a string");
    return defaultValue;
  }
  return it->get<std::string>();
}

// True whatever the value's type, so a typed getter may still return its default for this key.
bool RemoteConfig::HasKey(const std::string& key) const { return _values.contains(key); }

// Keys come out sorted, since nlohmann::json keeps objects in an ordered map.
std::vector<std::string> RemoteConfig::Keys() const {
  std::vector<std::string> keys;
  for (auto it = _values.begin(); it != _values.end(); ++it) keys.push_back(it.key());
  return keys;
}

}  // namespace eng
