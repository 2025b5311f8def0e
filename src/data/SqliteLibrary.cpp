/*
 * Wraps one SQLite connection whose entry points come from a shared library table (api_) that may
 * have failed to load, so each operation checks loaded_ and db_ before forwarding to api_.
 * Statements are tied to their connection through live_: PrepareBytes adopts them, moves
 * re-register the new address, and Release or Finalize forget them, so Close can finalize any
 * still alive before it closes the handle. Failures found before SQLite is reached are recorded by
 * Fail and reported by ErrorCode and ErrorMessage until the next call into SQLite clears them.
 * Optional entry points are tested for null before use, with a fallback where one exists.
 */
#include "data/SqliteLibrary.h"

#include <cassert>
#include <climits>
#include <utility>

#include "data/Platform.h"
#include "data/SqlText.h"
#include "data/SqliteApi.h"

namespace data {
namespace {

constexpr const char* kNoDatabase = "no database is open";

// Turns a possibly null C string from SQLite into an owned string; null gives "", so callers need
// not tell missing from empty.
std::string CopyText(const char* text) {
    return text ? std::string(text) : std::string();
}

}  // namespace

// live_ stores addresses and Close dereferences each one, so the registration must move from other
// to this; otherwise Close would reach the moved-from object instead of the live one.
Statement::Statement(Statement&& other) noexcept
    : lib_(std::exchange(other.lib_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr)) {
    if (lib_) {
        lib_->Forget(&other);
        lib_->Adopt(this);
    }
}

// Release first finalizes whatever this held. The self check stops Release from finalizing the
// very statement being moved.
Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        Release();
        lib_ = std::exchange(other.lib_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
        if (lib_) {
            lib_->Forget(&other);
            lib_->Adopt(this);
        }
    }
    return *this;
}

Statement::~Statement() {
    Release();
}

// Finalizes only while still tied to a connection. After Close or the connection's destruction
// lib_ is null, so the handle is never finalized twice.
void Statement::Release() {
    if (lib_) {
        if (stmt_) lib_->api_->finalize(stmt_);
        lib_->Forget(this);
    }
    lib_ = nullptr;
    stmt_ = nullptr;
}

// Members initialize in header order (libraryPath_, api_, loadError_, loaded_), which this list
// relies on: api_ is built from libraryPath_, and the last two read api_.
SqliteLibrary::SqliteLibrary(const std::string& programDirectory)
    : libraryPath_(programDirectory + SqliteLibraryFile()),
      api_(SqliteApi::For(libraryPath_)),
      loadError_(TechnicalText(api_->failure)),
      loaded_(api_->Loaded()) {}

const LoadFailure& SqliteLibrary::WhyNotLoaded() const {
    return api_->failure;
}

SqliteLibrary::~SqliteLibrary() {
    Close();
    // Statements of a connection whose close failed still point here; cut them loose.
    for (Statement* stmt : live_) {
        stmt->lib_ = nullptr;
        stmt->stmt_ = nullptr;
    }
    live_.clear();
}

// Returns the code it records, so callers can write return Fail(...); the record lasts until
// ClearOwnError.
int SqliteLibrary::Fail(int code, std::string message) {
    ownError_ = true;
    ownErrorCode_ = code;
    ownErrorMessage_ = std::move(message);
    return code;
}

void SqliteLibrary::Forget(Statement* stmt) {
    live_.erase(stmt);
}

void SqliteLibrary::Adopt(Statement* stmt) {
    live_.insert(stmt);
}

