/*
 * Builds the EXPLAIN QUERY PLAN statement, reads its rows through the SqliteLibrary wrapper and
 * turns them into indented lines. ReadQueryPlan gives the raw PlanRows. FormatQueryPlan then links
 * each row to its parent and prints the tree depth first, so each child comes after its parent and
 * before the parent's next sibling.
 */
#include "model/QueryPlan.h"

#include <cstddef>
#include <map>

#include "base/Text.h"
#include "data/SqliteLibrary.h"

namespace model {

std::string QueryPlanSql(std::string_view statement) {
    return "EXPLAIN QUERY PLAN " + std::string(base::TrimBlanks(statement));
}

std::vector<std::string> FormatQueryPlan(const std::vector<PlanRow>& rows) {
    // Children by parent position, in order; ids may repeat, so a parent is the latest earlier
    // row of that id, which also keeps the walk free of cycles.
    const std::size_t kNone = rows.size();
    // The extra slot at index rows.size() (kNone) collects the rows whose parent id matches no
    // earlier row.
    std::vector<std::vector<std::size_t>> children(rows.size() + 1);  // [kNone]: the top level
    std::map<std::int64_t, std::size_t> latest;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto parent = latest.find(rows[i].parent);
        children[parent == latest.end() ? kNone : parent->second].push_back(i);
        // The id is recorded only after the lookup, so a row whose parent equals its own id links
        // to an earlier row of that id, never to itself. Example: ids 2, 5, 7 with parents 0, 2, 2
        // put rows 1 and 2 under row 0, both one indent deep.
        latest[rows[i].id] = i;
    }

    std::vector<std::string> lines;
    lines.reserve(rows.size());
    struct Pending {
        std::size_t row;
        std::size_t depth;
    };
    std::vector<Pending> stack;
    const auto pushChildren = [&](std::size_t of, std::size_t depth) {
        // Children are pushed last first, so the first child is popped first and SQLite's order is
        // kept.
        for (auto child = children[of].rbegin(); child != children[of].rend(); ++child) {
            stack.push_back({*child, depth});
        }
    };
    pushChildren(kNone, 0);
    while (!stack.empty()) {
        const Pending step = stack.back();
        stack.pop_back();
        std::string line;
        for (std::size_t d = 0; d < step.depth; ++d) line += kPlanIndent;
        lines.push_back(line + rows[step.row].detail);
        pushChildren(step.row, step.depth + 1);
    }
    return lines;
}

base::Result<std::vector<PlanRow>> ReadQueryPlan(data::SqliteLibrary& db,
                                                 std::string_view statement) {
    data::Statement plan;
    int rc = db.Prepare(QueryPlanSql(statement), plan);
    std::vector<PlanRow> rows;
    if (rc == SQLITE_OK) {
        // Column 2 of the plan is skipped. A NULL detail becomes empty text.
        const int kId = 0, kParent = 1, kDetail = 3;
        while ((rc = db.Step(plan)) == SQLITE_ROW) {
            rows.push_back({db.ColumnInt64(plan, kId), db.ColumnInt64(plan, kParent),
                            db.ColumnText(plan, kDetail).value_or("")});
        }
    }
    // The loop ends on SQLITE_DONE or on an error code. A failed Prepare also leaves rc other than
    // SQLITE_DONE, so both cases reach this error return.
    if (rc != SQLITE_DONE) return std::unexpected(base::Error{rc, db.ErrorMessage()});
    return rows;
}

}  // namespace model
