/*
 * Renders a row statement with its bound values written into the SQL text. SqlLiteral turns one
 * value into a literal according to which alternative it holds. StatementText walks the SQL once,
 * tracks whether it is inside a quoted name or text, and puts the literals in place of unquoted ?
 * marks in order.
 */
#include "model/RowStatementText.h"

#include "data/SqlText.h"
#include "model/NumberText.h"

namespace model {

std::string SqlLiteral(const SqlValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return "NULL";
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return std::to_string(v);
            } else if constexpr (std::is_same_v<T, double>) {
                NumberScratch scratch;
                return std::string(RealText(v, scratch));
            } else if constexpr (std::is_same_v<T, std::string>) {
                return data::QuoteLiteral(v);
            } else {
                static constexpr char kHex[] = "0123456789ABCDEF";
                // Each byte becomes two upper-case hex digits, high half first: a byte 0x1F adds
                // "1F".
                std::string text = "X'";
                for (const std::uint8_t b : v) {
                    text += kHex[b >> 4];
                    text += kHex[b & 0x0F];
                }
                return text + "'";
            }
        },
        value);
}

std::string StatementText(const RowStatement& statement) {
    std::string out;
    std::size_t next = 0;
    char quote = 0;
    for (const char c : statement.sql) {
        if (quote) {
            if (c == quote) quote = 0;  // a doubled quote closes and opens again
        } else if (c == '"' || c == '\'' || c == '`' || c == '[') {
            // A bracketed name is closed by ], so the awaited closing character is stored rather
            // than the opening one.
            quote = c == '[' ? ']' : c;
        } else if (c == '?' && next < statement.params.size()) {
            out += SqlLiteral(statement.params[next++]);
            continue;
        }
        out += c;
    }
    return out;
}

}  // namespace model
