#pragma once
// Splits an SQL script fed in chunks into statements, in memory bounded by the longest
// statement. Where a statement ends is decided by SQLite's own sqlite3_complete, so semicolons
// in strings, comments, quoted names and trigger bodies (BEGIN … END) do not end one.
// Comments before a statement are not part of it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace model {

// sqlite3_complete: nonzero when the text ends with a complete statement.
using CompleteFn = int (*)(const char* sql);
// The same question asked any way: the entry point itself, or a connection's IsComplete.
using CompleteCheck = std::function<bool(const char* sql)>;

struct SqlStatement {
    std::string_view text;     // from its first token up to and with its semicolon; valid until
                               // the next Feed
    std::uint64_t line = 0;    // the line of its first token, from 1
    std::uint64_t offset = 0;  // the byte offset of its first token in all the text fed
};

class SqlSplitter {
public:
    explicit SqlSplitter(CompleteCheck complete) : complete_(std::move(complete)) {}

    void Feed(std::string_view text);
    // The script has ended: text after the last semicolon, unless only blanks and comments, is
    // one more statement.
    void Finish() { finished_ = true; }

    // The next complete statement, or nothing until more text is fed (or, after Finish, at the
    // end of the script).
    std::optional<SqlStatement> Next();

private:
    SqlStatement Take(std::size_t end);

    CompleteCheck complete_;
    std::string text_;
    std::uint64_t dropped_ = 0;  // bytes fed before text_[0]
    std::size_t start_ = 0;      // where the next statement starts in text_
    std::size_t scan_ = 0;       // semicolons before this are known not to end it
    std::uint64_t line_ = 1;     // the line of text_[start_]
    bool finished_ = false;
};

}  // namespace model
