#pragma once
// The create-index dialog's statements. The table list statement is shared with the
// create-trigger dialog; the main window runs it for the dialogs' listTables callbacks.
#include <string>

namespace model {

// One row per table, in the catalog's own order; SQLite's own tables included, views not.
inline constexpr const char* kTableListSql = "select name from sqlite_master where type = 'table'";

struct IndexSpec {
    std::string name, table, column;
};

// CREATE INDEX "ix" ON "t"("c"), every name quoted.
std::string BuildCreateIndex(const IndexSpec& request);

}  // namespace model
