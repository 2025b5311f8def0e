/*
 * Wraps text in a quote character and doubles each inner one, so it's becomes 'it''s'.
 */
#include "data/SqlText.h"

namespace data {
namespace {

std::string Quote(std::string_view text, char quote) {
    std::string out;
    out.reserve(text.size() + 2);
    out += quote;
    for (char c : text) {
        if (c == quote) out += quote;
        out += c;
    }
    out += quote;
    return out;
}

}  // namespace

std::string QuoteIdentifier(std::string_view name) { return Quote(name, '"'); }

std::string QuoteLiteral(std::string_view value) { return Quote(value, '\''); }

}  // namespace data