int SqliteLibrary::Open(const std::string& utf8Path, bool create) {
    if (!loaded_) return kNotLoaded;
    assert(!db_ && "Open while a database is open");
    // With asserts compiled out, a second Open is refused rather than overwriting db_.
    if (db_) return Fail(SQLITE_MISUSE, "a database is already open");
    ClearOwnError();
    // One thread uses a connection (the window's), so the per-call connection mutex is pure
    // cost; without it reading a large result is about a fifth faster.
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    sqlite3* db = nullptr;
    const int rc = api_->openV2(utf8Path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The handle carries the reason but must be closed all the same; keep the text.
        std::string message = db ? CopyText(api_->errmsg(db)) : std::string("out of memory");
        if (db) api_->close(db);
        return Fail(rc, std::move(message));
    }
    db_ = db;
    api_->busyTimeout(db_, kBusyTimeoutMs);  // a locked database waits briefly, then SQLITE_BUSY
    return SQLITE_OK;
}

// Without a library or a handle there is nothing to close, and the result is success.
int SqliteLibrary::Close() {
    if (!loaded_ || !db_) return SQLITE_OK;
    ClearOwnError();
    // Live statements are finalized first, because sqlite3_close refuses with SQLITE_BUSY while
    // any remain. Their lib_ is nulled so their later Release does nothing.
    for (Statement* stmt : live_) {
        api_->finalize(stmt->stmt_);
        stmt->lib_ = nullptr;
        stmt->stmt_ = nullptr;
    }
    live_.clear();
    const int rc = api_->close(db_);
    // On failure db_ is kept, so the handle can be closed again and ErrorCode still reads from it.
    if (rc == SQLITE_OK) db_ = nullptr;
    return rc;
}

int SqliteLibrary::Vacuum() {
    return RunSimple("VACUUM");
}

int SqliteLibrary::Prepare(std::string_view sql, Statement& out, std::size_t* tailOffset) {
    // terminator 0: SQLite sees exactly sql.size() bytes and copies them.
    return PrepareBytes(sql, 0, out, tailOffset);
}

int SqliteLibrary::PrepareTerminated(std::string_view sql, Statement& out,
                                     std::size_t* tailOffset) {
    assert(sql.data()[sql.size()] == '\0');
    // The closing NUL counted in: SQLite's sign that it may parse the caller's bytes in place.
    return PrepareBytes(sql, 1, out, tailOffset);
}

int SqliteLibrary::PrepareBytes(std::string_view sql, int terminator, Statement& out,
                                std::size_t* tailOffset) {
    // A statement already held in out is finalized before out is reused.
    out.Release();
    // Zeroed first so every early return leaves a defined offset.
    if (tailOffset) *tailOffset = 0;
    if (!loaded_) return kNotLoaded;
    if (!db_) return Fail(SQLITE_MISUSE, kNoDatabase);
    // The byte count plus the terminator must fit in an int: INT_MAX-1 bytes with terminator 1
    // gives exactly INT_MAX.
    if (sql.size() >= static_cast<std::size_t>(INT_MAX))
        return Fail(SQLITE_TOOBIG, "SQL text too long");
    ClearOwnError();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc =
        api_->prepareV2(db_, sql.data(), static_cast<int>(sql.size()) + terminator, &stmt, &tail);
    // Example: for "select 1; select 2" (18 bytes) the tail points at index 9, so the offset is 9.
    // When a single statement is prepared with its NUL counted, the tail points at index 18 and
    // the offset is capped at 18.
    if (tailOffset) {
        // Never past the text: with the NUL counted, the tail may point at it.
        const std::size_t offset = tail ? static_cast<std::size_t>(tail - sql.data()) : sql.size();
        *tailOffset = offset < sql.size() ? offset : sql.size();
    }
    // A blank or comment-only text, and a failed prepare, yield no statement, so out stays empty.
    if (stmt) {
        out.lib_ = this;
        out.stmt_ = stmt;
        Adopt(&out);
    }
    return rc;
}

int SqliteLibrary::Step(Statement& stmt) {
    if (!loaded_) return kNotLoaded;
    // An empty statement is recorded as misuse here rather than handed to SQLite as null.
    if (!stmt) return Fail(SQLITE_MISUSE, "no statement");
    assert(stmt.lib_ == this);
    ClearOwnError();
    return api_->step(stmt.stmt_);
}

