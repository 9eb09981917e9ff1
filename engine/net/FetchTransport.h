#pragma once
#include "engine/net/HttpClient.h"

namespace engine {

// HttpClient's transport in the browser: the page's fetch (XMLHttpRequest
// under Emscripten's fetch API), synchronous, so only on worker threads like
// the desktop's libcurl. The URL checks run before, in HttpClient. What the
// browser decides and libcurl did not: redirects are followed, the origin's
// CORS rules apply, and a request in flight cannot be cancelled.
class FetchTransport {
public:
    static HttpResponse Perform(const HttpRequest& request);
};

}  // namespace engine
