#include "data/SqliteLibrary.h"

#include <cassert>
#include <charconv>
#include <climits>
#include <utility>

#include "data/DynamicLibrary.h"
#include "data/Platform.h"
#include "data/SqlText.h"

namespace data {
namespace {

constexpr const char* kNoDatabase = "no database is open";

template <class Fn>
void Resolve(const DynamicLibrary& lib, const char* name, Fn& out, std::string& firstMissing) {
    out = reinterpret_cast<Fn>(lib.Symbol(name));
    if (!out && firstMissing.empty()) firstMissing = name;
}

std::string CopyText(const char* text) {
    return text ? std::string(text) : std::string();
}

}  // namespace

Statement::Statement(Statement&& other) noexcept
    : lib_(std::exchange(other.lib_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr)) {
    if (lib_) {
        lib_->Forget(&other);
        lib_->Adopt(this);
    }
}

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

void Statement::Release() {
    if (lib_) {
        if (stmt_) lib_->finalize_(stmt_);
        lib_->Forget(this);
    }
    lib_ = nullptr;
    stmt_ = nullptr;
}

SqliteLibrary::SqliteLibrary(const std::string& programDirectory)
    : libraryPath_(programDirectory + SqliteLibraryFile()) {
    const std::string fileName = SqliteLibraryFile() + 1;  // without its leading separator
    std::string why;
    lib_ = DynamicLibrary::Open(libraryPath_, &why);
    if (!lib_) {
        loadError_ = "无法加载 " + fileName + "：" + libraryPath_;
        if (!why.empty()) loadError_ += "（" + why + "）";
        return;
    }

    std::string missing;
    Resolve(*lib_, "sqlite3_open_v2", openV2_, missing);
    Resolve(*lib_, "sqlite3_close", close_, missing);
    Resolve(*lib_, "sqlite3_finalize", finalize_, missing);
    Resolve(*lib_, "sqlite3_prepare_v2", prepareV2_, missing);
    Resolve(*lib_, "sqlite3_step", step_, missing);
    Resolve(*lib_, "sqlite3_column_text", columnText_, missing);
    Resolve(*lib_, "sqlite3_column_double", columnDouble_, missing);
    Resolve(*lib_, "sqlite3_column_int64", columnInt64_, missing);
    Resolve(*lib_, "sqlite3_column_int", columnInt_, missing);
    Resolve(*lib_, "sqlite3_column_blob", columnBlob_, missing);
    Resolve(*lib_, "sqlite3_column_bytes", columnBytes_, missing);
    Resolve(*lib_, "sqlite3_column_count", columnCount_, missing);
    Resolve(*lib_, "sqlite3_changes", changes_, missing);
    Resolve(*lib_, "sqlite3_libversion", libversion_, missing);
    Resolve(*lib_, "sqlite3_sql", sql_, missing);
    Resolve(*lib_, "sqlite3_interrupt", interrupt_, missing);
    Resolve(*lib_, "sqlite3_exec", exec_, missing);
    Resolve(*lib_, "sqlite3_free", free_, missing);
    Resolve(*lib_, "sqlite3_busy_timeout", busyTimeout_, missing);
    Resolve(*lib_, "sqlite3_errcode", errcode_, missing);
    Resolve(*lib_, "sqlite3_errmsg", errmsg_, missing);
    Resolve(*lib_, "sqlite3_column_decltype", columnDecltype_, missing);
    Resolve(*lib_, "sqlite3_column_name", columnName_, missing);
    Resolve(*lib_, "sqlite3_reset", reset_, missing);
    Resolve(*lib_, "sqlite3_data_count", dataCount_, missing);
    if (!missing.empty()) {
        // The library stays mapped until destruction so that no resolved address dangles; every
        // operation checks loaded_ first.
        loadError_ = fileName + " 缺少函数 " + missing + "：" + libraryPath_;
        return;
    }

    std::string optional;  // a missing optional entry point only disables what it serves
    Resolve(*lib_, "sqlite3_rekey", rekey_, optional);
    Resolve(*lib_, "sqlite3_column_type", columnType_, optional);
    Resolve(*lib_, "sqlite3_get_autocommit", getAutocommit_, optional);
    Resolve(*lib_, "sqlite3_txn_state", txnState_, optional);
    Resolve(*lib_, "sqlite3_stmt_readonly", stmtReadonly_, optional);
    Resolve(*lib_, "sqlite3_progress_handler", progressHandler_, optional);
    Resolve(*lib_, "sqlite3_busy_handler", busyHandler_, optional);
    Resolve(*lib_, "sqlite3_sleep", sleep_, optional);
    Resolve(*lib_, "sqlite3_changes64", changes64_, optional);
    loaded_ = true;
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
    if (db_) return Fail(SQLITE_MISUSE, "a database is already open");
    ClearOwnError();
    // One thread uses a connection (the window's), so the per-call connection mutex is pure
    // cost; without it reading a large result is about a fifth faster.
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    sqlite3* db = nullptr;
    const int rc = openV2_(utf8Path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The handle carries the reason but must be closed all the same; keep the text.
        std::string message = db ? CopyText(errmsg_(db)) : std::string("out of memory");
        if (db) close_(db);
        return Fail(rc, std::move(message));
    }
    db_ = db;
    busyTimeout_(db_, kBusyTimeoutMs);  // a locked database waits briefly, then SQLITE_BUSY
    return SQLITE_OK;
}

int SqliteLibrary::Close() {
    if (!loaded_ || !db_) return SQLITE_OK;
    ClearOwnError();
    for (Statement* stmt : live_) {
        finalize_(stmt->stmt_);
        stmt->lib_ = nullptr;
        stmt->stmt_ = nullptr;
    }
    live_.clear();
    const int rc = close_(db_);
    if (rc == SQLITE_OK) db_ = nullptr;
    return rc;
}

int SqliteLibrary::Vacuum() {
    return RunSimple("VACUUM");
}

int SqliteLibrary::Prepare(std::string_view sql, Statement& out, std::size_t* tailOffset) {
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
    out.Release();
    if (tailOffset) *tailOffset = 0;
    if (!loaded_) return kNotLoaded;
    if (!db_) return Fail(SQLITE_MISUSE, kNoDatabase);
    if (sql.size() >= static_cast<std::size_t>(INT_MAX))
        return Fail(SQLITE_TOOBIG, "SQL text too long");
    ClearOwnError();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc =
        prepareV2_(db_, sql.data(), static_cast<int>(sql.size()) + terminator, &stmt, &tail);
    if (tailOffset) {
        // Never past the text: with the NUL counted, the tail may point at it.
        const std::size_t offset = tail ? static_cast<std::size_t>(tail - sql.data()) : sql.size();
        *tailOffset = offset < sql.size() ? offset : sql.size();
    }
    if (stmt) {
        out.lib_ = this;
        out.stmt_ = stmt;
        Adopt(&out);
    }
    return rc;
}

int SqliteLibrary::Step(Statement& stmt) {
    if (!loaded_) return kNotLoaded;
    if (!stmt) return Fail(SQLITE_MISUSE, "no statement");
    assert(stmt.lib_ == this);
    ClearOwnError();
    return step_(stmt.stmt_);
}

int SqliteLibrary::Reset(Statement& stmt) {
    if (!loaded_) return kNotLoaded;
    if (!stmt) return SQLITE_OK;
    assert(stmt.lib_ == this);
    ClearOwnError();
    return reset_(stmt.stmt_);
}

int SqliteLibrary::Finalize(Statement& stmt) {
    if (!stmt) return SQLITE_OK;
    assert(stmt.lib_ == this);
    ClearOwnError();
    const int rc = finalize_(stmt.stmt_);
    Forget(&stmt);
    stmt.lib_ = nullptr;
    stmt.stmt_ = nullptr;
    return rc;
}

int SqliteLibrary::Exec(const std::string& sql, std::string* errorText) {
    if (errorText) errorText->clear();
    if (!loaded_) {
        if (errorText) *errorText = loadError_;
        return kNotLoaded;
    }
    if (!db_) {
        if (errorText) *errorText = kNoDatabase;
        return Fail(SQLITE_MISUSE, kNoDatabase);
    }
    ClearOwnError();
    char* error = nullptr;
    const int rc = exec_(db_, sql.c_str(), nullptr, nullptr, &error);
    if (error) {
        if (errorText) *errorText = error;
        free_(error);
    } else if (rc != SQLITE_OK && errorText) {
        *errorText = CopyText(errmsg_(db_));
    }
    return rc;
}

int SqliteLibrary::RunSimple(const char* sql) {
    return Exec(sql);
}

std::optional<std::string> SqliteLibrary::ColumnText(const Statement& stmt, int col) const {
    if (!stmt) return std::nullopt;
    // Text first, then its length: the documented order that keeps the pointer valid.
    const auto* text = reinterpret_cast<const char*>(columnText_(stmt.stmt_, col));
    if (!text) return std::nullopt;
    const int bytes = columnBytes_(stmt.stmt_, col);
    return std::string(text, bytes > 0 ? static_cast<std::size_t>(bytes) : 0);
}

double SqliteLibrary::ColumnDouble(const Statement& stmt, int col) const {
    return stmt ? columnDouble_(stmt.stmt_, col) : 0.0;
}

std::int64_t SqliteLibrary::ColumnInt64(const Statement& stmt, int col) const {
    return stmt ? columnInt64_(stmt.stmt_, col) : 0;
}

int SqliteLibrary::ColumnInt(const Statement& stmt, int col) const {
    return stmt ? columnInt_(stmt.stmt_, col) : 0;
}

std::vector<std::uint8_t> SqliteLibrary::ColumnBlob(const Statement& stmt, int col) const {
    if (!stmt) return {};
    const auto* data = static_cast<const std::uint8_t*>(columnBlob_(stmt.stmt_, col));
    const int bytes = columnBytes_(stmt.stmt_, col);
    if (!data || bytes <= 0) return {};
    return std::vector<std::uint8_t>(data, data + bytes);
}

int SqliteLibrary::ColumnBytes(const Statement& stmt, int col) const {
    return stmt ? columnBytes_(stmt.stmt_, col) : 0;
}

int SqliteLibrary::ColumnCount(const Statement& stmt) const {
    return stmt ? columnCount_(stmt.stmt_) : 0;
}

std::string SqliteLibrary::ColumnName(const Statement& stmt, int col) const {
    return stmt ? CopyText(columnName_(stmt.stmt_, col)) : std::string();
}

std::string SqliteLibrary::ColumnDeclType(const Statement& stmt, int col) const {
    return stmt ? CopyText(columnDecltype_(stmt.stmt_, col)) : std::string();
}

int SqliteLibrary::DataCount(const Statement& stmt) const {
    return stmt ? dataCount_(stmt.stmt_) : 0;
}

std::string SqliteLibrary::Sql(const Statement& stmt) const {
    return stmt ? CopyText(sql_(stmt.stmt_)) : std::string();
}

std::int64_t SqliteLibrary::Changes() const {
    if (!loaded_ || !db_) return 0;
    return changes64_ ? changes64_(db_) : changes_(db_);
}

int SqliteLibrary::ErrorCode() const {
    if (!loaded_) return kNotLoaded;
    if (ownError_) return ownErrorCode_;
    return db_ ? errcode_(db_) : SQLITE_OK;
}

std::string SqliteLibrary::ErrorMessage() const {
    if (!loaded_) return loadError_;
    if (ownError_) return ownErrorMessage_;
    return db_ ? CopyText(errmsg_(db_)) : std::string();
}

std::string SqliteLibrary::LibVersion() const {
    return loaded_ ? CopyText(libversion_()) : std::string();
}

int SqliteLibrary::BusyTimeout(int milliseconds) {
    if (!loaded_) return kNotLoaded;
    if (!db_) return Fail(SQLITE_MISUSE, kNoDatabase);
    ClearOwnError();
    return busyTimeout_(db_, milliseconds);
}

void SqliteLibrary::Interrupt() {
    if (loaded_ && db_) interrupt_(db_);
}

int SqliteLibrary::Rekey(const void* key, int length) {
    if (!loaded_) return kNotLoaded;
    if (!rekey_) return Fail(kNotAvailable, "this SQLite library has no encryption support");
    if (!db_) return Fail(SQLITE_MISUSE, kNoDatabase);
    ClearOwnError();
    return rekey_(db_, key, length);
}

bool SqliteLibrary::TableExists(const std::string& tableName) {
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

int SqliteLibrary::ColumnType(const Statement& stmt, int col) const {
    if (!stmt) return SQLITE_NULL;
    if (columnType_) return columnType_(stmt.stmt_, col);
    return columnText_(stmt.stmt_, col) ? SQLITE_TEXT : SQLITE_NULL;
}

bool SqliteLibrary::InTransaction() const {
    return loaded_ && db_ && getAutocommit_ && getAutocommit_(db_) == 0;
}

bool SqliteLibrary::HasPendingWrites() const {
    if (!loaded_ || !db_) return false;
    if (txnState_) return txnState_(db_, nullptr) == SQLITE_TXN_WRITE;
    return InTransaction();
}

bool SqliteLibrary::StatementReadOnly(const Statement& stmt) const {
    return stmt && stmtReadonly_ && stmtReadonly_(stmt.stmt_) != 0;
}

void SqliteLibrary::SetProgressHandler(int instructions, ProgressFn progress, void* context) {
    if (loaded_ && db_ && progressHandler_) progressHandler_(db_, instructions, progress, context);
}

bool SqliteLibrary::SetBusyHandler(BusyFn busy, void* context) {
    if (!loaded_ || !db_ || !HasBusyHandler()) return false;
    return busyHandler_(db_, busy, context) == SQLITE_OK;
}

int SqliteLibrary::Sleep(int milliseconds) const {
    return loaded_ && sleep_ ? sleep_(milliseconds) : 0;
}

std::string_view SqliteLibrary::ColumnView(const Statement& stmt, int col, int* type,
                                           NumberScratch& scratch) const {
    if (!stmt) {
        *type = SQLITE_NULL;
        return {};
    }
    // Each column call takes the connection's mutex, so make as few as the value allows.
    if (!columnType_) {
        const auto* text = reinterpret_cast<const char*>(columnText_(stmt.stmt_, col));
        *type = text ? SQLITE_TEXT : SQLITE_NULL;
        if (!text) return {};
        return std::string_view(text, static_cast<std::size_t>(columnBytes_(stmt.stmt_, col)));
    }
    *type = columnType_(stmt.stmt_, col);
    switch (*type) {
        case SQLITE_NULL:
            return {};
        case SQLITE_BLOB: {
            // As a blob, not as text: in a UTF-16 database the text form would be converted bytes.
            const auto* bytes = static_cast<const char*>(columnBlob_(stmt.stmt_, col));
            const int size = columnBytes_(stmt.stmt_, col);
            return bytes ? std::string_view(bytes, static_cast<std::size_t>(size))
                         : std::string_view();
        }
        case SQLITE_TEXT: {
            // Text first, then its length: the documented order that keeps the pointer valid.
            const auto* text = reinterpret_cast<const char*>(columnText_(stmt.stmt_, col));
            if (!text) {  // out of memory while converting; ColumnText gives nullopt then too
                *type = SQLITE_NULL;
                return {};
            }
            return std::string_view(text, static_cast<std::size_t>(columnBytes_(stmt.stmt_, col)));
        }
        case SQLITE_INTEGER: {
            // The same decimal text SQLite would give, without making SQLite convert the value in
            // place (an allocation and a printf per cell).
            const auto result = std::to_chars(scratch.data(), scratch.data() + scratch.size(),
                                              columnInt64_(stmt.stmt_, col));
            return std::string_view(scratch.data(),
                                    static_cast<std::size_t>(result.ptr - scratch.data()));
        }
        default: {
            // A number's text never holds a NUL, so its length needs no further call.
            const auto* text = reinterpret_cast<const char*>(columnText_(stmt.stmt_, col));
            if (!text) {
                *type = SQLITE_NULL;
                return {};
            }
            return std::string_view(text);
        }
    }
}

}  // namespace data
