#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// The parts of an http(s) URL the clients check before they send anything.
struct UrlParts {
    std::string scheme;  // "http" or "https", lower case
    std::string host;    // without brackets for IPv6
    int port = 0;        // 0 when the URL names none
    std::string path;    // "" or starting with '/', no query
    std::string query;   // after '?', without it
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds timeout{20000};
    // A longer answer is cut off and reported as an error.
    std::size_t maxResponseBytes = 8 * 1024 * 1024;
    // When given and raised, the request stops at once (error "cancelled").
    const std::atomic<bool>* cancel = nullptr;
};

struct HttpResponse {
    // 0 when no HTTP answer arrived (refused, timeout, dropped, refused URL).
    int status = 0;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    // Transport problem in a few words ("timeout", "connection refused", ...);
    // empty when an HTTP answer arrived, whatever its status.
    std::string error;

    bool Ok() const { return error.empty() && status >= 200 && status < 300; }
    // The first header of that name (case-insensitive), or "".
    std::string Header(const std::string& name) const;
};

// Blocking HTTP over libcurl, for worker threads. Plain http:// is sent only to
// loopback hosts; https:// always verifies the certificate and the host name.
// Never follows redirects; never logs URLs, headers or bodies (they carry tokens).
class HttpClient {
public:
    static HttpResponse Perform(const HttpRequest& request);
    // At exit: ends every transfer under way (error "cancelled") and refuses
    // new ones, so no worker is inside a TLS handshake while the process's
    // exit handlers tear the libraries down.
    static void CancelAll();
    static bool AllCancelled();

    // Splits an absolute http(s) URL; false when it is not one.
    static bool ParseUrl(const std::string& url, UrlParts& out);
    // "localhost", 127.0.0.0/8 and ::1.
    static bool IsLoopbackHost(const std::string& host);
    // An https URL, or an http URL whose host is loopback. `why` says what is wrong.
    static bool IsAllowedUrl(const std::string& url, std::string* why = nullptr);

    // RFC 3986 percent-encoding of everything but unreserved characters.
    static std::string Escape(const std::string& text);
};

}  // namespace engine
