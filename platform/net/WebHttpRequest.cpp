#include "platform/net/WebHttpRequest.h"

// The header keeps libcurl's transfer handle for the desktop; the browser's fetch has no use for it.
#pragma clang diagnostic ignored "-Wunused-private-field"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <map>

#include "platform/core/MainThread.h"

namespace eng {
namespace {

struct Pending {
  std::shared_ptr<HttpRequest> request;
  std::string url;
  std::string contentType;
  size_t maxAnswerBytes = 0;
  std::function<void()> then;
  emscripten_fetch_t* fetch = nullptr;  // null until emscripten_fetch returns
};

struct Arrived {
  std::string url;
  HttpResult result;
};

// One transfer per request object at a time, as on the desktop.
std::map<const HttpRequest*, Pending>& InFlight() {
  static std::map<const HttpRequest*, Pending> m;
  return m;
}
std::map<const HttpRequest*, Arrived>& Answers() {
  static std::map<const HttpRequest*, Arrived> m;
  return m;
}

// This Emscripten's fetch keeps writing into a fetch closed before its end (the transfer is not aborted), so a
// cancelled transfer is left to finish, its answer dropped, and closed only from its last handler.
bool Ours(const Pending& p, emscripten_fetch_t* fetch) { return !p.fetch || p.fetch == fetch; }

HttpResult ResultOf(emscripten_fetch_t* fetch, size_t maxAnswerBytes) {
  HttpResult r;
  if (fetch->status == 0) {
    // No status: the network failed, the time ran out, or the server did not allow this page's origin.
    r.error = "the browser's fetch failed (network error, timeout or a server that refuses this page's origin)";
  } else if (static_cast<size_t>(fetch->numBytes) > maxAnswerBytes) {
    r.error = "the answer is larger than " + std::to_string(maxAnswerBytes) + " bytes";
  } else {
    // The browser's fetch files answers outside 2xx as errors; they are whole answers all the same.
    r.completed = true;
    r.status = fetch->status;
    r.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
  }
  return r;
}

// The last handler of every transfer.
void OnEnd(emscripten_fetch_t* fetch) {
  const auto* owner = static_cast<const HttpRequest*>(fetch->userData);
  auto it = InFlight().find(owner);
  if (it == InFlight().end() || !Ours(it->second, fetch)) {
    emscripten_fetch_close(fetch);  // cancelled or replaced: nobody waits for it
    return;
  }
  Pending pending = std::move(it->second);
  InFlight().erase(it);
  HttpResult result = ResultOf(fetch, pending.maxAnswerBytes);
  emscripten_fetch_close(fetch);
  Answers()[owner] = Arrived{pending.url, std::move(result)};
  pending.then();
  Answers().erase(owner);
}

// 0: fine; 1: not http(s), the scheme in `detail`; 2: no host; 3: not a URL, the reason in `detail`.
// (No backslashes in here: the macro that carries this code to JavaScript drops them.)
EM_JS(int, WebCheckUrl, (const char* url, char* detail, int detailSize), {
  var kind = 0;
  var text = "";
  try {
    var u = new URL(UTF8ToString(url));
    var scheme = u.protocol.replace(/:$/, "");
    if (scheme !== "http" && scheme !== "https") {
      kind = 1;
      text = scheme;
    } else if (!u.hostname) {
      kind = 2;
    }
  } catch (e) {
    kind = 3;
    text = e && e.message ? e.message : String(e);
  }
  stringToUTF8(text, detail, detailSize);
  return kind;
});

}  // namespace

void HttpRequest::GlobalInit() {}

bool HttpRequest::CheckUrl(const std::string& url, std::string& error) {
  char detail[512] = {0};
  switch (WebCheckUrl(url.c_str(), detail, sizeof detail)) {
    case 0: return true;
    case 1: error = "the scheme \"" + std::string(detail) + "\" is not allowed, only http and https"; return false;
    case 2: error = "the URL has no host"; return false;
    default: error = "not a valid URL (" + std::string(detail) + ")"; return false;
  }
}

void HttpRequest::Cancel() {
  _cancelled = true;
  InFlight().erase(this);  // the transfer runs out on its own; see Ours
}

HttpResult HttpRequest::Post(const std::string& url, const std::string& /*body*/, const std::string& /*contentType*/,
                             const HttpOptions& /*options*/) {
  HttpResult result;
  if (_cancelled) {
    result.cancelled = true;
    result.error = "cancelled";
    return result;
  }
  auto it = Answers().find(this);
  if (it == Answers().end() || it->second.url != url) {
    result.error = "the browser cannot wait for an answer: start the request with FetchThen";
    return result;
  }
  result = std::move(it->second.result);
  Answers().erase(it);
  return result;
}

void FetchThen(const std::shared_ptr<HttpRequest>& request, const std::string& url, const std::string& body,
               const std::string& contentType, const HttpOptions& options, std::function<void()> then) {
  if (url.empty()) {
    MainThread::Post(std::move(then));
    return;
  }
  const HttpRequest* key = request.get();
  InFlight()[key] = Pending{request, url, contentType, options.maxAnswerBytes, std::move(then), nullptr};

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "POST");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(options.totalTimeoutMs > 0 ? options.totalTimeoutMs : 0);
  attr.onsuccess = OnEnd;
  attr.onerror = OnEnd;
  attr.userData = const_cast<HttpRequest*>(key);
  const std::string& type = InFlight()[key].contentType;
  const char* headers[] = {"Content-Type", type.c_str(), "Accept", "application/json", nullptr};
  attr.requestHeaders = headers;
  attr.requestData = body.data();  // copied when the transfer starts
  attr.requestDataSize = body.size();
  emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
  // The browser may have ended it already (inside emscripten_fetch); then the record is gone.
  auto it = InFlight().find(key);
  if (it != InFlight().end() && !it->second.fetch) it->second.fetch = fetch;
}

int WebFetchesInFlight() { return static_cast<int>(InFlight().size()); }

}  // namespace eng
