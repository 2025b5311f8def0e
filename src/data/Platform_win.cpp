/*
 * Windows forms of the platform calls. UTF-8 paths go to UTF-16 through base::Widen before each
 * wide Win32 call and come back through base::Narrow. No function shares state with another, and
 * failures come back as an empty string, the input path, false, zero or nullptr.
 */
#include <windows.h>

#include <ctime>
#include <string>

#include "base/Text.h"
#include "data/Platform.h"

namespace data {

std::string ProgramDirectory() {
    // GetModuleFileNameW truncates silently and only says so through the returned length, so
    // grow the buffer until the name fits (long paths exceed MAX_PATH).
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        // A result equal to the buffer size means the name was cut, so only n below the size is
        // whole. A 300-character path returns 260 against MAX_PATH and the buffer doubles to 520.
        if (n < buffer.size()) {
            buffer.resize(n);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    // Either separator counts, and the file name after it is dropped, so C:\app\x.exe yields
    // C:\app.
    const std::size_t slash = buffer.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return {};
    return base::Narrow(std::wstring_view(buffer).substr(0, slash));
}

const char* SqliteLibraryFile() {
    return "\\sqlite3.dll";
}

const char* ConfigFile() {
    return "\\Dorvel.db";
}

char PathSeparator() {
    return '\\';
}

bool HasDirectory(const std::string& name) {
    if (name.find_first_of("\\/") != std::string::npos) return true;
    return name.size() >= 2 && name[1] == ':' &&
           ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

bool PathExists(const std::string& path) {
    return !path.empty() &&
           GetFileAttributesW(base::Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
    return _wfopen(base::Widen(path).c_str(), base::Widen(mode).c_str());
}

// The 64-bit tell and seek keep sizes past 4 GB, and the saved position is restored afterwards. A
// failed first tell or seek gives 0.
std::uint64_t FileSize(std::FILE* file) {
    const __int64 at = _ftelli64(file);
    if (at < 0 || _fseeki64(file, 0, SEEK_END) != 0) return 0;
    const __int64 size = _ftelli64(file);
    _fseeki64(file, at, SEEK_SET);
    return size > 0 ? static_cast<std::uint64_t>(size) : 0;
}

bool IsDirectory(const std::string& path) {
    if (path.empty()) return false;
    const DWORD attributes = GetFileAttributesW(base::Widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string FullPath(const std::string& path) {
    const std::wstring wide = base::Widen(path.empty() ? std::string(".") : path);
    // The first call, with no buffer, returns the size needed with the terminator. The second
    // returns the length without it, so only n below need counts as success; otherwise the input
    // comes back unchanged.
    const DWORD need = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (need == 0) return path;
    std::wstring full(need, L'\0');
    const DWORD n = GetFullPathNameW(wide.c_str(), need, full.data(), nullptr);
    if (n == 0 || n >= need) return path;
    full.resize(n);
    return base::Narrow(full);
}

std::tm LocalCalendarTime(std::time_t when) {
    std::tm local{};
    localtime_s(&local, &when);
    return local;
}

std::uint64_t PhysicalMemoryBytes() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status)) return 0;
    return status.ullTotalPhys;
}

}  // namespace data
