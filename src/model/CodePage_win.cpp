/*
 * Converts text between UTF-8 and code page 936 (GBK) through the Windows wide-character API, with
 * UTF-16 as the step between. Each direction first converts the whole text in one go. Only when
 * that fails does it walk the input one character at a time to find the byte offset of the first
 * character that will not convert, and the error of Converted carries that offset.
 */
#include <windows.h>

#include "base/Text.h"
#include "base/Utf8.h"
#include "model/CodePage.h"

namespace model {
namespace {

constexpr UINT kGbk = 936;

std::wstring ToWide(UINT codePage, std::string_view in, bool* ok) {
    *ok = true;
    // Empty input counts as a success here, since a zero-length call to MultiByteToWideChar fails.
    if (in.empty()) return {};
    // The first call only measures the output. MB_ERR_INVALID_CHARS makes a malformed sequence
    // fail with 0 instead of becoming a replacement character.
    const int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, in.data(),
                                      static_cast<int>(in.size()), nullptr, 0);
    if (n <= 0) {
        *ok = false;
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, in.data(), static_cast<int>(in.size()),
                        wide.data(), n);
    return wide;
}

// Without best fit and with the used-default flag, a character GBK lacks is reported rather
// than turned into '?' or a look-alike.
bool WideToGbk(const std::wstring& wide, std::string* out) {
    out->clear();
    if (wide.empty()) return true;
    BOOL usedDefault = FALSE;
    const int n =
        WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                            nullptr, 0, nullptr, &usedDefault);
    // The measuring call already reports an unmappable character, so no buffer is filled in that
    // case.
    if (n <= 0 || usedDefault) return false;
    out->resize(static_cast<std::size_t>(n));
    WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                        out->data(), n, nullptr, &usedDefault);
    return !usedDefault;
}

bool EncodeGbk(std::string_view utf8, std::string* out) {
    bool ok = false;
    const std::wstring wide = ToWide(CP_UTF8, utf8, &ok);
    return ok && WideToGbk(wide, out);
}

}  // namespace

Converted Utf8ToGbk(std::string_view utf8) {
    std::size_t at = 0;
    while (at < utf8.size()) {
        const base::Utf8Step step = base::Utf8At(utf8, at);
        // A malformed UTF-8 sequence is reported at its first byte, before any conversion is
        // tried.
        if (step.length == 0) return std::unexpected(at);
        at += step.length;
    }
    std::string out;
    if (EncodeGbk(utf8, &out)) return out;
    // Only on failure: one character at a time, to say where.
    std::string one;
    for (at = 0; at < utf8.size();) {
        const std::size_t length = base::Utf8At(utf8, at).length;
        if (!EncodeGbk(utf8.substr(at, length), &one)) return std::unexpected(at);
        at += length;
    }
    // Reached only when the whole text fails but every character converts on its own; offset 0 is
    // reported then.
    return std::unexpected(std::size_t{0});
}

Converted GbkToUtf8(std::string_view gbk) {
    bool ok = false;
    const std::wstring wide = ToWide(kGbk, gbk, &ok);
    if (ok) return base::Narrow(wide);
    std::size_t at = 0;
    while (at < gbk.size()) {
        const std::size_t length = GbkCharLength(static_cast<unsigned char>(gbk[at]));
        if (at + length > gbk.size()) return std::unexpected(at);
        ToWide(kGbk, gbk.substr(at, length), &ok);
        if (!ok) return std::unexpected(at);
        at += length;
    }
    return std::unexpected(std::size_t{0});
}

}  // namespace model
