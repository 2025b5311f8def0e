/*
 * Keeps the unconsumed text in one buffer. Feed drops what earlier statements took, Next finds
 * each semicolon from scan_ and asks the completeness check about the candidate, and Take cuts the
 * statement out and moves start_ and the line count past it. Because scan_ only moves forward, no
 * semicolon is checked twice across calls.
 */
#include "model/SqlSplitter.h"

#include <algorithm>

namespace model {
namespace {

// Where the first token at or after from starts: past blanks and comments.
std::size_t SkipBlanksAndComments(std::string_view text, std::size_t from) {
    for (;;) {
        from = std::min(text.find_first_not_of(" \t\r\n\f\v", from), text.size());
        const std::string_view rest = text.substr(from);
        if (rest.starts_with("--")) {
            // A line comment runs to its newline, which the next pass skips as a blank.
            from = std::min(text.find('\n', from), text.size());
        } else if (rest.starts_with("/*")) {
            const std::size_t close = text.find("*/", from + 2);
            // An unclosed block comment takes the rest of the text.
            from = close == std::string_view::npos ? text.size() : close + 2;
        } else {
            return from;
        }
    }
}

}  // namespace

void SqlSplitter::Feed(std::string_view text) {
    // dropped_ keeps offsets counted over all the text fed, and scan_ stays relative to start_.
    dropped_ += start_;
    text_.erase(0, start_);
    scan_ -= start_;
    start_ = 0;
    text_ += text;
}

std::optional<SqlStatement> SqlSplitter::Next() {
    for (;;) {
        const std::size_t semicolon = text_.find(';', scan_);
        if (semicolon == std::string::npos) break;
        scan_ = semicolon + 1;
        // sqlite3_complete wants a terminated string: end the candidate here for the call.
        const char after = text_[scan_];  // the terminator itself at the very end
        text_[scan_] = '\0';
        const bool complete = complete_(text_.c_str() + start_);
        text_[scan_] = after;
        if (complete) return Take(scan_);
    }
    scan_ = text_.size();
    // Before Finish, a trailing fragment may still grow. After it, only a tail holding a token
    // becomes a statement.
    if (!finished_ || SkipBlanksAndComments(text_, start_) == text_.size()) {
        return std::nullopt;
    }
    return Take(text_.size());
}

SqlStatement SqlSplitter::Take(std::size_t end) {
    // The clamp keeps first below end, so the statement's text is never empty.
    const std::size_t first = std::min(SkipBlanksAndComments(text_, start_), end - 1);
    const auto lineFeeds = [&](std::size_t from, std::size_t to) {
        return static_cast<std::uint64_t>(
            std::count(text_.begin() + static_cast<std::ptrdiff_t>(from),
                       text_.begin() + static_cast<std::ptrdiff_t>(to), '\n'));
    };
    SqlStatement statement{std::string_view(text_).substr(first, end - first),
                           line_ + lineFeeds(start_, first), dropped_ + first};
    line_ += lineFeeds(start_, end);
    start_ = end;
    // scan_ stays put when it is already past end, as after the end-of-script case.
    scan_ = std::max(scan_, end);
    return statement;
}

}  // namespace model
