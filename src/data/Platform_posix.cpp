#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <vector>

#include "data/Platform.h"

namespace data {

std::string ProgramDirectory() {
    // readlink does not say whether it truncated, so grow until the result fits with room left.
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return FullPath(".");
        if (static_cast<std::size_t>(n) < buffer.size()) {
            std::string exe(buffer.data(), static_cast<std::size_t>(n));
            const std::size_t slash = exe.rfind('/');
            if (slash == std::string::npos) return FullPath(".");
            return slash == 0 ? std::string() : exe.substr(0, slash);
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The native build stands in for the program directory of the Windows one, so it loads the
// library built beside the test program.
const char* SqliteLibraryFile() {
    return "/libsqlite3.so";
}

const char* ConfigFile() {
    return "/Dorvel.db";
}

char PathSeparator() {
    return '/';
}

// Same rule as on Windows, so that portable code deciding on user input behaves alike in the
// native tests.
bool HasDirectory(const std::string& name) {
    if (name.find_first_of("\\/") != std::string::npos) return true;
    return name.size() >= 2 && name[1] == ':' &&
           ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

bool PathExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FullPath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    std::vector<char> buffer(256);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return path;
        buffer.resize(buffer.size() * 2);
    }
    std::string full(buffer.data());
    if (path.empty()) return full;
    if (full.empty() || full.back() != '/') full += '/';
    return full + path;
}

std::tm LocalCalendarTime(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    return local;
}

std::uint64_t PhysicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

std::uint64_t FileSize(std::FILE* file) {
    const off_t at = ftello(file);
    if (at < 0 || fseeko(file, 0, SEEK_END) != 0) return 0;
    const off_t size = ftello(file);
    fseeko(file, at, SEEK_SET);
    return size > 0 ? static_cast<std::uint64_t>(size) : 0;
}

}  // namespace data
