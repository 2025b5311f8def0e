/*
 * Builds the create-index statement by quoting each of the index, table and column names through
 * data::QuoteIdentifier.
 */
#include "model/CreateIndexSql.h"

#include "data/SqlText.h"

namespace model {

std::string BuildCreateIndex(const IndexSpec& request) {
    return "CREATE INDEX " + data::QuoteIdentifier(request.name) + " ON " +
           data::QuoteIdentifier(request.table) + "(" + data::QuoteIdentifier(request.column) + ")";
}

}  // namespace model
