#include "data/DorvelDb.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "data/SqlText.h"
#include "base/Text.h"
#include "data/SqliteLibrary.h"

namespace data {
namespace {

std::vector<std::string> SortedFolded(std::vector<std::string> names) {
    for (std::string& name : names) name = base::AsciiLower(name);  // as SQLite compares names
    // Sorting after folding makes order and case irrelevant but keeps duplicates, so both lists
    // must hold each name the same number of times.
    std::sort(names.begin(), names.end());
    return names;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) {
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out;
}

// Every text of the first column of the statement's rows.
base::Result<std::vector<std::string>> FirstColumn(SqliteLibrary& db, const std::string& sql,
                                                   int column = 0) {
    Statement stmt;
    int rc = db.Prepare(sql, stmt);
    std::vector<std::string> values;
    if (rc == SQLITE_OK) {
        while ((rc = db.Step(stmt)) == SQLITE_ROW) {
            values.push_back(db.ColumnText(stmt, column).value_or(""));
        }
    }
    // SQLITE_DONE only when every row was stepped; a failed prepare or step keeps its own code and
    // the connection's message.
    if (rc != SQLITE_DONE) return std::unexpected(base::Error{rc, db.ErrorMessage()});
    return values;
}

}  // namespace

bool IsBusy(const base::Error& error) {
    // Extended codes keep the primary code in the low byte, so SQLITE_BUSY_SNAPSHOT also counts as
    // busy; code > 0 keeps every non-positive program code out.
    const int primary = error.code & 0xff;
    return error.code > 0 && (primary == SQLITE_BUSY || primary == SQLITE_LOCKED);
}

base::Result<void> CheckedRc(SqliteLibrary& db, int rc) {
    if (rc == SQLITE_OK) return {};
    return std::unexpected(base::Error{rc, db.ErrorMessage()});
}

base::Error StoreNotOpen(const SqliteLibrary& db, const char* what) {
    if (!db.Loaded()) return {kNotLoaded, db.LoadError()};
    return {SQLITE_MISUSE, std::string("the ") + what + " is not open"};
}

void SetStoreWait(SqliteLibrary& db, ConfigWait wait) {
    db.BusyTimeout(wait == ConfigWait::kNo ? 0 : kConfigBriefWaitMs);
}

base::Result<void> StoreWrite(SqliteLibrary& db, ConfigWait wait,
                              const std::function<base::Result<void>()>& body) {
    SetStoreWait(db, wait);
    if (auto begun = CheckedRc(db, db.Exec("BEGIN IMMEDIATE")); !begun) return begun;
    base::Result<void> done = body();
    // A failed commit also rolls back; the rollback's own result is dropped, so the first error is
    // the one returned.
    if (done) done = CheckedRc(db, db.Commit());
    if (!done) db.Rollback();
    return done;
}

base::Result<bool> HasOwnTable(SqliteLibrary& db, const char* table,
                               std::span<const char* const> columns) {
    // Tables, views and indexes share one namespace, whose names SQLite compares without case.
    auto types =
        FirstColumn(db, "select type from main.sqlite_master where name = " + QuoteLiteral(table) +
                            " collate nocase and type in ('table', 'view', 'index')");
    if (!types) return std::unexpected(types.error());
    if (types->empty()) return false;
    // A view or index of the table's name is reported and left untouched.
    if (types->front() != "table") {
        return std::unexpected(
            base::Error{kForeignTable,
                        std::string(table) + " is a " + types->front() + ", not Dorvel's table"});
    }
    const int nameColumn = 1;  // cid, name, type, notnull, dflt_value, pk
    auto found =
        FirstColumn(db, "pragma main.table_info(" + QuoteIdentifier(table) + ")", nameColumn);
    if (!found) return std::unexpected(found.error());
    const std::vector<std::string> wanted(columns.begin(), columns.end());
    // For config, found columns (LastDB, lastsql, lastXm) match; (lastDB, lastSQL) or an extra
    // column does not, and the message lists the found names in table order.
    if (SortedFolded(*found) != SortedFolded(wanted)) {
        return std::unexpected(
            base::Error{kForeignTable, "the table " + std::string(table) + " has the columns (" +
                                           Joined(*found) + "), not (" + Joined(wanted) + ")"});
    }
    return true;
}

base::Result<void> EnsureOwnTable(SqliteLibrary& db, const char* table,
                                  std::span<const char* const> columns, const char* createSql) {
    const base::Result<bool> present = HasOwnTable(db, table, columns);
    if (!present) return std::unexpected(present.error());
    if (*present) return {};
    return CheckedRc(db, db.Exec(createSql));
}

}  // namespace data
