/*
 * Windows system calls behind TempFile and OutputFile. UTF-8 paths are widened before each call,
 * and the handle is stored as an integer and cast back with AsHandle. Positional reads and writes
 * pass their offset through an OVERLAPPED on a synchronous handle, split into chunks of at most
 * kMaxChunk bytes. Scratch files are named from the process id and a counter and opened
 * delete-on-close. Errors carry the Windows code and the text FormatMessageW gives for it.
 */
#include <windows.h>

#include <atomic>
#include <string>

#include "base/Text.h"
#include "data/TempFile.h"

namespace data {
namespace {

base::Error SystemError(const char* what, DWORD code) {
    wchar_t* text = nullptr;
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate text, which LocalFree releases.
    // When no message exists, the reason becomes "error <code>", and trailing line breaks are
    // trimmed before narrowing.
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason = n && text ? std::wstring(text, n) : L"error " + std::to_wstring(code);
    if (text) LocalFree(text);
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r')) reason.pop_back();
    return base::Error{static_cast<int>(code), std::string(what) + ": " + base::Narrow(reason)};
}

HANDLE AsHandle(std::intptr_t h) {
    return reinterpret_cast<HANDLE>(h);
}

// Splits the 64-bit offset into two 32-bit halves: 0x100000010 gives Offset 0x10 and OffsetHigh 1.
OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

// Each I/O call takes a DWORD count.
constexpr std::size_t kMaxChunk = 1u << 30;

}  // namespace

base::Result<TempFile> TempFile::Create(const std::string& directory) {
    std::wstring dir;
    if (directory.empty()) {
        wchar_t buffer[MAX_PATH + 1] = {};
        const DWORD n = GetTempPathW(static_cast<DWORD>(std::size(buffer)), buffer);
        // GetTempPathW returns the length without the terminator, or the size it needs when the
        // buffer is too small. So 0 is a failure, and anything above MAX_PATH means the path did
        // not fit.
        if (n == 0 || n > MAX_PATH) return std::unexpected(SystemError("GetTempPathW", GetLastError()));
        dir.assign(buffer, n);
    } else {
        dir = base::Widen(directory);
    }
    // A separator is added so the file name lands inside the folder.
    if (!dir.empty() && dir.back() != L'\\' && dir.back() != L'/') dir += L'\\';
    // The counter is shared by all calls and threads, so names within one process differ; the
    // process id keeps different processes apart.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring path = dir + L"dorvel-rows-" + std::to_wstring(GetCurrentProcessId()) +
                                  L"-" + std::to_wstring(counter++) + L".tmp";
        // Removed by the system when the last handle closes, even when the process dies.
        const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                     CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                                     nullptr);
        if (h != INVALID_HANDLE_VALUE) return TempFile(reinterpret_cast<std::intptr_t>(h));
        const DWORD error = GetLastError();
        // Only a name collision moves on to the next number; any other error ends the search at
        // once.
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return std::unexpected(SystemError("CreateFileW", error));
    }
    // All 100 names were taken.
    return std::unexpected(SystemError("CreateFileW", ERROR_FILE_EXISTS));
}

base::Result<TempFile> TempFile::CreateNew(const std::string& path) {
    // CREATE_NEW fails with ERROR_FILE_EXISTS when the path exists, which PathTaken recognises. A
    // share mode of 0 keeps other opens out while the file is written.
    const HANDLE h = CreateFileW(base::Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::unexpected(SystemError("CreateFileW", GetLastError()));
    return TempFile(reinterpret_cast<std::intptr_t>(h));
}

base::Result<void> OutputFile::MoveReplacing(const std::string& from, const std::string& to) {
    // MOVEFILE_REPLACE_EXISTING overwrites the target. MOVEFILE_COPY_ALLOWED lets the move cross
    // volumes by copying and then deleting the source.
    if (!MoveFileExW(base::Widen(from).c_str(), base::Widen(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
        return std::unexpected(SystemError("MoveFileExW", GetLastError()));
    return {};
}

void OutputFile::Remove(const std::string& path) {
    DeleteFileW(base::Widen(path).c_str());
}

bool OutputFile::PathTaken(const base::Error& error) {
    return error.code == ERROR_FILE_EXISTS || error.code == ERROR_ALREADY_EXISTS;
}

void TempFile::Close() {
    if (handle_ != kNone) CloseHandle(AsHandle(handle_));
    handle_ = kNone;
}

base::Result<void> TempFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // Each call takes a DWORD count, so 3 GiB goes out as three 1 GiB calls.
        const DWORD chunk = static_cast<DWORD>(size < kMaxChunk ? size : kMaxChunk);
        OVERLAPPED at = At(offset);
        DWORD written = 0;
        // A zero-byte write counts as failure, so the loop never spins without progress.
        if (!WriteFile(AsHandle(handle_), p, chunk, &written, &at) || written == 0)
            return std::unexpected(SystemError("WriteFile", GetLastError()));
        p += written;
        size -= written;
        offset += written;
    }
    return {};
}

base::Result<void> TempFile::ReadAt(std::uint64_t offset, void* data, std::size_t size) const {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(size < kMaxChunk ? size : kMaxChunk);
        OVERLAPPED at = At(offset);
        DWORD got = 0;
        if (!ReadFile(AsHandle(handle_), p, chunk, &got, &at))
            return std::unexpected(SystemError("ReadFile", GetLastError()));
        // Zero bytes read means the file ended before size bytes were read.
        if (got == 0) return std::unexpected(SystemError("ReadFile", ERROR_HANDLE_EOF));
        p += got;
        size -= got;
        offset += got;
    }
    return {};
}

}  // namespace data
