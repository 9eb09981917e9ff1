#include "engine/platform/SharedLibrary.h"

#include <dlfcn.h>

namespace engine {

std::unique_ptr<SharedLibrary> SharedLibrary::Open(const std::string& file, std::string& error) {
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = file + " could not be opened" + (why ? std::string(": ") + why : std::string());
        return nullptr;
    }
    return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle, file));
}

SharedLibrary::~SharedLibrary() { dlclose(m_Handle); }

void* SharedLibrary::Symbol(const char* name) const { return dlsym(m_Handle, name); }

}  // namespace engine
