#include "engine/net/CurlLibrary.h"

#include <mutex>

#ifndef LUCHA_CURL_LIBRARY
#define LUCHA_CURL_LIBRARY "libcurl.so.4"
#endif

namespace engine {

std::unique_ptr<CurlLibrary> CurlLibrary::Open(const std::string& file, std::string& error) {
    std::string why;
    auto library = SharedLibrary::Open(file, why);
    auto lib = std::make_unique<CurlLibrary>();
    if (!library || !(library->Resolve("curl_global_init", lib->global_init, why) &&
                      library->Resolve("curl_easy_init", lib->easy_init, why) &&
                      library->Resolve("curl_easy_setopt", lib->easy_setopt, why) &&
                      library->Resolve("curl_easy_perform", lib->easy_perform, why) &&
                      library->Resolve("curl_easy_getinfo", lib->easy_getinfo, why) &&
                      library->Resolve("curl_easy_cleanup", lib->easy_cleanup, why) &&
                      library->Resolve("curl_easy_strerror", lib->easy_strerror, why) &&
                      library->Resolve("curl_slist_append", lib->slist_append, why) &&
                      library->Resolve("curl_slist_free_all", lib->slist_free_all, why))) {
        error = "the HTTP library " + why;
        return nullptr;
    }
    lib->m_Library = std::move(library);
    return lib;
}

const CurlLibrary* CurlLibrary::Get(std::string& error) {
    // Never closed: a worker thread may still be inside a request while the
    // process exits.
    static std::once_flag once;
    static const CurlLibrary* lib = nullptr;
    static std::string failure;
    std::call_once(once, [] {
        auto opened = Open(LUCHA_CURL_LIBRARY, failure);
        if (opened && opened->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            failure = std::string("the HTTP library ") + LUCHA_CURL_LIBRARY + " would not start";
        else
            lib = opened.release();
    });
    if (!lib) error = failure;
    return lib;
}

}  // namespace engine
