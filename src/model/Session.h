#pragma once
// The connection under the workspace: opening and closing a database, the catalog listing of
// the schema tree, the statements that drop and empty objects, and the transaction mode with its
// commit and rollback. Every statement run through RunSql on a Session follows the transaction
// mode. The raw connection never leaves it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Error.h"
#include "data/Schema.h"
#include "model/ScriptSource.h"

namespace data {
class SqliteLibrary;
class Statement;
}  // namespace data

namespace model {

class ResultStore;
class RowVisitor;
struct RunOptions;
struct RunReport;

// Error code of ResolveDatabasePath for a name that is empty or only blanks.
inline constexpr int kEmptyDatabaseName = -1;

// The database file a typed name stands for: surrounding blanks removed, a bare file name taken
// from the program directory, the result made absolute. An empty name gives an Error whose
// message is "请输入数据库文件名！".
base::Result<std::string> ResolveDatabasePath(const std::string& typed,
                                              const std::string& programDir);

// "select * from " + the quoted name: every row of a table or view.
std::string SelectAllSql(std::string_view name);
// The same with " where 1 = 2": the columns without any row.
std::string ColumnsProbeSql(std::string_view name);

// The first keyword of a statement text, lower-cased, after blanks and comments ("" if none).
std::string LeadingKeyword(std::string_view sql);

// One result line of the result box: "Code:0. Message:not an error. Row:3".
struct Outcome {
    int code = 0;
    std::string message;    // "not an error" for code 0, SQLite's error text otherwise
    std::int64_t rows = 0;  // rows changed by an INSERT, UPDATE or DELETE; 0 for anything else
    bool Ok() const { return code == 0; }
    std::string Line() const;
};

// Builds an outcome, filling in SQLite's wording for code 0 and for a code without a message.
Outcome MakeOutcome(int code, std::string message, std::int64_t rows);

using data::ObjectKind;
using data::SchemaObject;

// "drop table " etc. with the quoted name.
std::string DropSql(ObjectKind kind, std::string_view name);

class Session {
public:
    explicit Session(data::SqliteLibrary& db) : db_(db) {}
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Opens fullPath (create=false refuses a missing file: the start-up reopen must not bring a
    // deleted database back empty) and reads the catalog once, since SQLite opens any file
    // lazily. A database already open is closed first; the caller settles its pending writes
    // before. On failure the previous database, if any, is opened again, so the caption and
    // the remembered database stay true (IsOpen/Path tell whether that worked); the Error
    // carries SQLite's code and text.
    base::Result<void> Open(const std::string& fullPath, bool create);
    // Rolls back whatever is left uncommitted (the caller asked the user first) and closes.
    void Close();
    bool IsOpen() const;
    const std::string& Path() const { return path_; }  // of the open database; "" when closed

    // "select name, type from sqlite_master", in the catalog's order; other types are skipped.
    base::Result<std::vector<SchemaObject>> ListObjects();
    // The main database's schema version: it changes with every change of the schema, by any
    // connection, and comes back with a rolled-back one.
    base::Result<std::int64_t> SchemaVersion();
    // The column names of a table or view, read through ColumnsProbeSql.
    base::Result<std::vector<std::string>> ColumnsOf(const std::string& name);
    // The tables, SQLite's own included, in the catalog's order (kTableListSql). A failure
    // part-way is a failure: a shortened list would pass for the whole.
    base::Result<std::vector<std::string>> ListTables();

    // Every row of a query straight from SQLite, for an export (ExportSource::Read, in
    // TableSource.cpp); reads only, whatever the transaction mode.
    base::Result<void> ReadRows(const std::string& sql, RowVisitor& visitor);
    // The statement that created an object, from sqlite_master; "" when it has none (an index
    // SQLite made for a constraint).
    base::Result<std::string> CreateSqlOf(const SchemaObject& object);

    // "delete from " the table, then its AUTOINCREMENT counter back to 0 when the database has
    // sqlite_sequence: the text that 清空表 runs.
    std::string EmptySql(const std::string& table);

    // The transaction mode, the menu item 开启事务; on at start. While on, a statement that
    // writes and runs outside a transaction begins one first, so changes wait for Commit.
    bool TransactionMode() const { return transactionMode_; }
    // Turning it off commits an open transaction: the commit's outcome, or nullopt when there
    // was none. A failed commit leaves the mode on and the transaction open.
    std::optional<Outcome> SetTransactionMode(bool on);
    // Act on the open transaction whoever began it, a typed BEGIN included; run as statements
    // through RunSql.
    Outcome Commit();
    Outcome Rollback();
    // SQLite's own state of the connection.
    bool InTransaction() const;
    bool HasPendingWrites() const;

    // Called before the first step of every statement: begins a transaction when the mode asks
    // for one (*began tells). Gives SQLite's code of the BEGIN, 0 when none was needed; the
    // caller then reads the message from the connection.
    int BeginIfNeeded(const data::Statement& stmt, bool* began = nullptr);
    // After the statement that a transaction was just begun for failed: nothing of it is worth
    // keeping, and an idle transaction would hold the database locked for nothing.
    void AbandonTransaction();
    // The row figure of a statement that just finished: rows changed by an INSERT, UPDATE or
    // DELETE, 0 for anything else (sqlite3_changes keeps the last such count across queries
    // and DDL, which would read as if they had changed rows). 64 bits: a count can pass
    // 2,147,483,647.
    std::int64_t RowsChangedBy(const data::Statement& stmt) const;

private:
    // The one statement path; the only user of the connection besides the catalog reads.
    friend RunReport RunScript(Session& session, const ScriptSource& next,
                               ResultStore& pending, const RunOptions& options);
    Outcome RunTransactionStatement(const char* sql);
    base::Result<void> OpenOnly(const std::string& fullPath, bool create);

    data::SqliteLibrary& db_;
    std::string path_;
    bool transactionMode_ = true;
};

}  // namespace model
