#include "model/StatementBounds.h"

#include <vector>

#include "base/Text.h"

namespace model {

std::optional<StatementBounds> StatementAt(std::string_view text, std::size_t caret,
                                           const CompleteCheck& isComplete) {
    SqlSplitter splitter(isComplete);
    splitter.Feed(text);
    splitter.Finish();
    std::vector<StatementBounds> statements;
    while (const std::optional<SqlStatement> statement = splitter.Next()) {
        if (statement->text == ";") continue;
        const std::string_view trimmed = base::TrimBlanks(statement->text);
        const std::size_t begin = static_cast<std::size_t>(statement->offset);
        statements.push_back({begin, begin + trimmed.size()});
    }
    if (statements.empty()) return std::nullopt;

    // The first statement that ends at or after the caret holds it, or follows it.
    std::size_t next = 0;
    while (next < statements.size() && statements[next].end < caret) ++next;
    if (next == statements.size()) return statements.back();
    if (statements[next].begin <= caret || next == 0) return statements[next];
    // In the gap between two statements: the earlier one while on its last line.
    const StatementBounds& before = statements[next - 1];
    const bool sameLine =
        text.substr(before.end, caret - before.end).find('\n') == std::string_view::npos;
    return sameLine ? before : statements[next];
}

}  // namespace model
