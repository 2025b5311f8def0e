/*
 * Converts between UTF-8 and wide text and maps caret offsets between UTF-8 bytes and UTF-16
 * units, all on top of Utf8At's strict one-character step. Walk advances a character at a time,
 * keeping byte and unit totals together, and stops before the first character a caller's predicate
 * refuses; the two offset functions are that walk with the limit set in units or in bytes. UnitAt
 * and Widen count an ill-formed byte alike, as one U+FFFD, so offsets agree with Widen's output.
 */
#include "base/Text.h"

#include "base/Utf8.h"

namespace base {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct Unit {
    std::size_t bytes;  // of UTF-8
    std::size_t units;  // of UTF-16
};

// The character at text[at], in both measures; a byte that starts none counts as one U+FFFD.
Unit UnitAt(std::string_view text, std::size_t at) {
    const Utf8Step step = Utf8At(text, at);
    // Length 0 covers both a bad byte and a cut-off sequence; stepping one byte keeps the walk
    // moving and matches Widen's one U+FFFD per such byte.
    if (step.length == 0) return {1, 1};
    return {step.length, step.codePoint >= 0x10000 ? 2u : 1u};
}

// Both measures of the longest start of the text whose characters all fit, as fits(reached,
// next character) says.
template <class Fits>
Unit Walk(std::string_view text, Fits fits) {
    Unit reached{0, 0};
    while (reached.bytes < text.size()) {
        const Unit next = UnitAt(text, reached.bytes);
        // Stopping before a character that would cross the limit is what maps an offset inside a
        // character to its start: for a, U+1F600, b and utf16Offset 2, a fits with 1 unit, U+1F600
        // would reach 3, so the result is byte 1.
        if (!fits(reached, next)) break;
        reached.bytes += next.bytes;
        reached.units += next.units;
    }
    return reached;
}

}  // namespace

std::size_t Utf8OffsetOfUtf16(std::string_view utf8, std::size_t utf16Offset) {
    return Walk(utf8, [&](Unit at, Unit next) { return at.units + next.units <= utf16Offset; })
        .bytes;
}

std::size_t Utf16OffsetOfUtf8(std::string_view utf8, std::size_t utf8Offset) {
    return Walk(utf8, [&](Unit at, Unit next) { return at.bytes + next.bytes <= utf8Offset; })
        .units;
}

std::wstring Widen(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        // A byte that does not start a well-formed character stands for one U+FFFD.
        const Utf8Step step = Utf8At(utf8, i);
        const char32_t c = step.length ? step.codePoint : kReplacement;
        i += step.length ? step.length : 1;
        if constexpr (sizeof(wchar_t) == 2) {
            if (c >= 0x10000) {
                // A character past U+FFFF becomes a surrogate pair: for U+1F600, 0xF600 >> 10
                // gives 0xD83D and its low ten bits give 0xDE00.
                out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
                out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
                continue;
            }
        }
        out += static_cast<wchar_t>(c);
    }
    return out;
}

std::string Narrow(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t c = static_cast<char32_t>(wide[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            // Only a high surrogate directly followed by a low one is combined; any other
            // surrogate reaches the check below alone and becomes U+FFFD.
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size()) {
                const char32_t low = static_cast<char32_t>(wide[i + 1]);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
        }
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacement;
        AppendUtf8(out, c);
    }
    return out;
}

bool IsBlankChar(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view TrimBlanks(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsBlankChar(text[begin])) ++begin;
    while (end > begin && IsBlankChar(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

bool IsBlank(std::string_view text) {
    return TrimBlanks(text).empty();
}

namespace {

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = LowerAscii(c);
    return out;
}

std::string AsciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Folding ASCII never changes the byte count, so texts of different lengths can never be the same
// name.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

}  // namespace base
