#include "engine/net/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

#ifndef LUCHA_CURL_LIBRARY
#define LUCHA_CURL_LIBRARY "libcurl.so.4"
#endif

namespace engine {
namespace {

template <typename F>
bool Resolve(void* handle, const char* name, F& out, std::string& error) {
    void* symbol = dlsym(handle, name);
    if (!symbol) {
        error = std::string("has no ") + name;
        return false;
    }
    out = reinterpret_cast<F>(symbol);
    return true;
}

}  // namespace

std::unique_ptr<CurlLibrary> CurlLibrary::Open(const std::string& file, std::string& error) {
    // Kept open for the process: its handles may outlive any one client.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = "the HTTP library " + file + " could not be opened" + (why ? std::string(": ") + why : std::string());
        return nullptr;
    }
    auto lib = std::make_unique<CurlLibrary>();
    std::string missing;
    if (!(Resolve(handle, "curl_global_init", lib->global_init, missing) &&
          Resolve(handle, "curl_easy_init", lib->easy_init, missing) &&
          Resolve(handle, "curl_easy_setopt", lib->easy_setopt, missing) &&
          Resolve(handle, "curl_easy_perform", lib->easy_perform, missing) &&
          Resolve(handle, "curl_easy_getinfo", lib->easy_getinfo, missing) &&
          Resolve(handle, "curl_easy_cleanup", lib->easy_cleanup, missing) &&
          Resolve(handle, "curl_easy_strerror", lib->easy_strerror, missing) &&
          Resolve(handle, "curl_slist_append", lib->slist_append, missing) &&
          Resolve(handle, "curl_slist_free_all", lib->slist_free_all, missing))) {
        error = "the HTTP library " + file + " " + missing;
        dlclose(handle);
        return nullptr;
    }
    return lib;
}

const CurlLibrary* CurlLibrary::Get(std::string& error) {
    static std::once_flag once;
    static std::unique_ptr<CurlLibrary> lib;
    static std::string failure;
    std::call_once(once, [] {
        lib = Open(LUCHA_CURL_LIBRARY, failure);
        if (lib && lib->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            failure = std::string("the HTTP library ") + LUCHA_CURL_LIBRARY + " would not start";
            lib.reset();
        }
    });
    if (!lib) error = failure;
    return lib.get();
}

}  // namespace engine
