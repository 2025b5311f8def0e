#pragma once
// Helpers of the control wrappers' own files (Controls.cpp, ListControls.cpp); not for windows.
#include <windows.h>

#include <cstddef>
#include <cwchar>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/Text.h"

namespace win {

inline LRESULT Send(HWND hwnd, UINT msg, WPARAM wp = 0, LPARAM lp = 0) {
    return SendMessageW(hwnd, msg, wp, lp);
}

// What one read of a text into a buffer gave: the text (maybe cut) and how many characters the
// control says it copied.
struct TextRead {
    std::wstring_view text;
    std::size_t copied = 0;
    static TextRead Of(const wchar_t* text, int size) {
        const std::size_t n = wcsnlen(text, static_cast<std::size_t>(size));
        return {std::wstring_view(text, n), n};
    }
};

// Reads a text whose length the control does not tell: into ever larger buffers until it fits
// with room to spare (a full buffer may mean a cut), at most limit characters. read fills the
// buffer; nullopt when the control refuses, which gives "".
inline std::string ReadGrowing(std::size_t limit,
                               const std::function<std::optional<TextRead>(wchar_t*, int)>& read) {
    for (std::size_t size = 256;; size *= 4) {
        std::wstring buffer(size, L'\0');
        const std::optional<TextRead> got = read(buffer.data(), static_cast<int>(size));
        if (!got) return {};
        if (got->copied + 1 < size || size >= limit) return base::Narrow(got->text);
    }
}

}  // namespace win
