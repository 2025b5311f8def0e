#pragma once
// The connection object: one database connection on the SQLite shared library of the program
// directory, whose entry points every connection of the process shares (see SqliteApi). Every
// database access of the program goes through one of these. Texts are UTF-8 at this interface.
// Operations give SQLite's result codes unchanged (0 SQLITE_OK, 100 SQLITE_ROW, 101 SQLITE_DONE);
// when the library could not be loaded they give kNotLoaded, and WhyNotLoaded() says why.
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/SqliteApi.h"

namespace data {

class SqliteLibrary;

// Result code of every operation when the library or a required entry point is missing.
// SQLITE_ERROR, so that a caller that only tells success from failure needs nothing special.
inline constexpr int kNotLoaded = SQLITE_ERROR;
// Result code of rekey when the loaded library was built without encryption support.
inline constexpr int kNotAvailable = SQLITE_MISUSE;

// Where a result column is read from, by SQLite's column metadata: the database ("main",
// "temp" or an attached name), the table and the table's column ("rowid" for the row's own key
// when the table has no INTEGER PRIMARY KEY). Empty names for an expression, and for every
// column when the library lacks the metadata entry points.
struct ColumnOrigin {
    std::string database;
    std::string table;
    std::string column;
};

// What the schema declares for one column of a table (sqlite3_table_column_metadata).
struct TableColumnFacts {
    std::string declaredType;  // as written, "" when none
    std::string collation;
    bool notNull = false;
    bool primaryKey = false;  // part of the primary key
    bool autoIncrement = false;
};

// A prepared statement, owned by the caller. Finalized by Finalize() or on destruction, and by
// the connection's Close() if still alive then, so a connection always closes cleanly.
class Statement {
public:
    Statement() = default;
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    explicit operator bool() const { return stmt_ != nullptr; }
    sqlite3_stmt* Raw() const { return stmt_; }  // for the data layer only

private:
    friend class SqliteLibrary;
    void Release();  // finalizes, if alive
    SqliteLibrary* lib_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

class SqliteLibrary {
public:
    // On the library programDirectory + SqliteLibraryFile(), loaded by the first connection on it.
    // The directory has no trailing separator.
    explicit SqliteLibrary(const std::string& programDirectory);
    ~SqliteLibrary();
    SqliteLibrary(const SqliteLibrary&) = delete;
    SqliteLibrary& operator=(const SqliteLibrary&) = delete;

    bool Loaded() const { return loaded_; }
    const std::string& LibraryPath() const { return libraryPath_; }
    // The reason in the engine's language, for logs and tests; empty when loaded. The model
    // words WhyNotLoaded() for the user.
    const std::string& LoadError() const { return loadError_; }
    const LoadFailure& WhyNotLoaded() const;

    // Connection. Open closes nothing: call Close first. create=false refuses a missing file.
    // ":memory:" opens a private in-memory database.
    int Open(const std::string& utf8Path, bool create = true);
    int Close();
    bool IsOpen() const { return db_ != nullptr; }
    int Vacuum();

    // Statements. *tailOffset receives the byte offset in sql where the first statement ended.
    // A text with only blanks or comments gives SQLITE_OK and an empty statement. SQLite copies
    // the whole text first, since it cannot know that a NUL follows it.
    int Prepare(std::string_view sql, Statement& out, std::size_t* tailOffset = nullptr);
    // The same for a text followed by a NUL (sql.data()[sql.size()] == '\0', as a view that
    // reaches the end of a std::string): SQLite reads it in place. Preparing a script statement
    // by statement this way takes time in proportion to the text, not to its square.
    int PrepareTerminated(std::string_view sql, Statement& out, std::size_t* tailOffset = nullptr);
    int Step(Statement& stmt);
    int Reset(Statement& stmt);
    int Finalize(Statement& stmt);

    // Parameters count from 1. SQLite copies texts and blobs, so the caller's bytes may go at
    // once. An empty text or blob binds '' or a zero-length blob, never NULL.
    int BindInt64(Statement& stmt, int index, std::int64_t value);
    int BindDouble(Statement& stmt, int index, double value);
    int BindText(Statement& stmt, int index, std::string_view value);
    int BindBlob(Statement& stmt, int index, std::span<const std::uint8_t> value);
    int BindNull(Statement& stmt, int index);
    int ClearBindings(Statement& stmt);

    // Runs one or more statements for their effect; *errorText receives SQLite's error text.
    int Exec(const std::string& sql, std::string* errorText = nullptr);

    // Columns count from 0. ColumnText gives nullopt for NULL, so NULL and '' stay apart.
    std::optional<std::string> ColumnText(const Statement& stmt, int col) const;
    double ColumnDouble(const Statement& stmt, int col) const;
    std::int64_t ColumnInt64(const Statement& stmt, int col) const;
    int ColumnInt(const Statement& stmt, int col) const;
    std::vector<std::uint8_t> ColumnBlob(const Statement& stmt, int col) const;
    int ColumnBytes(const Statement& stmt, int col) const;
    int ColumnCount(const Statement& stmt) const;
    std::string ColumnName(const Statement& stmt, int col) const;
    std::string ColumnDeclType(const Statement& stmt, int col) const;  // "" for an expression
    int DataCount(const Statement& stmt) const;
    std::string Sql(const Statement& stmt) const;

