#pragma once
// Stepping through UTF-8 and GBK byte by byte, strictly: what the detector, the decoders and
// the GBK check share.
#include <cstddef>
#include <string>
#include <string_view>

namespace model {

struct Utf8Step {
    std::size_t length = 0;  // 1 to 4; 0 when the bytes are not well-formed UTF-8 here
    char32_t codePoint = 0;
    bool cutOff = false;  // length 0 only because text ends inside a sequence begun well
};

// The character at text[at]. Overlong forms, surrogates and values past U+10FFFF are not
// well-formed.
Utf8Step Utf8At(std::string_view text, std::size_t at);

void AppendUtf8(std::string& out, char32_t codePoint);

// The length of the GBK character whose first byte is this: 2 for a lead byte (0x81 to 0xFE),
// else 1.
inline std::size_t GbkCharLength(unsigned char first) {
    return first >= 0x81 && first <= 0xFE ? 2 : 1;
}

}  // namespace model
