#pragma once
#include <memory>
#include <string>

namespace engine {

// A shared library opened when first needed rather than linked, for the
// heavy ones most sessions never call; kept open while the object lives.
class SharedLibrary {
public:
    // nullptr, with `error` naming the file, when it cannot be opened.
    static std::unique_ptr<SharedLibrary> Open(const std::string& file, std::string& error);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Sets `out` to the exported function `name`; false with `error`
    // ("FILE has no NAME") when the library has none.
    template <typename F>
    bool Resolve(const char* name, F& out, std::string& error) const {
        void* symbol = Symbol(name);
        if (!symbol) {
            error = m_File + " has no " + name;
            return false;
        }
        out = reinterpret_cast<F>(symbol);
        return true;
    }

private:
    SharedLibrary(void* handle, std::string file) : m_Handle(handle), m_File(std::move(file)) {}
    void* Symbol(const char* name) const;

    void* m_Handle;
    std::string m_File;
};

}  // namespace engine
