#pragma once
// Pieces of SQL text built from names and values typed by the user.
#include <string>
#include <string_view>

namespace data {

// "name" with inner double quotes doubled: safe for any name, blanks and keywords included.
std::string QuoteIdentifier(std::string_view name);
// 'value' with inner single quotes doubled.
std::string QuoteLiteral(std::string_view value);

}  // namespace data
