#pragma once
// What the filtered edit boxes of the dialogs let in, typed or pasted. UTF-8.
#include <string>
#include <string_view>

namespace model {

// The length box takes the digits 0 to 9 and the minus sign.
bool IsLengthChar(char32_t c);
std::string KeepLengthChars(std::string_view text);

// The trigger body box holds one line: each line break of pasted text becomes one blank, so
// statements from separate lines stay apart.
bool IsLineBreak(char32_t c);
std::string JoinLines(std::string_view text);

}  // namespace model
