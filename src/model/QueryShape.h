#pragma once
// Whether a query's text has the shape of a select whose rows can be traced one by one to one
// table: a small tokenizer (quotes, comments, brackets) looks at its words, not SQLite's parser,
// so anything it cannot place is refused.
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace model {

struct QueryShape {
    std::size_t fromPos = 0;  // where the result columns end: the FROM of the outer select
    std::string table;        // the one table or view named after FROM
};

// The shape, or the one-line reason (Chinese) why rows of this query cannot be edited.
std::expected<QueryShape, std::string> CheckQueryShape(std::string_view sql);

}  // namespace model
