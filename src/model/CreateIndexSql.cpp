#include "model/CreateIndexSql.h"

#include "data/SqlText.h"

namespace model {

std::string BuildCreateIndex(const IndexSpec& request) {
    return "CREATE INDEX " + data::QuoteIdentifier(request.name) + " ON " +
           data::QuoteIdentifier(request.table) + "(" + data::QuoteIdentifier(request.column) + ")";
}

std::string BuildColumnProbe(const std::string& table) {
    return "select * from " + data::QuoteIdentifier(table) + " where 1 = 2";
}

}  // namespace model
