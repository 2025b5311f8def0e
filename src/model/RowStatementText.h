#pragma once
// A row statement as it would be typed: each ? replaced by its value as an SQL literal. For the
// history, which keeps what was run as text; the statement itself always runs with bound values.
#include <string>

#include "model/RowEditing.h"

namespace model {

// NULL, an integer, SQLite's text of a real, a quoted text, X'…' for a blob.
std::string SqlLiteral(const SqlValue& value);
// The statement with its parameters in place; a ? inside a quoted name or text stays.
std::string StatementText(const RowStatement& statement);

}  // namespace model
