#pragma once
// The text SQLite gives for a number (what sqlite3_column_text returns for an INTEGER or a REAL
// value), made without the library. The result store keeps numbers in binary and makes their
// text only when a cell is shown, copied or exported, so the two must agree to the byte.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace model {

// Room for the longest number text ("-2.2250738585072014e-308" is 24 characters).
using NumberScratch = std::array<char, 32>;

std::string_view IntegerText(std::int64_t value, NumberScratch& out);

// SQLite renders a REAL with its own printf as "%!.17g": up to 17 significant digits, fewer
// when fewer read back as the same double, a ".0" kept on whole numbers, "Inf"/"-Inf" for
// infinities. Its decimal conversion is its own (not the C library's), so this follows the same
// integer arithmetic step for step.
std::string_view RealText(double value, NumberScratch& out);

}  // namespace model
