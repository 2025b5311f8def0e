#pragma once
// Libraries put under SQLite's file name into a test's own directory, so that a connection there
// loads a library path no other test has loaded.
#include <dlfcn.h>

#include <exception>
#include <filesystem>
#include <string>

#include "data/Platform.h"

// The test program's real SQLite library, as dir/libsqlite3.so.
inline void LinkRealSqlite(const std::string& dir) {
    std::filesystem::create_symlink(data::ProgramDirectory() + "/libsqlite3.so",
                                    dir + "/libsqlite3.so");
}

// A loadable shared library that is not SQLite (the C++ runtime), as dir/libsqlite3.so: every
// required entry point is missing. False when that library cannot be found.
inline bool LinkNonSqlite(const std::string& dir) {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&std::terminate), &info) == 0 || !info.dli_fname) {
        return false;
    }
    std::filesystem::create_symlink(info.dli_fname, dir + "/libsqlite3.so");
    return true;
}
