#pragma once
// HttpRequest in the browser. A page cannot block for an answer and has no worker threads here, so a request
// is started first with FetchThen and the code that posts it runs, on the main thread, once the answer is in:
// HttpRequest::Post then hands that answer over at once. Post without FetchThen fails with a message.
#include <functional>
#include <memory>
#include <string>

#include "platform/net/HttpRequest.h"

namespace eng {

// Starts a POST of `body` to `url` on the browser's fetch and calls `then` when it has ended (answer, error,
// timeout); `then` is expected to call request->Post with the same URL. An empty URL sends nothing and calls
// `then` from the main-thread queue. After request->Cancel() `then` is never called.
void FetchThen(const std::shared_ptr<HttpRequest>& request, const std::string& url, const std::string& body,
               const std::string& contentType, const HttpOptions& options, std::function<void()> then);

// Fetches started and not yet ended (for tests).
int WebFetchesInFlight();

}  // namespace eng
