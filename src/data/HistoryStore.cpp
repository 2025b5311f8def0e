/*
 * Logs the statements run in the history table of Dorvel.db and holds entries in memory while the
 * file is locked. Record and Keep append to pending_. Flush turns all pending entries into one
 * script of inserts and passes it to Write. Write runs inside StoreWrite, ensures the table first
 * and, with trim, calls Trim in the same write to cut the table to the newest kHistoryLimit rows.
 * Search flushes before reading, and Delete and Clear write without trimming.
 */
#include "data/HistoryStore.h"

#include <array>
#include <cstdio>

#include "data/Platform.h"
#include "data/SqlText.h"
#include "data/SqliteLibrary.h"

namespace data {
namespace {

constexpr const char* kWhat = "history";
constexpr const char* kTable = "history";
constexpr std::array<const char*, 7> kColumns = {"id",         "db",         "statement", "started",
                                                 "durationMs", "resultCode", "rowCount"};
constexpr const char* kCreate =
    "create table history(id integer primary key, db text not null, statement text not null, "
    "started text not null, durationMs integer not null, resultCode integer not null, "
    "rowCount integer not null)";

// id is left out, so SQLite gives each row an id past the largest one, which Trim depends on. Text
// goes in as quoted literals and numbers as decimal text.
std::string InsertSql(const HistoryEntry& entry) {
    return "insert into history(db, statement, started, durationMs, resultCode, rowCount) "
           "values(" +
           QuoteLiteral(entry.database) + ", " + QuoteLiteral(entry.statement) + ", " +
           QuoteLiteral(entry.started) + ", " + std::to_string(entry.durationMs) + ", " +
           std::to_string(entry.resultCode) + ", " + std::to_string(entry.rows) + ")";
}

}  // namespace

std::string IsoLocalTime(std::time_t when) {
    const std::tm local = LocalCalendarTime(when);
    char text[96];  // room for any int in each field
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

base::Result<void> HistoryStore::Write(ConfigWait wait, const std::string& sql, bool trim) {
    if (!db_.IsOpen()) return std::unexpected(StoreNotOpen(db_, kWhat));
    return StoreWrite(db_, wait, [&]() -> base::Result<void> {
        if (auto ready = EnsureOwnTable(db_, kTable, kColumns, kCreate); !ready) return ready;
        if (auto done = CheckedRc(db_, db_.Exec(sql)); !done || !trim) return done;
        return Trim();
    });
}

base::Result<void> HistoryStore::Trim() {
    // Ids only grow, so a span of ids within the limit holds no more entries than that; past it
    // (or with gaps that Delete left) the newest kHistoryLimit-th id marks where to cut.
    Statement span;
    // max - min + 1 is never below the row count. ifnull turns an empty table's null span into 0,
    // so an empty table is never cut.
    int rc = db_.Prepare("select ifnull(max(id) - min(id) + 1, 0) from history", span);
    if (rc == SQLITE_OK) rc = db_.Step(span);
    if (rc != SQLITE_ROW) return std::unexpected(base::Error{rc, db_.ErrorMessage()});
    if (db_.ColumnInt64(span, 0) <= kHistoryLimit) return {};
    db_.Finalize(span);
    // Offset kHistoryLimit - 1 over the ids in descending order picks the kHistoryLimit-th newest
    // id, and every older id goes. With ids 1 to 10005, offset 9999 is id 6, so ids 1 to 5 are
    // deleted.
    return CheckedRc(db_, db_.Exec("delete from history where id < (select id from history order "
                                   "by id desc limit 1 offset " +
                                   std::to_string(kHistoryLimit - 1) + ")"));
}

base::Result<void> HistoryStore::Record(const HistoryEntry& entry) {
    Keep(entry);
    return Flush(ConfigWait::kNo);
}

void HistoryStore::Keep(const HistoryEntry& entry) {
    pending_.push_back(entry);
    // Caps pending_ at kHistoryLimit: the 10001st kept entry pushes out the oldest one at the
    // front.
    if (pending_.size() > static_cast<std::size_t>(kHistoryLimit)) pending_.erase(pending_.begin());
}

base::Result<void> HistoryStore::Flush(ConfigWait wait) {
    if (pending_.empty()) return {};
    std::string sql;
    for (const HistoryEntry& entry : pending_) sql += InsertSql(entry) + ";\n";
    base::Result<void> written = Write(wait, sql, true);
    // Only a busy error keeps the entries for a later try; success or any other error discards
    // them.
    if (written || !IsBusy(written.error())) pending_.clear();
    return written;
}

base::Result<std::vector<HistoryEntry>> HistoryStore::Search(std::string_view text,
                                                             std::string_view database,
                                                             std::size_t limit) {
    if (!db_.IsOpen()) return std::unexpected(StoreNotOpen(db_, kWhat));
    (void)Flush(ConfigWait::kNo);  // a failure leaves them for later; the search goes on
    SetStoreWait(db_, ConfigWait::kBriefly);
    const base::Result<bool> present = HasOwnTable(db_, kTable, kColumns);
    if (!present) return std::unexpected(present.error());
    std::vector<HistoryEntry> found;
    if (!*present) return found;

    // Values as quoted literals: % _ ' and any other character in the text are plain text to
    // instr, and SQLite's lower folds ASCII letters only, leaving Chinese as it is.
    std::string sql =
        "select id, db, statement, started, durationMs, resultCode, rowCount from history "
        "where 1";
    if (!database.empty()) sql += " and db = " + QuoteLiteral(database);
    // instr gives a nonzero position when the folded text occurs anywhere, so the text SELECT
    // matches a statement that holds select.
    if (!text.empty()) sql += " and instr(lower(statement), lower(" + QuoteLiteral(text) + "))";
    sql += " order by id desc limit " + std::to_string(limit);
    Statement select;
    int rc = db_.Prepare(sql, select);
    if (rc == SQLITE_OK) {
        while ((rc = db_.Step(select)) == SQLITE_ROW) {
            found.push_back({db_.ColumnInt64(select, 0), db_.ColumnText(select, 1).value_or(""),
                             db_.ColumnText(select, 2).value_or(""),
                             db_.ColumnText(select, 3).value_or(""), db_.ColumnInt64(select, 4),
                             db_.ColumnInt(select, 5), db_.ColumnInt64(select, 6)});
        }
    }
    // A failed Prepare or a Step error lands here, since only SQLITE_DONE means the rows ran out.
    if (rc != SQLITE_DONE) return std::unexpected(base::Error{rc, db_.ErrorMessage()});
    return found;
}

// The ids join into an in-list, so {3, 7} gives id in (3, 7). An id not in the table changes
// nothing, and no trim is needed because rows only go.
base::Result<void> HistoryStore::Delete(const std::vector<std::int64_t>& ids, ConfigWait wait) {
    if (ids.empty()) return {};
    std::string list;
    for (const std::int64_t id : ids) list += (list.empty() ? "" : ", ") + std::to_string(id);
    return Write(wait, "delete from history where id in (" + list + ")", false);
}

base::Result<void> HistoryStore::Clear(ConfigWait wait) {
    // pending_ is emptied before the write, so kept entries are gone even when the delete fails.
    pending_.clear();
    return Write(wait, "delete from history", false);
}

}  // namespace data
