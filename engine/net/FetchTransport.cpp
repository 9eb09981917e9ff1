/*
 * Sends one HTTP request through Emscripten's fetch API, blocks the calling worker until it ends
 * and copies the outcome into an HttpResponse. A failure is reported through the error text alone;
 * status, body and headers are filled only for an answer within the size limit. The fetch object
 * owns the received data, so everything is copied out before it is closed.
 */
#ifdef __EMSCRIPTEN__
#include "engine/net/FetchTransport.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>
#include <emscripten/threading.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace engine {

HttpResponse FetchTransport::Perform(const HttpRequest& request) {
    HttpResponse response;
    // A synchronous request on the page's thread would freeze it.
    if (emscripten_is_main_browser_thread()) {
        response.error = "HTTP requests are sent from worker threads only";
        return response;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    // Copies at most one byte less than the array, whose last byte stays the zero set by the init
    // call.
    std::strncpy(attr.requestMethod, request.method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_SYNCHRONOUS | EMSCRIPTEN_FETCH_REPLACE;
    // At least 1 ms, because a timeout of 0 means no limit to the browser.
    attr.timeoutMSecs = static_cast<unsigned long>(std::max<long long>(1, request.timeout.count()));
    // The API wants names and values in turn, ended by a null pointer. The entries point into the
    // request's own strings, which outlive this blocking call.
    std::vector<const char*> headers;
    for (const auto& [k, v] : request.headers) {
        headers.push_back(k.c_str());
        headers.push_back(v.c_str());
    }
    headers.push_back(nullptr);
    attr.requestHeaders = headers.data();
    if (!request.body.empty()) {
        attr.requestData = request.body.data();
        attr.requestDataSize = request.body.size();
    }
    emscripten_fetch_t* f = emscripten_fetch(&attr, request.url.c_str());
    if (!f) {
        response.error = "could not start an HTTP request";
        return response;
    }
    if (f->status == 0) {
        // The browser tells no more: refused, timed out, or a cross-origin
        // answer without CORS headers.
        response.error = "no answer (connection refused, timeout or blocked by the browser)";
    } else if (f->numBytes > request.maxResponseBytes) {
        response.error = "answer larger than " + std::to_string(request.maxResponseBytes) + " bytes";
    } else {
        response.status = f->status;
        response.body.assign(f->data, static_cast<std::size_t>(f->numBytes));
        const std::size_t n = emscripten_fetch_get_response_headers_length(f);
        // One byte more than the reported length, for the terminating zero.
        std::string raw(n + 1, '\0');
        emscripten_fetch_get_response_headers(f, raw.data(), raw.size());
        if (char** pairs = emscripten_fetch_unpack_response_headers(raw.c_str())) {
            for (char** p = pairs; p[0] && p[1]; p += 2) {
                std::string name = p[0];
                // HttpResponse::Header compares with a lower-case key, so names must be stored in
                // lower case.
                std::transform(name.begin(), name.end(), name.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                std::string value = p[1];
                while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
                response.headers.emplace_back(std::move(name), std::move(value));
            }
            emscripten_fetch_free_unpacked_response_headers(pairs);
        }
    }
    emscripten_fetch_close(f);
    return response;
}

}  // namespace engine
#endif
