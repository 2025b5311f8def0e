/*
 * Windows side of DynamicLibrary: loads one file by full path, resolves symbols from it, frees it
 * on destruction, and turns a failed load's system code into a UTF-8 reason.
 */
#include <windows.h>

#include "base/Text.h"
#include "data/DynamicLibrary.h"

namespace data {
namespace {

std::string SystemMessage(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = n && text ? std::wstring(text, n) : std::wstring();
    if (text) LocalFree(text);
    // System messages end with a period and a line break; both are trimmed so the reason reads as
    // a bare phrase.
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' ||
                                message.back() == L' ' || message.back() == L'.')) {
        message.pop_back();
    }
    std::string out = base::Narrow(message);
    // A code with no system text still gives a reason: 126 gives "error 126".
    if (out.empty()) out = "error " + std::to_string(code);
    return out;
}

}  // namespace

std::unique_ptr<DynamicLibrary> DynamicLibrary::Open(const std::string& utf8Path,
                                                     std::string* why) {
    // With a full path and LOAD_WITH_ALTERED_SEARCH_PATH only that file is loaded, and its own
    // dependencies are looked up beside it rather than in the working directory.
    HMODULE module =
        LoadLibraryExW(base::Widen(utf8Path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) {
        // Read at once, before any further call can reset the thread's last error.
        const DWORD code = GetLastError();
        if (why) *why = SystemMessage(code);
        return nullptr;
    }
    return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(module));
}

DynamicLibrary::~DynamicLibrary() {
    if (handle_) FreeLibrary(static_cast<HMODULE>(handle_));
}

void* DynamicLibrary::Symbol(const char* name) const {
    if (!handle_) return nullptr;
    // GetProcAddress yields a function pointer; it is passed on as void* for the caller to cast.
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

}  // namespace data