    // Rows changed by the last INSERT, UPDATE or DELETE, in 64 bits: sqlite3_changes64 where the
    // library has it (SQLite 3.37 on), else sqlite3_changes, which stops at 2,147,483,647.
    std::int64_t Changes() const;
    int ErrorCode() const;
    std::string ErrorMessage() const;
    std::string LibVersion() const;
    // How long a statement waits for a database locked by another connection; Open sets it.
    static constexpr int kBusyTimeoutMs = 3000;
    int BusyTimeout(int milliseconds);
    void Interrupt();
    int Rekey(const void* key, int length);  // kNotAvailable without encryption support
    bool TableExists(const std::string& tableName);
    int Begin();
    int Commit();
    int Rollback();

    // Optional entry points; each says whether the loaded library has it.
    bool HasColumnType() const;
    bool HasChanges64() const;
    // SQLITE_INTEGER .. SQLITE_NULL; without the entry point only SQLITE_NULL or SQLITE_TEXT.
    int ColumnType(const Statement& stmt, int col) const;
    bool HasAutocommit() const;
    bool InTransaction() const;     // an explicit transaction is open
    bool HasPendingWrites() const;  // the open transaction has written something
    // False when unknown (entry point missing, no statement), so callers treat it as writing.
    bool StatementReadOnly(const Statement& stmt) const;
    // Calls progress every `instructions` virtual-machine steps while a statement runs; a
    // non-zero return interrupts it. An empty function removes the handler. Applies to the open
    // connection only: set it again after the next Open.
    using ProgressFn = int (*)(void* context);
    void SetProgressHandler(int instructions, ProgressFn progress, void* context);
    // Replaces the busy timeout: busy(context, calls so far) is called while another connection
    // holds a lock; non-zero tries again, 0 gives up with SQLITE_BUSY. An empty function removes
    // it (BusyTimeout sets the timeout again). False when the library lacks the entry points.
    using BusyFn = int (*)(void* context, int count);
    bool HasBusyHandler() const;
    bool SetBusyHandler(BusyFn busy, void* context);
    // Sleeps about this long (SQLite's own sleep); 0 without the entry point.
    int Sleep(int milliseconds) const;
    // Whether the NUL-terminated text ends with a complete statement, as SQLite's parser sees it
    // (sqlite3_complete); needs no open database. Without the entry point, or the library, every
    // text counts as complete, so that each semicolon ends a statement.
    bool HasComplete() const;
    bool IsComplete(const char* sql) const;
    // Column metadata (a library built with SQLITE_ENABLE_COLUMN_METADATA).
    bool HasColumnMetadata() const;
    ColumnOrigin OriginOf(const Statement& stmt, int col) const;
    // SQLite's code; SQLITE_ERROR with its message for a table or column that does not exist,
    // kNotAvailable without the entry point. The database may be "" to search them all.
    int TableColumn(const std::string& database, const std::string& table,
                    const std::string& column, TableColumnFacts& out);

    // For reading many rows fast: one column of the current row as SQLite holds it, with the
    // fewest calls the value needs. Its storage class (as ColumnType), an integer or a real in
    // binary, a text's UTF-8 or a blob's bytes without a copy, valid only until the statement
    // steps, resets or is finalized. Without the column-type entry point every value but NULL
    // comes as text.
    struct Value {
        int type = SQLITE_NULL;
        std::int64_t integer = 0;
        double real = 0;
        std::string_view bytes;
    };
    Value ColumnValue(const Statement& stmt, int col) const;

private:
    friend class Statement;
    void Forget(Statement* stmt);
    void Adopt(Statement* stmt);
    int RunSimple(const char* sql);
    // terminator: 1 when a NUL follows sql, 0 otherwise.
    int PrepareBytes(std::string_view sql, int terminator, Statement& out, std::size_t* tailOffset);
    // Failures found before SQLite is called, and a failed open whose handle is gone: what
    // ErrorCode/ErrorMessage give until the next call into SQLite.
    int Fail(int code, std::string message);
    void ClearOwnError() { ownError_ = false; }
    // SQLITE_OK when a parameter of stmt can be bound.
    int CanBind(const Statement& stmt);

    std::string libraryPath_;
    std::shared_ptr<const SqliteApi> api_;  // never null; shared by the process's connections
    std::string loadError_;
    bool loaded_ = false;
    sqlite3* db_ = nullptr;
    std::set<Statement*> live_;  // prepared and not finalized; finalized before close
    bool ownError_ = false;
    int ownErrorCode_ = 0;
    std::string ownErrorMessage_;
};

}  // namespace data
