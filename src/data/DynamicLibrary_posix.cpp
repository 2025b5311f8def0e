#include <dlfcn.h>

#include "data/DynamicLibrary.h"

namespace data {

std::unique_ptr<DynamicLibrary> DynamicLibrary::Open(const std::string& utf8Path,
                                                     std::string* why) {
    dlerror();
    // A path with a slash is taken as it is; dlopen consults no search path for it.
    void* handle = dlopen(utf8Path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (why) {
            const char* reason = dlerror();
            *why = reason ? reason : "";
        }
        return nullptr;
    }
    return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(handle));
}

DynamicLibrary::~DynamicLibrary() {
    if (handle_) dlclose(handle_);
}

void* DynamicLibrary::Symbol(const char* name) const {
    return handle_ ? dlsym(handle_, name) : nullptr;
}

}  // namespace data
