#pragma once
// A shared library loaded at run time by full path, released on destruction.
#include <memory>
#include <string>

namespace data {

class DynamicLibrary {
public:
    // Loads the library at the UTF-8 path; no search path is consulted. Empty on failure, with
    // the system's reason in *why when given.
    static std::unique_ptr<DynamicLibrary> Open(const std::string& utf8Path, std::string* why);
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    void* Symbol(const char* name) const;

private:
    explicit DynamicLibrary(void* handle) : handle_(handle) {}
    void* handle_ = nullptr;
};

}  // namespace data
