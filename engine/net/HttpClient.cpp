/*
 * Checks a request's URL and cancel flags, then sends it and gathers the answer into an
 * HttpResponse. Perform hands the work to FetchTransport under Emscripten and to libcurl
 * elsewhere, where OnBody, OnHeader and OnProgress are called back during the blocking transfer.
 * Failures come back as error text, not as exceptions of its own. The one state shared between
 * requests is the process-wide cancel flag, which is atomic so that another thread can raise it
 * during a transfer.
 */
#include "engine/net/HttpClient.h"

#include <algorithm>
#include <cctype>

#include "engine/net/CurlLibrary.h"
#include "engine/net/FetchTransport.h"

namespace engine {
namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// What OnBody needs for one transfer. The overflow flag lets Perform tell an answer over the cap
// from other write errors.
struct Sink {
    HttpResponse* response;
    std::size_t cap;
    bool overflow = false;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t n = size * count;
    // Tested before appending, so the body never grows past the cap: with a cap of 10 and 8 bytes
    // held, 2 more fit and 3 stop the transfer.
    if (sink->response->body.size() + n > sink->cap) {
        sink->overflow = true;
        return 0;  // makes curl stop with CURLE_WRITE_ERROR
    }
    sink->response->body.append(data, n);
    return n;
}

// Called by curl for each header line. "Content-Type: text/html" is stored as "content-type" and
// "text/html"; repeated names stay separate entries in the order received.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* response = static_cast<HttpResponse*>(user);
    const std::size_t n = size * count;
    std::string line(data, n);
    // A new status line (after a 100 Continue) starts a new header block.
    if (line.rfind("HTTP/", 0) == 0) {
        response->headers.clear();
        return n;
    }
    const auto colon = line.find(':');
    // The blank line that closes a header block has no colon and is skipped. Returning the full
    // count tells curl to go on.
    if (colon == std::string::npos) return n;
    std::string name = Lower(line.substr(0, colon));
    std::string value = line.substr(colon + 1);
    const auto first = value.find_first_not_of(" \t");
    const auto last = value.find_last_not_of(" \t\r\n");
    value = first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
    response->headers.emplace_back(std::move(name), std::move(value));
    return n;
}

// Raised once at exit: every transfer stops, wherever it stands.
std::atomic<bool> g_CancelAll{false};

// A nonzero result makes curl give up with CURLE_ABORTED_BY_CALLBACK, which is reported as
// "cancelled". A request without its own flag passes null and obeys only the global one.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(user);
    return g_CancelAll.load() || (cancel && cancel->load()) ? 1 : 0;
}

std::string DescribeCurlError(const CurlLibrary& lib, CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT: return "timeout";
        case CURLE_ABORTED_BY_CALLBACK: return "cancelled";
        case CURLE_COULDNT_CONNECT: return "connection refused";
        case CURLE_COULDNT_RESOLVE_HOST: return "host not found";
        case CURLE_GOT_NOTHING: return "empty reply (connection dropped)";
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR: return "connection dropped";
        case CURLE_PEER_FAILED_VERIFICATION: return "certificate not trusted";
        case CURLE_SSL_CONNECT_ERROR: return "TLS handshake failed";
        default: return lib.easy_strerror(code);
    }
}

}  // namespace

// Returns the first entry of that name. An absent header and one with an empty value look the same
// to the caller.
std::string HttpResponse::Header(const std::string& name) const {
    const std::string key = Lower(name);
    for (const auto& [k, v] : headers)
        if (k == key) return v;
    return {};
}

bool HttpClient::ParseUrl(const std::string& url, UrlParts& out) {
    const auto sep = url.find("://");
    if (sep == std::string::npos) return false;
    out = UrlParts{};
    out.scheme = Lower(url.substr(0, sep));
    if (out.scheme != "http" && out.scheme != "https") return false;
    std::string rest = url.substr(sep + 3);
    // The query is cut off first, so a slash or colon inside it is not taken for the start of the
    // path or the port.
    const auto q = rest.find('?');
    if (q != std::string::npos) {
        out.query = rest.substr(q + 1);
        rest.resize(q);
    }
    if (rest.find('#') != std::string::npos) return false;
    const auto slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    out.path = slash == std::string::npos ? std::string() : rest.substr(slash);
    if (authority.empty() || authority.find('@') != std::string::npos) return false;
    std::string portText;
    // An IPv6 address contains colons itself, so brackets mark where it ends: "[::1]:8080" gives
    // host "::1" and port text "8080".
    if (authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos) return false;
        out.host = authority.substr(1, close - 1);
        const std::string after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return false;
            portText = after.substr(1);
        }
    } else {
        const auto colon = authority.find(':');
        out.host = authority.substr(0, colon);
        if (colon != std::string::npos) portText = authority.substr(colon + 1);
    }
    if (out.host.empty()) return false;
    out.host = Lower(out.host);
    for (unsigned char c : out.host)
        if (!(std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '_')) return false;
    if (!portText.empty()) {
        // At most five digits, which keeps stoi within int; the range test then refuses values
        // such as 0 and 99999.
        if (portText.size() > 5 || !std::all_of(portText.begin(), portText.end(), [](unsigned char c) { return std::isdigit(c); }))
            return false;
        out.port = std::stoi(portText);
        if (out.port < 1 || out.port > 65535) return false;
    }
    return true;
}

