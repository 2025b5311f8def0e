/*
 * Builds SQL text with every name passed through data::QuoteIdentifier: a CREATE INDEX on one
 * column, and a probe of a table's columns.
 */
#include "dialogs/CreateIndexSql.h"

#include "data/SqlText.h"

namespace dialogs {

std::string BuildCreateIndex(const IndexSpec& spec) {
    return "CREATE INDEX " + data::QuoteIdentifier(spec.name) + " ON " +
           data::QuoteIdentifier(spec.table) + "(" + data::QuoteIdentifier(spec.column) + ")";
}

std::string BuildColumnProbe(const std::string& table) {
    // 1 = 2 is never true, so the probe yields the table's columns with no rows.
    return "select * from " + data::QuoteIdentifier(table) + " where 1 = 2";
}

}  // namespace dialogs
