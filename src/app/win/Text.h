#pragma once
// The only converters between the program's UTF-8 and the UTF-16 of the W functions.
#include <string>
#include <string_view>

namespace win {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace win
