/*
 * Wraps one SQLite connection for the workspace. Open and Close handle switching databases: a file
 * that fails the catalog probe is closed again, and the previous database is reopened. Catalog
 * reads prepare and step their own statements and report SQLite's code and message on failure. The
 * run path consults the transaction mode through BeginIfNeeded before a statement's first step,
 * uses AbandonTransaction when that statement fails, and uses RowsChangedBy when it finishes.
 * Commit and Rollback go through that same path as ordinary statements.
 */
#include "model/Session.h"

#include <array>
#include <cctype>
#include <utility>

#include "base/Text.h"
#include "model/LoadFailureText.h"
#include "data/Platform.h"
#include "data/SqlText.h"
#include "data/SqliteLibrary.h"
#include "model/CreateIndexSql.h"
#include "model/DialogText.h"
#include "model/ResultStore.h"
#include "model/SqlRunner.h"

namespace model {
namespace {

// Keywords of statements that must not be wrapped in a BEGIN: VACUUM, ATTACH and DETACH refuse
// to run inside a transaction, several PRAGMAs (journal_mode, synchronous, foreign_keys) do
// nothing or fail there, and the transaction statements manage the transaction themselves.
constexpr std::array<std::string_view, 10> kNeverWrapped = {
    "vacuum", "attach", "detach",   "pragma",    "begin",
    "commit", "end",    "rollback", "savepoint", "release"};

// A linear match against a short list; word is expected already lower-cased, as LeadingKeyword
// gives it.
bool IsOneOf(std::string_view word, const auto& words) {
    for (std::string_view w : words) {
        if (w == word) return true;
    }
    return false;
}

}  // namespace

base::Result<std::string> ResolveDatabasePath(const std::string& typed,
                                              const std::string& programDir) {
    // A typed name of only blanks counts as empty.
    const std::string name(base::TrimBlanks(typed));
    if (name.empty())
        return std::unexpected(base::Error{kEmptyDatabaseName, text::kConnectEmptyName});
    // A name with a directory part is made absolute as given; a bare name is looked for beside the
    // program.
    if (data::HasDirectory(name)) return data::FullPath(name);
    return data::FullPath(programDir + data::PathSeparator() + name);
}

std::string SelectAllSql(std::string_view name) {
    return "select * from " + data::QuoteIdentifier(name);
}

std::string ColumnsProbeSql(std::string_view name) {
    return SelectAllSql(name) + " where 1 = 2";
}

std::string DropSql(ObjectKind kind, std::string_view name) {
    // The table form is the starting value; each other kind replaces it.
    const char* head = "drop table ";
    switch (kind) {
        case ObjectKind::kTable:
            break;
        case ObjectKind::kView:
            head = "drop view ";
            break;
        case ObjectKind::kIndex:
            head = "drop index ";
            break;
        case ObjectKind::kTrigger:
            head = "drop trigger ";
            break;
    }
    return head + data::QuoteIdentifier(name);
}

std::string LeadingKeyword(std::string_view sql) {
    std::size_t i = 0;
    while (i < sql.size()) {
        if (base::IsBlankChar(sql[i])) {
            ++i;
        } else if (sql.substr(i, 2) == "--") {
            const std::size_t eol = sql.find('\n', i);
            // A line comment with no newline, and an unclosed block comment, run to the end of the
            // text, leaving no keyword.
            i = eol == std::string_view::npos ? sql.size() : eol + 1;
        } else if (sql.substr(i, 2) == "/*") {
            const std::size_t close = sql.find("*/", i + 2);
            i = close == std::string_view::npos ? sql.size() : close + 2;
        } else {
            break;
        }
    }
    std::string word;
    while (i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i]))) {
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(sql[i])));
        ++i;
    }
    return word;
}

std::string Outcome::Line() const {
    return "Code:" + std::to_string(code) + ". Message:" + message +
           ". Row:" + std::to_string(rows);
}

