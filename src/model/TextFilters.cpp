#include "model/TextFilters.h"

namespace model {

bool IsLengthChar(char32_t c) {
    return (c >= U'0' && c <= U'9') || c == U'-';
}

std::string KeepLengthChars(std::string_view text) {
    std::string out;
    // Every accepted character is ASCII, and no byte of a multi-byte UTF-8 sequence is.
    for (char c : text) {
        if (IsLengthChar(static_cast<unsigned char>(c))) out += c;
    }
    return out;
}

bool IsLineBreak(char32_t c) {
    return c == U'\r' || c == U'\n';
}

std::string JoinLines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace model
