#pragma once
// Conversion between UTF-8 and GBK (Windows code page 936), done by the system: one file for
// Windows, one for iconv. Both take complete text and never substitute a character: the error
// is the byte offset in the input of the first character that cannot be converted.
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace model {

// The length of the GBK character whose first byte is this: 2 for a lead byte (0x81 to 0xFE),
// else 1.
inline std::size_t GbkCharLength(unsigned char first) {
    return first >= 0x81 && first <= 0xFE ? 2 : 1;
}

using Converted = std::expected<std::string, std::size_t>;

// Fails on malformed UTF-8 and on any character GBK has no code for.
Converted Utf8ToGbk(std::string_view utf8);
// Fails on a byte sequence that is no GBK character.
Converted GbkToUtf8(std::string_view gbk);

}  // namespace model
