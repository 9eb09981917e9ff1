#pragma once
#include <memory>
#include <string>

#include <curl/curl.h>

#include "engine/platform/SharedLibrary.h"

namespace engine {

// libcurl, opened the first time a request is sent rather than at start-up:
// most sessions (the embedded backend) send nothing, and the library with
// its TLS, LDAP, Kerberos and SSH dependencies costs several megabytes and a
// part of the start-up. Only the calls HttpClient makes.
struct CurlLibrary {
    CURLcode (*global_init)(long flags) = nullptr;
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL* curl, CURLoption option, ...) = nullptr;
    CURLcode (*easy_perform)(CURL* curl) = nullptr;
    CURLcode (*easy_getinfo)(CURL* curl, CURLINFO info, ...) = nullptr;
    void (*easy_cleanup)(CURL* curl) = nullptr;
    const char* (*easy_strerror)(CURLcode code) = nullptr;
    curl_slist* (*slist_append)(curl_slist* list, const char* text) = nullptr;
    void (*slist_free_all)(curl_slist* list) = nullptr;

    // The library the build found, opened and initialised once for the
    // process; nullptr with `error` set when it cannot be (said again on
    // every call).
    static const CurlLibrary* Get(std::string& error);
    // Opens `file` (a shared-object name or path) without initialising it;
    // nullptr with `error` naming the file when it or a call is missing.
    static std::unique_ptr<CurlLibrary> Open(const std::string& file, std::string& error);

private:
    std::unique_ptr<SharedLibrary> m_Library;
};

}  // namespace engine