Outcome MakeOutcome(int code, std::string message, std::int64_t rows) {
    // Code 0 always gets the same wording, so a stale message cannot show beside a success.
    if (code == 0) {
        message = "not an error";
    } else if (message.empty()) {
        message = "unknown error";
    }
    return Outcome{code, std::move(message), rows};
}

base::Result<void> Session::Open(const std::string& fullPath, bool create) {
    // Close clears path_, so the previous path has to be saved first to reopen it on failure.
    const std::string previous = path_;
    Close();
    base::Result<void> opened = OpenOnly(fullPath, create);
    if (!opened && !previous.empty()) {
        // One connection at a time: the old database had to go before trying the new one.
        (void)OpenOnly(previous, false);
    }
    return opened;
}

base::Result<void> Session::OpenOnly(const std::string& fullPath, bool create) {
    int rc = db_.Open(fullPath, create);
    if (rc != SQLITE_OK) {
        // Without the library there is no SQLite text: the reason is worded here.
        return std::unexpected(base::Error{
            rc, db_.Loaded() ? db_.ErrorMessage() : DescribeLoadFailure(db_.WhyNotLoaded())});
    }
    // sqlite3_open_v2 does not read the file; the first real read tells a database from any
    // other file (or a directory), and reading writes nothing.
    data::Statement probe;
    // Opening succeeds even on a file that is not a database; this first read is what fails on
    // one, returning something other than SQLITE_ROW.
    rc = db_.Prepare("select count(*) from sqlite_master", probe);
    if (rc == SQLITE_OK) rc = db_.Step(probe);
    if (rc != SQLITE_ROW) {
        base::Error error{rc, db_.ErrorMessage()};
        // Some failures leave no message on the connection, and an Error with an empty text would
        // say nothing.
        if (error.message.empty()) error.message = "unknown error";
        // The probe is finalized before Close on the failure path and before keeping the
        // connection on success.
        db_.Finalize(probe);
        db_.Close();
        return std::unexpected(std::move(error));
    }
    db_.Finalize(probe);
    path_ = fullPath;
    return {};
}

void Session::Close() {
    if (!db_.IsOpen()) {
        path_.clear();
        return;
    }
    // Uncommitted changes are rolled back explicitly before closing.
    if (db_.InTransaction()) db_.Rollback();
    db_.Close();
    path_.clear();
}

bool Session::IsOpen() const {
    return db_.IsOpen();
}

base::Result<std::vector<SchemaObject>> Session::ListObjects() {
    data::Statement stmt;
    int rc = db_.Prepare("select name, type from sqlite_master", stmt);
    if (rc != SQLITE_OK) return std::unexpected(base::Error{rc, db_.ErrorMessage()});
    std::vector<SchemaObject> objects;
    while ((rc = db_.Step(stmt)) == SQLITE_ROW) {
        const std::string type = db_.ColumnText(stmt, 1).value_or("");
        ObjectKind kind;
        if (type == "table") {
            kind = ObjectKind::kTable;
        } else if (type == "view") {
            kind = ObjectKind::kView;
        } else if (type == "index") {
            kind = ObjectKind::kIndex;
        } else if (type == "trigger") {
            kind = ObjectKind::kTrigger;
        } else {
            // Catalog rows of any other type are skipped.
            continue;
        }
        objects.push_back({db_.ColumnText(stmt, 0).value_or(""), kind});
    }
    // A step failure part-way returns an error instead of the objects read so far.
    if (rc != SQLITE_DONE) return std::unexpected(base::Error{rc, db_.ErrorMessage()});
    return objects;
}

base::Result<std::int64_t> Session::SchemaVersion() {
    data::Statement stmt;
    int rc = db_.Prepare("pragma main.schema_version", stmt);
    if (rc == SQLITE_OK && (rc = db_.Step(stmt)) == SQLITE_ROW) return db_.ColumnInt64(stmt, 0);
    return std::unexpected(base::Error{rc, db_.ErrorMessage()});
}

