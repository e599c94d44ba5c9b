/*
 * Runs one POST through a multi handle of its own, so that a second thread can break into the
 * wait. Post registers that handle in _multi under _mutex, drives the transfer in a loop and
 * collects the body in a size-limited Sink. Cancel sets an atomic flag and wakes the handle if one
 * is registered. The deleters release curl's handles and lists on early returns too.
 */
#include "platform/net/HttpRequest.h"

#include <curl/curl.h>

#include <memory>

namespace eng {
namespace {

struct Sink {
  std::string* body;
  size_t max;
  // Kept apart from curl's result code, which shows a stop by WriteBody only as a general write
  // error.
  bool tooLarge = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  // The body arrives in pieces, so the limit applies to the running total: with max 65536 and
  // 65000 bytes held, a piece of 536 still fits and one of 537 stops the transfer.
  if (sink->body->size() + n > sink->max) {
    sink->tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  sink->body->append(data, n);
  return n;
}

struct EasyDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MultiDeleter {
  void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

}  // namespace

void HttpRequest::GlobalInit() {
  // The static runs curl_global_init on the first call only, so calling this before each fetch
  // costs nothing.
  static const CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
  (void)rc;
}

bool HttpRequest::CheckUrl(const std::string& url, std::string& error) {
  std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
  if (!u) {
    error = "out of memory";
    return false;
  }
  // With flags 0 curl does not guess a missing scheme, so text such as "host/path" is refused
  // here.
  if (const CURLUcode rc = curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0); rc != CURLUE_OK) {
    error = std::string("not a valid URL (") + curl_url_strerror(rc) + ")";
    return false;
  }
  char* scheme = nullptr;
  if (curl_url_get(u.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK || !scheme) {
    error = "the URL has no scheme";
    return false;
  }
  const std::string s = scheme;
  curl_free(scheme);
  if (s != "http" && s != "https") {
    error = "the scheme \"" + s + "\" is not allowed, only http and https";
    return false;
  }
  char* host = nullptr;
  const bool hasHost = curl_url_get(u.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK && host && host[0];
  curl_free(host);
  if (!hasHost) {
    error = "the URL has no host";
    return false;
  }
  return true;
}

void HttpRequest::Cancel() {
  // Set before looking at _multi: if Post has not registered its handle yet, its loop sees the
  // flag; if it has, the wakeup ends the current or next poll. The flag is never reset, so later
  // Post calls on this object return cancelled as well.
  _cancelled = true;
  std::lock_guard<std::mutex> lock(_mutex);
  if (_multi) curl_multi_wakeup(static_cast<CURLM*>(_multi));
}

HttpResult HttpRequest::Post(const std::string& url, const std::string& body, const std::string& contentType,
                             const HttpOptions& options) {
  HttpResult result;
  if (_cancelled) {
    result.cancelled = true;
    result.error = "cancelled";
    return result;
  }
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
  if (!easy || !multi) {
    result.error = "cannot start libcurl";
    return result;
  }
  std::unique_ptr<curl_slist, ListDeleter> headers;
  // The empty "Expect:" keeps curl from adding that header to larger posts and then waiting for a
  // 100 Continue.
  for (const std::string& h : {"Content-Type: " + contentType, std::string("Accept: application/json"),
                               std::string("Expect:")}) {
    curl_slist* grown = curl_slist_append(headers.get(), h.c_str());
    if (!grown) {
      result.error = "out of memory";
      return result;
    }
    (void)headers.release();
    // Appending to a non-empty list returns the same head, so headers had to let go of it first;
    // otherwise reset would free the list it was just given.
    headers.reset(grown);
  }

  Sink sink{&result.body, options.maxAnswerBytes};
  char errorBuffer[CURL_ERROR_SIZE] = {0};
  CURL* e = easy.get();
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 3L);
  curl_easy_setopt(e, CURLOPT_POST, 1L);
  // curl does not copy this buffer; body stays valid because Post blocks until the transfer is
  // over.
  curl_easy_setopt(e, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(e, CURLOPT_USERAGENT, "throng");
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeoutMs));
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeoutMs));
  // Refuses an answer by its announced length; WriteBody catches those that announce none.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxAnswerBytes));
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);  // signals and worker threads do not mix
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);

  if (curl_multi_add_handle(multi.get(), e) != CURLM_OK) {
    result.error = "cannot start the transfer";
    return result;
  }
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _multi = multi.get();
  }
  int running = 1;
  CURLMcode mc = CURLM_OK;
  while (!_cancelled) {
    mc = curl_multi_perform(multi.get(), &running);
    if (mc != CURLM_OK || running == 0 || _cancelled) break;
    // Sleeps until socket activity, a curl timer, a wakeup or 1000 ms, then the loop tests the
    // flag again.
    mc = curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr);
    if (mc != CURLM_OK) break;
  }
  {
    std::lock_guard<std::mutex> lock(_mutex);
    // Cleared under the lock before multi is destroyed, so Cancel cannot wake a freed handle.
    _multi = nullptr;
  }

  CURLcode rc = CURLE_OK;
  bool finished = false;
  int left = 0;
  // The transfer's own result comes only through these messages; mc just tells whether driving the
  // multi handle worked.
  while (CURLMsg* msg = curl_multi_info_read(multi.get(), &left)) {
    if (msg->msg == CURLMSG_DONE && msg->easy_handle == e) {
      rc = msg->data.result;
      finished = true;
    }
  }
  curl_multi_remove_handle(multi.get(), e);

  // A transfer that finished before the cancel was noticed keeps its real result.
  if (_cancelled && !finished) {
    result.cancelled = true;
    result.error = "cancelled";
  } else if (mc != CURLM_OK) {
    result.error = curl_multi_strerror(mc);
  } else if (!finished) {
    result.error = "the transfer ended without a result";
  } else if (sink.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
    result.error = "the answer is larger than " + std::to_string(options.maxAnswerBytes) + " bytes";
  } else if (rc != CURLE_OK) {
    result.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc);
  } else {
    // Reached for any HTTP status, 404 included; the caller judges it.
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &result.status);
    result.completed = true;
  }
  if (!result.completed) result.body.clear();
  return result;
}

}  // namespace eng