int SqliteLibrary::Reset(Statement& stmt) {
    if (!loaded_) return kNotLoaded;
    // Resetting an empty statement counts as success.
    if (!stmt) return SQLITE_OK;
    assert(stmt.lib_ == this);
    ClearOwnError();
    return api_->reset(stmt.stmt_);
}

int SqliteLibrary::Finalize(Statement& stmt) {
    // Unlike Step, this needs no loaded_ check: a non-empty Statement can only come from
    // PrepareBytes on a loaded library.
    if (!stmt) return SQLITE_OK;
    assert(stmt.lib_ == this);
    ClearOwnError();
    const int rc = api_->finalize(stmt.stmt_);
    // Forgotten and cleared, so the later destructor's Release finds lib_ null and does nothing.
    Forget(&stmt);
    stmt.lib_ = nullptr;
    stmt.stmt_ = nullptr;
    return rc;
}

int SqliteLibrary::Exec(const std::string& sql, std::string* errorText) {
    // Cleared first so a success leaves no stale text.
    if (errorText) errorText->clear();
    if (!loaded_) {
        // No own error is recorded here; ErrorCode and ErrorMessage report the load failure
        // anyway.
        if (errorText) *errorText = loadError_;
        return kNotLoaded;
    }
    if (!db_) {
        if (errorText) *errorText = kNoDatabase;
        return Fail(SQLITE_MISUSE, kNoDatabase);
    }
    ClearOwnError();
    char* error = nullptr;
    const int rc = api_->exec(db_, sql.c_str(), nullptr, nullptr, &error);
    // SQLite allocates this message, so it is copied and then freed with SQLite's own free.
    // Without it, a failure falls back to the connection's message.
    if (error) {
        if (errorText) *errorText = error;
        api_->free(error);
    } else if (rc != SQLITE_OK && errorText) {
        *errorText = CopyText(api_->errmsg(db_));
    }
    return rc;
}

int SqliteLibrary::RunSimple(const char* sql) {
    // Passes no errorText; the caller reads ErrorMessage() instead.
    return Exec(sql);
}

std::optional<std::string> SqliteLibrary::ColumnText(const Statement& stmt, int col) const {
    if (!stmt) return std::nullopt;
    // Text first, then its length: the documented order that keeps the pointer valid.
    const auto* text = reinterpret_cast<const char*>(api_->columnText(stmt.stmt_, col));
    // Null here means SQL NULL, so it stays apart from an empty text, which has a non-null
    // pointer.
    if (!text) return std::nullopt;
    const int bytes = api_->columnBytes(stmt.stmt_, col);
    // A count that is not positive yields "" rather than a negative length.
    return std::string(text, bytes > 0 ? static_cast<std::size_t>(bytes) : 0);
}

double SqliteLibrary::ColumnDouble(const Statement& stmt, int col) const {
    return stmt ? api_->columnDouble(stmt.stmt_, col) : 0.0;
}

std::int64_t SqliteLibrary::ColumnInt64(const Statement& stmt, int col) const {
    return stmt ? api_->columnInt64(stmt.stmt_, col) : 0;
}

int SqliteLibrary::ColumnInt(const Statement& stmt, int col) const {
    return stmt ? api_->columnInt(stmt.stmt_, col) : 0;
}

std::vector<std::uint8_t> SqliteLibrary::ColumnBlob(const Statement& stmt, int col) const {
    if (!stmt) return {};
    const auto* data = static_cast<const std::uint8_t*>(api_->columnBlob(stmt.stmt_, col));
    const int bytes = api_->columnBytes(stmt.stmt_, col);
    // A NULL and a zero-length blob both give an empty vector.
    if (!data || bytes <= 0) return {};
    return std::vector<std::uint8_t>(data, data + bytes);
}

int SqliteLibrary::ColumnBytes(const Statement& stmt, int col) const {
    return stmt ? api_->columnBytes(stmt.stmt_, col) : 0;
}