base::Result<std::vector<std::string>> Session::ColumnsOf(const std::string& name) {
    data::Statement stmt;
    const int rc = db_.Prepare(ColumnsProbeSql(name), stmt);
    if (rc != SQLITE_OK) return std::unexpected(base::Error{rc, db_.ErrorMessage()});
    // The probe needs only preparing, never stepping: the column names come from the prepared
    // statement.
    return ColumnNamesOf(db_, stmt);
}

base::Result<std::vector<std::string>> Session::ListTables() {
    std::vector<std::string> names;
    data::Statement stmt;
    int rc = db_.Prepare(kTableListSql, stmt);
    if (rc == SQLITE_OK) {
        while ((rc = db_.Step(stmt)) == SQLITE_ROW)
            names.push_back(db_.ColumnText(stmt, 0).value_or(""));
    }
    // A failed prepare also lands here, since its code is not SQLITE_DONE.
    if (rc != SQLITE_DONE) return std::unexpected(base::Error{rc, db_.ErrorMessage()});
    return names;
}

std::string Session::EmptySql(const std::string& table) {
    std::string sql = "delete from " + data::QuoteIdentifier(table);
    // SQLite makes sqlite_sequence only for a table with AUTOINCREMENT; without it there is no
    // counter to reset, which is no failure of the emptying.
    if (db_.TableExists("sqlite_sequence"))
        sql += ";\nupdate sqlite_sequence set seq = 0 where name = " + data::QuoteLiteral(table);
    return sql;
}

std::optional<Outcome> Session::SetTransactionMode(bool on) {
    // Turning the mode on, or off with no transaction open, only sets the flag; turning it off
    // with a transaction open commits first.
    if (on || !db_.InTransaction()) {
        transactionMode_ = on;
        return std::nullopt;
    }
    Outcome committed = Commit();
    if (committed.Ok()) transactionMode_ = false;
    return committed;
}

Outcome Session::Commit() {
    return RunTransactionStatement("commit");
}

Outcome Session::Rollback() {
    return RunTransactionStatement("rollback");
}

Outcome Session::RunTransactionStatement(const char* sql) {
    ResultStore none;
    // The statement runs through the same path as typed SQL, with a result store that is then
    // dropped; the outcome reports 0 rows.
    const RunReport report = RunSql(*this, sql, none, {});
    return MakeOutcome(report.lastCode, report.lastMessage, 0);
}

bool Session::InTransaction() const {
    return db_.InTransaction();
}

bool Session::HasPendingWrites() const {
    return db_.HasPendingWrites();
}

int Session::BeginIfNeeded(const data::Statement& stmt, bool* began) {
    if (began) *began = false;
    // Without sqlite3_get_autocommit an open transaction cannot be seen, and a second BEGIN
    // would fail every later write: leave such a library in autocommit.
    if (!transactionMode_ || !db_.HasAutocommit() || db_.InTransaction()) return SQLITE_OK;
    // Statements that only read need no transaction.
    if (db_.StatementReadOnly(stmt)) return SQLITE_OK;
    // The keyword is taken from the statement's own SQL, so leading comments do not hide it.
    if (IsOneOf(LeadingKeyword(db_.Sql(stmt)), kNeverWrapped)) return SQLITE_OK;
    const int rc = db_.Begin();
    if (rc == SQLITE_OK && began) *began = true;
    return rc;
}

void Session::AbandonTransaction() {
    // A failure such as SQLITE_FULL or an interrupted write may already have rolled it back.
    if (db_.InTransaction()) db_.Rollback();
}

std::int64_t Session::RowsChangedBy(const data::Statement& stmt) const {
    const std::string keyword = LeadingKeyword(db_.Sql(stmt));
    const bool dml = keyword == "insert" || keyword == "update" || keyword == "delete" ||
                     keyword == "replace" || (keyword == "with" && !db_.StatementReadOnly(stmt));
    return dml ? db_.Changes() : 0;
}

}  // namespace model
