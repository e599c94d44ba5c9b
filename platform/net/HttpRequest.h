#pragma once
// One blocking HTTP POST on libcurl, meant for a worker thread, that another thread can cancel at any moment:
// Cancel wakes the transfer loop at once instead of waiting for a timeout.
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>

namespace eng {

struct HttpOptions {
  int connectTimeoutMs = 5000;
  int totalTimeoutMs = 10000;
  size_t maxAnswerBytes = 64 * 1024;
};

struct HttpResult {
  bool completed = false;  // a whole answer arrived (any status)
  bool cancelled = false;
  long status = 0;
  std::string body;
  std::string error;  // why it did not complete
};

class HttpRequest {
 public:
  HttpRequest() = default;
  ~HttpRequest() = default;
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // Call once, from the main thread, before any worker starts.
  static void GlobalInit();
  // Only absolute http and https URLs with a host pass.
  static bool CheckUrl(const std::string& url, std::string& error);

  // Blocks until the answer, an error, a timeout or Cancel. Only http and https, also on redirects.
  HttpResult Post(const std::string& url, const std::string& body, const std::string& contentType,
                  const HttpOptions& options);
  // Any thread, any time (also before Post starts).
  void Cancel();

 private:
  std::mutex _mutex;
  void* _multi = nullptr;  // the running transfer's multi handle, guarded by _mutex
  std::atomic<bool> _cancelled{false};
};

}  // namespace eng
