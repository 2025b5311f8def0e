#pragma once
// How cell texts look on one line, in the data list and on the clipboard: a tab, CR or LF
// becomes a space, so each cell stays in its column and each row on its line, and a NUL becomes
// a visible mark, since anything that reads the text as a C string would stop there.
#include <cstddef>
#include <string>
#include <string_view>

namespace model {

class ResultStore;

// U+2400 SYMBOL FOR NULL: what a NUL byte inside a value shows and copies as.
inline constexpr std::string_view kNulMark = "\xE2\x90\x80";

// Appends text with its separators and NULs replaced as above.
void AppendOneLine(std::string& out, std::string_view text);

// The start of text as AppendOneLine gives it, cut at a character boundary so that it takes at
// most maxUnits UTF-16 units. Reads only as much of text as it keeps, so a cell of many
// megabytes costs no more than its start.
std::string OneLinePrefix(std::string_view text, std::size_t maxUnits);

// What the data list shows in a cell (see ResultStore::CellText), at most maxUnits UTF-16 units.
std::string ShownCellText(const ResultStore& store, std::size_t row, std::size_t col,
                          std::size_t maxUnits);

}  // namespace model
