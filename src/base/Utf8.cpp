/*
 * Decodes one UTF-8 character strictly and encodes a code point back, the two steps that the
 * converters and offset walks in Text rest on.
 */
#include "base/Utf8.h"

namespace base {

Utf8Step Utf8At(std::string_view text, std::size_t at) {
    // at must be below text.size(); the byte is read without a check.
    const auto first = static_cast<unsigned char>(text[at]);
    if (first < 0x80) return {1, first, false};
    std::size_t length = 0;
    char32_t codePoint = 0;
    // The second byte's range is narrower after some lead bytes: that is what rules out
    // overlong forms, surrogates and values past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        codePoint = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        codePoint = first & 0x0F;
        if (first == 0xE0) low = 0xA0;
        if (first == 0xED) high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        codePoint = first & 0x07;
        if (first == 0xF0) low = 0x90;
        if (first == 0xF4) high = 0x8F;
    } else {
        // Continuation bytes 80 to BF, the overlong leads C0 and C1, and F5 to FF start nothing
        // well-formed.
        return {};
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (at + k >= text.size()) return {0, 0, true};
        const auto next = static_cast<unsigned char>(text[at + k]);
        if (next < low || next > high) return {};
        // Only the second byte is narrowed: for ED A0 80, A0 exceeds 9F and the surrogate is
        // refused.
        low = 0x80;
        high = 0xBF;
        // For E2 82 AC the value grows from 2 to 0x82 to 0x20AC.
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    return {length, codePoint, false};
}

// c must not exceed U+10FFFF, since the four-byte form carries only 21 bits; Narrow replaces
// larger values before it calls.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace base
