#pragma once
// The one statement of the SQL box that holds the caret, as SQLite's own parser divides the
// text: semicolons inside strings, quoted names, comments and trigger bodies do not end one.
#include <cstddef>
#include <optional>
#include <string_view>

#include "model/SqlSplitter.h"

namespace model {

// Byte offsets into the text: from the statement's first token up to and with its semicolon
// (for an unfinished last statement, its last character that is not a blank).
struct StatementBounds {
    std::size_t begin = 0;
    std::size_t end = 0;  // one past the last byte
    bool operator==(const StatementBounds&) const = default;
};

// Which statement a caret (a byte offset) means:
// - a caret inside a statement, or right after its semicolon, means that statement; between
//   two statements written on one line ("select 1;|select 2") the one that ends there;
// - a caret in the blanks and comments between statements means the statement before it while
//   it stays on that statement's last line ("select 1;   |"), else the statement after it;
//   after the last statement, the last one; before the first, the first;
// - empty statements (a lone semicolon) count as blanks.
// Nothing when the text holds no statement (only blanks and comments).
std::optional<StatementBounds> StatementAt(std::string_view text, std::size_t caret,
                                           const CompleteCheck& isComplete);

}  // namespace model