int SqliteLibrary::ColumnCount(const Statement& stmt) const {
    return stmt ? api_->columnCount(stmt.stmt_) : 0;
}

std::string SqliteLibrary::ColumnName(const Statement& stmt, int col) const {
    return stmt ? CopyText(api_->columnName(stmt.stmt_, col)) : std::string();
}

std::string SqliteLibrary::ColumnDeclType(const Statement& stmt, int col) const {
    return stmt ? CopyText(api_->columnDecltype(stmt.stmt_, col)) : std::string();
}

int SqliteLibrary::DataCount(const Statement& stmt) const {
    return stmt ? api_->dataCount(stmt.stmt_) : 0;
}

std::string SqliteLibrary::Sql(const Statement& stmt) const {
    return stmt ? CopyText(api_->sql(stmt.stmt_)) : std::string();
}

std::int64_t SqliteLibrary::Changes() const {
    if (!loaded_ || !db_) return 0;
    // The 64-bit count is preferred; sqlite3_changes is the fallback.
    return api_->changes64 ? api_->changes64(db_) : api_->changes(db_);
}

int SqliteLibrary::ErrorCode() const {
    if (!loaded_) return kNotLoaded;
    // Precedence: load failure, then this wrapper's own error, then the connection's. With no
    // connection the answer is SQLITE_OK.
    if (ownError_) return ownErrorCode_;
    return db_ ? api_->errcode(db_) : SQLITE_OK;
}

std::string SqliteLibrary::ErrorMessage() const {
    if (!loaded_) return loadError_;
    if (ownError_) return ownErrorMessage_;
    return db_ ? CopyText(api_->errmsg(db_)) : std::string();
}

std::string SqliteLibrary::LibVersion() const {
    return loaded_ ? CopyText(api_->libversion()) : std::string();
}

int SqliteLibrary::BusyTimeout(int milliseconds) {
    if (!loaded_) return kNotLoaded;
    if (!db_) return Fail(SQLITE_MISUSE, kNoDatabase);
    ClearOwnError();
    return api_->busyTimeout(db_, milliseconds);
}

void SqliteLibrary::Interrupt() {
    if (loaded_ && db_) api_->interrupt(db_);
}

int SqliteLibrary::Rekey(const void* key, int length) {
    if (!loaded_) return kNotLoaded;
    // The entry point is tested before db_, so a library without encryption reports kNotAvailable
    // even when no database is open.
    if (!api_->rekey) return Fail(kNotAvailable, "this SQLite library has no encryption support");
    if (!db_) return Fail(SQLITE_MISUSE, kNoDatabase);
    ClearOwnError();
    return api_->rekey(db_, key, length);
}

bool SqliteLibrary::TableExists(const std::string& tableName) {
    // The name is quoted into the text as a literal. Any prepare failure, including no open
    // database, reads as "absent", and stmt is finalized when it leaves scope.
    const std::string probe =
        "select 1 from sqlite_master where type='table' and tbl_name=" + QuoteLiteral(tableName);
    Statement stmt;
    if (Prepare(probe, stmt) != SQLITE_OK) return false;
    return Step(stmt) == SQLITE_ROW;
}

int SqliteLibrary::Begin() {
    return RunSimple("BEGIN");
}

int SqliteLibrary::Commit() {
    return RunSimple("COMMIT");
}

int SqliteLibrary::Rollback() {
    return RunSimple("ROLLBACK");
}

bool SqliteLibrary::HasColumnType() const {
    return api_->columnType != nullptr;
}

bool SqliteLibrary::HasChanges64() const {
    return api_->changes64 != nullptr;
}

bool SqliteLibrary::HasAutocommit() const {
    return api_->getAutocommit != nullptr;
}

bool SqliteLibrary::HasBusyHandler() const {
    return api_->busyHandler != nullptr && api_->sleep != nullptr;
}

