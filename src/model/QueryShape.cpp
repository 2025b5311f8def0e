/*
 * Decides whether a query's rows can be traced one by one to a single table. A hand-made tokenizer
 * splits the SQL into words, quoted names, strings and one-character punctuation, each tagged with
 * its parenthesis depth. CheckQueryShape then matches the top-level tokens against SELECT … FROM
 * one table, with optional schema, alias and index clause, and no join, grouping or compound
 * select after it. Each refusal is one of the text message constants; success gives the FROM's
 * position and the bare table name.
 */
#include "model/QueryShape.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "base/Text.h"
#include "model/RowEditText.h"

namespace model {
namespace {

// The statement's words, enough to see its shape.

struct Token {
    enum class Kind { kWord, kQuoted, kString, kOther };
    Kind kind = Kind::kOther;
    std::string_view text;
    std::size_t pos = 0;
    int depth = 0;  // parentheses around it
    bool Is(std::string_view word) const {
        return kind == Kind::kWord && base::SameName(text, word);
    }
};

bool IsWordByte(unsigned char c) {
    // Bytes from 0x80 up count as word bytes, so a name written in UTF-8 stays one token.
    return c >= 0x80 || std::isalnum(c) || c == '_' || c == '$';
}

std::vector<Token> Tokenize(std::string_view sql) {
    std::vector<Token> tokens;
    int depth = 0;
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (base::IsBlankChar(c)) {
            ++i;
            continue;
        }
        if (sql.substr(i, 2) == "--") {
            const std::size_t end = sql.find('\n', i);
            i = end == std::string_view::npos ? sql.size() : end + 1;
            continue;
        }
        if (sql.substr(i, 2) == "/*") {
            const std::size_t end = sql.find("*/", i + 2);
            i = end == std::string_view::npos ? sql.size() : end + 2;
            continue;
        }
        Token token;
        token.pos = i;
        std::size_t end = i + 1;
        // A quote with no closing partner runs to the end of the text and still makes one token.
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : c;
            // A doubled closing quote stays inside (not for brackets, which cannot hold one).
            while (end < sql.size()) {
                if (sql[end] == close) {
                    if (close != ']' && end + 1 < sql.size() && sql[end + 1] == close) {
                        end += 2;
                        continue;
                    }
                    ++end;
                    break;
                }
                ++end;
            }
            // Only single quotes make a string; double quotes, backticks and brackets make quoted
            // names.
            token.kind = c == '\'' ? Token::Kind::kString : Token::Kind::kQuoted;
        } else if (IsWordByte(static_cast<unsigned char>(c))) {
            while (end < sql.size() && IsWordByte(static_cast<unsigned char>(sql[end]))) ++end;
            token.kind = Token::Kind::kWord;
        } else if (c == ')') {
            // Depth is lowered before it is stored and raised only after, so both parentheses
            // carry the depth outside them: in f(a) the parentheses are at 0 and a is at 1.
            --depth;
        }
        // Any other character becomes a one-byte kOther token, so <= gives two tokens.
        token.text = sql.substr(i, end - i);
        token.depth = depth;
        if (c == '(') ++depth;
        tokens.push_back(token);
        i = end;
    }
    return tokens;
}

bool IsAnyOf(const Token& token, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return token.Is(w); });
}

// A name as written, without its quotes.
std::string Unquoted(const Token& token) {
    if (token.kind != Token::Kind::kQuoted || token.text.size() < 2) return std::string(token.text);
    const char close = token.text.back();
    std::string out;
    const std::string_view inner = token.text.substr(1, token.text.size() - 2);
    for (std::size_t i = 0; i < inner.size(); ++i) {
        out += inner[i];
        // A doubled closing quote collapses to one: "a""b" gives a"b.
        if (inner[i] == close && close != ']' && i + 1 < inner.size()) ++i;
    }
    return out;
}

}  // namespace