bool HttpClient::IsLoopbackHost(const std::string& host) {
    const std::string h = Lower(host);
    if (h == "localhost" || h == "::1") return true;
    // 127.0.0.0/8 written as a dotted quad.
    if (h.rfind("127.", 0) != 0) return false;
    int parts = 0;
    std::size_t start = 0;
    // The <= lets a trailing dot be seen as an empty last part, so "127.0.0.1." is refused.
    // "127.1" passes each part but fails the count of four.
    while (start <= h.size()) {
        const auto dot = h.find('.', start);
        const std::string part = h.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // The length and digit tests come first, so stoi sees only one to three digits and cannot
        // throw.
        if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c); }) ||
            std::stoi(part) > 255)
            return false;
        ++parts;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts == 4;
}

bool HttpClient::IsAllowedUrl(const std::string& url, std::string* why) {
    UrlParts parts;
    if (!ParseUrl(url, parts)) {
        if (why) *why = "not an http(s) URL";
        return false;
    }
    if (parts.scheme == "http" && !IsLoopbackHost(parts.host)) {
        if (why) *why = "plain http is allowed only to loopback hosts; use https";
        return false;
    }
    return true;
}

std::string HttpClient::Escape(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // Works on bytes, so a UTF-8 character becomes several escapes: 0xC3 0xA9 gives "%C3%A9". The
    // unsigned type keeps the shift below from giving a negative index for bytes above 127.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

// Nothing here lowers the flag again, so later calls to Perform end as "cancelled" too.
void HttpClient::CancelAll() { g_CancelAll = true; }

bool HttpClient::AllCancelled() { return g_CancelAll.load(); }

HttpResponse HttpClient::Perform(const HttpRequest& request) {
    HttpResponse response;
    std::string why;
    if (!IsAllowedUrl(request.url, &why)) {
        response.error = "refused URL: " + why;
        return response;
    }
    if (g_CancelAll.load() || (request.cancel && request.cancel->load())) {
        response.error = "cancelled";
        return response;
    }
#ifdef __EMSCRIPTEN__
    return FetchTransport::Perform(request);
#endif
    const CurlLibrary* lib = CurlLibrary::Get(response.error);
    if (!lib) return response;
    CURL* curl = lib->easy_init();
    if (!curl) {
        response.error = "could not start an HTTP request";
        return response;
    }
    // Curl gets pointers to this sink and to the response, both of which live on the stack until
    // the blocking transfer is over.
    Sink sink{&response, request.maxResponseBytes};
    curl_slist* headers = nullptr;
    // Curl copies each line into the list, so the temporary string may go at once.
    for (const auto& [k, v] : request.headers) headers = lib->slist_append(headers, (k + ": " + v).c_str());
    // An empty Expect keeps curl from waiting for 100 Continue on larger bodies.
    headers = lib->slist_append(headers, "Expect:");

    lib->easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    lib->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // IsAllowedUrl has judged only the URL given, so a redirect is not followed; the caller gets
    // the 3xx answer itself.
    lib->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Loopback traffic (test servers, the emulator) never goes through a proxy.
    lib->easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    // Keeps curl from using signals for its timeouts, which does not suit a program with several
    // threads.
    lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    lib->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    lib->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
    lib->easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    lib->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    lib->easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    lib->easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    lib->easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    lib->easy_setopt(curl, CURLOPT_HEADERDATA, &response);
    lib->easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    // Curl calls the progress function only when this is off; without it a running transfer could
    // not be cancelled.
    lib->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    lib->easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(request.cancel));
    if (request.method == "GET") {
        lib->easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        lib->easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        // A POST or PUT without a body still sends an explicit empty one; only a DELETE without a
        // body goes out with none.
        if (request.method != "DELETE" || !request.body.empty()) {
            // Curl keeps this pointer instead of copying the bytes, so the request must stay
            // unchanged until easy_perform returns.
            lib->easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
            lib->easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        }
    }

    const CURLcode rc = lib->easy_perform(curl);
    long status = 0;
    // The status must be read before the handle is cleaned up, and the header list may be freed
    // only now that the transfer has ended.
    lib->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    lib->slist_free_all(headers);
    lib->easy_cleanup(curl);
    // Comes before the rc test, because curl reports this stop only as a general write error.
    if (sink.overflow) {
        response.status = 0;
        response.body.clear();
        response.error = "answer larger than " + std::to_string(request.maxResponseBytes) + " bytes";
    } else if (rc != CURLE_OK) {
        response.status = 0;
        response.body.clear();
        response.error = DescribeCurlError(*lib, rc);
    } else {
        // An HTTP failure such as 404 or 500 is still a completed transfer: it shows in the
        // status, not in the error text.
        response.status = static_cast<int>(status);
    }
    return response;
}

}  // namespace engine
