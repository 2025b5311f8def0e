#pragma once
// Text helpers every layer uses. The program's text is UTF-8; UTF-16 appears only at the W
// functions of Windows, through Widen and Narrow.
#include <cstddef>
#include <string>
#include <string_view>

namespace base {

// UTF-8 to the platform's wide text (UTF-16 on Windows, where wchar_t has 16 bits; UTF-32 where
// it has 32) and back. A byte sequence that is not UTF-8, and a lone surrogate, become U+FFFD.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

// Caret positions: the SQL box counts UTF-16 units, the program's text is UTF-8. Counted as
// Widen converts on Windows: a character past U+FFFF is two units, a byte that starts no
// well-formed character one. A position inside a character means the start of that character;
// one past the end means the end.
std::size_t Utf8OffsetOfUtf16(std::string_view utf8, std::size_t utf16Offset);
std::size_t Utf16OffsetOfUtf8(std::string_view utf8, std::size_t utf8Offset);

// Blanks are space, tab, CR, LF, form feed and vertical tab.
bool IsBlankChar(char c);
std::string_view TrimBlanks(std::string_view text);
bool IsBlank(std::string_view text);  // empty or only blanks

// ASCII letters folded, every other byte as it is: how SQLite compares names.
std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);
bool SameName(std::string_view a, std::string_view b);

}  // namespace base