std::expected<QueryShape, std::string> CheckQueryShape(std::string_view sql) {
    const std::vector<Token> tokens = Tokenize(sql);
    std::vector<const Token*> top;  // outside any parentheses
    for (const Token& token : tokens) {
        // Top-level semicolons are dropped so that a trailing one is not taken for text after the
        // table.
        if (token.depth == 0 && token.text != ";") top.push_back(&token);
    }
    if (top.empty()) return std::unexpected(text::kEditNotAQuery);
    if (top[0]->Is("with")) return std::unexpected(text::kEditSubquery);
    if (!top[0]->Is("select")) return std::unexpected(text::kEditNotAQuery);
    // DISTINCT right after SELECT merges equal rows, so it is refused like grouping.
    if (top.size() > 1 && top[1]->Is("distinct")) return std::unexpected(text::kEditGrouped);
    std::size_t from = 1;
    while (from < top.size() && !top[from]->Is("from")) ++from;
    // With no top-level FROM, as in SELECT 1+1, there is no table to trace rows to.
    if (from == top.size()) return std::unexpected(text::kEditExpression);
    const std::size_t fromPos = top[from]->pos;
    // A subquery among the result columns may read this very table, yet not this row.
    for (const Token& token : tokens) {
        // Only tokens before the outer FROM are checked, so a nested SELECT inside WHERE is still
        // allowed.
        if (token.pos >= fromPos) break;
        if (token.Is("select") && token.depth > 0) return std::unexpected(text::kEditExpression);
    }
    // One table: [schema .] name [[AS] alias] [INDEXED BY name | NOT INDEXED]
    std::size_t i = from + 1;
    auto isName = [&](std::size_t k) {
        return k < top.size() &&
               (top[k]->kind == Token::Kind::kWord || top[k]->kind == Token::Kind::kQuoted);
    };
    if (i < top.size() && top[i]->text == "(") return std::unexpected(text::kEditSubquery);
    if (!isName(i)) return std::unexpected(text::kEditNotAQuery);
    // The first name is taken as the table. If a dot follows, that name was the schema, and the
    // name after the dot replaces it.
    QueryShape shape{fromPos, Unquoted(*top[i])};
    ++i;
    if (i < top.size() && top[i]->text == ".") {
        if (!isName(i + 1)) return std::unexpected(text::kEditNotAQuery);
        shape.table = Unquoted(*top[i + 1]);
        i += 2;
    }
    // A name followed by a parenthesis is a table-valued function call.
    if (i < top.size() && top[i]->text == "(") return std::unexpected(text::kEditVirtual);
    const std::initializer_list<std::string_view> clauses = {
        "where", "group", "having", "order", "limit", "window", "union", "intersect", "except"};
    const std::initializer_list<std::string_view> joins = {
        "join", "natural", "left", "right", "full", "inner", "cross", "outer", "on", "using"};
    if (i < top.size() && top[i]->Is("as")) ++i;
    // An alias is any following name that is not a clause or join keyword, INDEXED or NOT.
    // Example: in FROM t x WHERE a=1, x is skipped and WHERE comes next.
    if (isName(i) && !IsAnyOf(*top[i], clauses) && !IsAnyOf(*top[i], joins) &&
        !top[i]->Is("indexed") && !top[i]->Is("not"))
        ++i;
    if (i < top.size() && top[i]->Is("indexed")) {
        // INDEXED BY name takes three tokens and NOT INDEXED takes two; the words inside are not
        // checked.
        i += 3;
    } else if (i < top.size() && top[i]->Is("not")) {
        i += 2;
    }
    // Anything else after the table, such as a comma or JOIN, means more than one table: FROM a, b
    // stops here at the comma.
    if (i < top.size() && !IsAnyOf(*top[i], clauses)) return std::unexpected(text::kEditManyTables);
    // Of the clauses left, GROUP, HAVING and compound selects merge or mix rows. WHERE, ORDER,
    // LIMIT and WINDOW pass.
    for (; i < top.size(); ++i)
        if (IsAnyOf(*top[i], {"group", "having", "union", "intersect", "except"}))
            return std::unexpected(text::kEditGrouped);
    return shape;
}

}  // namespace model