int SqliteLibrary::ColumnType(const Statement& stmt, int col) const {
    if (!stmt) return SQLITE_NULL;
    if (api_->columnType) return api_->columnType(stmt.stmt_, col);
    // Without the entry point, any value with a text form counts as text, numbers and blobs
    // included.
    return api_->columnText(stmt.stmt_, col) ? SQLITE_TEXT : SQLITE_NULL;
}

bool SqliteLibrary::InTransaction() const {
    // getAutocommit returns 0 inside an explicit transaction. When the entry point is missing the
    // answer is false.
    return loaded_ && db_ && api_->getAutocommit && api_->getAutocommit(db_) == 0;
}

bool SqliteLibrary::HasPendingWrites() const {
    if (!loaded_ || !db_) return false;
    // txnState tells a write transaction from a read one. Without it, any open transaction is
    // treated as having written.
    if (api_->txnState) return api_->txnState(db_, nullptr) == SQLITE_TXN_WRITE;
    return InTransaction();
}

bool SqliteLibrary::StatementReadOnly(const Statement& stmt) const {
    return stmt && api_->stmtReadonly && api_->stmtReadonly(stmt.stmt_) != 0;
}

void SqliteLibrary::SetProgressHandler(int instructions, ProgressFn progress, void* context) {
    // Silently does nothing when the library lacks the entry point or no database is open.
    if (loaded_ && db_ && api_->progressHandler)
        api_->progressHandler(db_, instructions, progress, context);
}

bool SqliteLibrary::SetBusyHandler(BusyFn busy, void* context) {
    if (!loaded_ || !db_ || !HasBusyHandler()) return false;
    return api_->busyHandler(db_, busy, context) == SQLITE_OK;
}

int SqliteLibrary::Sleep(int milliseconds) const {
    return loaded_ && api_->sleep ? api_->sleep(milliseconds) : 0;
}

bool SqliteLibrary::HasComplete() const {
    return loaded_ && api_->complete != nullptr;
}

bool SqliteLibrary::IsComplete(const char* sql) const {
    // When HasComplete is false, the short circuit answers true before the null entry point could
    // be called.
    return !HasComplete() || api_->complete(sql) != 0;
}

bool SqliteLibrary::HasColumnMetadata() const {
    return loaded_ && api_->columnDatabaseName && api_->columnTableName && api_->columnOriginName &&
           api_->tableColumnMetadata;
}

ColumnOrigin SqliteLibrary::OriginOf(const Statement& stmt, int col) const {
    // With an empty statement or no metadata support, all three names come back empty.
    if (!stmt || !HasColumnMetadata()) return {};
    return {CopyText(api_->columnDatabaseName(stmt.stmt_, col)),
            CopyText(api_->columnTableName(stmt.stmt_, col)),
            CopyText(api_->columnOriginName(stmt.stmt_, col))};
}

int SqliteLibrary::TableColumn(const std::string& database, const std::string& table,
                               const std::string& column, TableColumnFacts& out) {
    // Cleared first so every failure path leaves default facts.
    out = {};
    if (!loaded_) return kNotLoaded;
    if (!HasColumnMetadata())
        return Fail(kNotAvailable, "this SQLite library has no column metadata");
    if (!db_) return Fail(SQLITE_MISUSE, kNoDatabase);
    ClearOwnError();
    const char* type = nullptr;
    const char* collation = nullptr;
    int notNull = 0, primaryKey = 0, autoIncrement = 0;
    // An empty database name is passed as null, which SQLite takes as "search every attached
    // database".
    const int rc = api_->tableColumnMetadata(db_, database.empty() ? nullptr : database.c_str(),
                                             table.c_str(), column.c_str(), &type, &collation,
                                             &notNull, &primaryKey, &autoIncrement);
    if (rc != SQLITE_OK) return rc;
    // The type and collation pointers belong to SQLite, so they are copied into owned strings.
    out = {CopyText(type), CopyText(collation), notNull != 0, primaryKey != 0, autoIncrement != 0};
    return rc;
}

}  // namespace data
