#pragma once
// Stepping through UTF-8 strictly, a character at a time.
#include <cstddef>
#include <string>
#include <string_view>

namespace base {

struct Utf8Step {
    std::size_t length = 0;  // 1 to 4; 0 when the bytes are not well-formed UTF-8 here
    char32_t codePoint = 0;
    bool cutOff = false;  // length 0 only because text ends inside a sequence begun well
};

// The character at text[at]. Overlong forms, surrogates and values past U+10FFFF are not
// well-formed.
Utf8Step Utf8At(std::string_view text, std::size_t at);

void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace base
