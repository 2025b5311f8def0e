#pragma once
// The plan SQLite chooses for a statement, from EXPLAIN QUERY PLAN, as lines of an indented
// tree: each step on its own line, its children under it, one indent deeper, in SQLite's order.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Error.h"

namespace data {
class SqliteLibrary;
}

namespace model {

// One row of EXPLAIN QUERY PLAN (id, parent, notused, detail); the unused column is dropped.
struct PlanRow {
    std::int64_t id = 0;
    std::int64_t parent = 0;  // 0, or a row that comes before, for a top-level step
    std::string detail;
};

inline constexpr std::string_view kPlanIndent = "    ";

// "EXPLAIN QUERY PLAN " and the statement, blanks around it dropped.
std::string QueryPlanSql(std::string_view statement);

// One line per row: kPlanIndent once per ancestor, then the detail. A row whose parent is not
// an earlier row is a top-level step.
std::vector<std::string> FormatQueryPlan(const std::vector<PlanRow>& rows);

// Prepares and steps QueryPlanSql(statement) on the open connection. Nothing of the statement
// itself runs. A statement SQLite refuses gives its code and message.
base::Result<std::vector<PlanRow>> ReadQueryPlan(data::SqliteLibrary& db,
                                                 std::string_view statement);

}  // namespace model
