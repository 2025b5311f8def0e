#pragma once
// The entry points of one SQLite shared library, loaded once per process for each library path
// and shared by every connection on it. Only the connection object calls through this table.
#include <sqlite3.h>

#include <memory>
#include <string>

namespace data {

class DynamicLibrary;

// Why a library cannot serve. The facts only: the model words them for the user.
enum class LoadFault {
    kNone,               // loaded, with every required entry point
    kCannotLoad,         // the file could not be loaded (missing, not a library, wrong machine)
    kMissingEntryPoint,  // loaded, but a required entry point is missing
};

struct LoadFailure {
    LoadFault fault = LoadFault::kNone;
    std::string libraryPath;
    std::string entryPoint;  // kMissingEntryPoint: the first required one the library lacks
    std::string reason;      // kCannotLoad: the system's reason, empty when it gave none
};

// One line for logs and tests, in the engine's language: "cannot load <path> (<reason>)" or
// "<path> has no entry point <name>"; empty when nothing failed. Not for the user.
std::string TechnicalText(const LoadFailure& failure);

class SqliteApi {
public:
    // The table of the library at utf8Path. The first call for a path loads it; later calls,
    // from any thread, share that table, which stays loaded until the process ends and the last
    // holder lets go. A library that cannot serve is not kept, so a later call tries again.
    static std::shared_ptr<const SqliteApi> For(const std::string& utf8Path);
    // How many times this process has tried to load a library for a table.
    static int LoadAttempts();

    ~SqliteApi();
    SqliteApi(const SqliteApi&) = delete;
    SqliteApi& operator=(const SqliteApi&) = delete;

    bool Loaded() const { return failure.fault == LoadFault::kNone; }

    LoadFailure failure;

    // Required entry points: all set when Loaded().
    decltype(&sqlite3_open_v2) openV2 = nullptr;
    decltype(&sqlite3_close) close = nullptr;
    decltype(&sqlite3_finalize) finalize = nullptr;
    decltype(&sqlite3_prepare_v2) prepareV2 = nullptr;
    decltype(&sqlite3_step) step = nullptr;
    decltype(&sqlite3_column_text) columnText = nullptr;
    decltype(&sqlite3_column_double) columnDouble = nullptr;
    decltype(&sqlite3_column_int64) columnInt64 = nullptr;
    decltype(&sqlite3_column_int) columnInt = nullptr;
    decltype(&sqlite3_column_blob) columnBlob = nullptr;
    decltype(&sqlite3_column_bytes) columnBytes = nullptr;
    decltype(&sqlite3_column_count) columnCount = nullptr;
    decltype(&sqlite3_changes) changes = nullptr;
    decltype(&sqlite3_libversion) libversion = nullptr;
    decltype(&sqlite3_sql) sql = nullptr;
    decltype(&sqlite3_interrupt) interrupt = nullptr;
    decltype(&sqlite3_exec) exec = nullptr;
    decltype(&sqlite3_free) free = nullptr;
    decltype(&sqlite3_busy_timeout) busyTimeout = nullptr;
    decltype(&sqlite3_errcode) errcode = nullptr;
    decltype(&sqlite3_errmsg) errmsg = nullptr;
    decltype(&sqlite3_column_decltype) columnDecltype = nullptr;
    decltype(&sqlite3_column_name) columnName = nullptr;
    decltype(&sqlite3_reset) reset = nullptr;
    decltype(&sqlite3_data_count) dataCount = nullptr;
    decltype(&sqlite3_bind_int64) bindInt64 = nullptr;
    decltype(&sqlite3_bind_double) bindDouble = nullptr;
    decltype(&sqlite3_bind_text) bindText = nullptr;
    decltype(&sqlite3_bind_blob) bindBlob = nullptr;
    decltype(&sqlite3_bind_null) bindNull = nullptr;
    decltype(&sqlite3_clear_bindings) clearBindings = nullptr;
    // Only in builds with encryption support.
    int (*rekey)(sqlite3*, const void*, int) = nullptr;
    // Optional: resolved only when every required one is there; each missing one disables what
    // it serves.
    decltype(&sqlite3_column_type) columnType = nullptr;
    decltype(&sqlite3_get_autocommit) getAutocommit = nullptr;
    decltype(&sqlite3_txn_state) txnState = nullptr;
    decltype(&sqlite3_stmt_readonly) stmtReadonly = nullptr;
    decltype(&sqlite3_progress_handler) progressHandler = nullptr;
    decltype(&sqlite3_busy_handler) busyHandler = nullptr;
    decltype(&sqlite3_sleep) sleep = nullptr;
    decltype(&sqlite3_changes64) changes64 = nullptr;
    decltype(&sqlite3_complete) complete = nullptr;
    // Reading a row's values through the column's value object: one call a cell takes the
    // statement's lock, the rest read the value. columnValue is set only when all of them are.
    decltype(&sqlite3_column_value) columnValue = nullptr;
    decltype(&sqlite3_value_type) valueType = nullptr;
    decltype(&sqlite3_value_int64) valueInt64 = nullptr;
    decltype(&sqlite3_value_double) valueDouble = nullptr;
    decltype(&sqlite3_value_text) valueText = nullptr;
    decltype(&sqlite3_value_blob) valueBlob = nullptr;
    decltype(&sqlite3_value_bytes) valueBytes = nullptr;
    // Only in libraries built with SQLITE_ENABLE_COLUMN_METADATA.
    decltype(&sqlite3_column_database_name) columnDatabaseName = nullptr;
    decltype(&sqlite3_column_table_name) columnTableName = nullptr;
    decltype(&sqlite3_column_origin_name) columnOriginName = nullptr;
    decltype(&sqlite3_table_column_metadata) tableColumnMetadata = nullptr;

private:
    SqliteApi() = default;
    static std::shared_ptr<SqliteApi> Load(const std::string& utf8Path);

    // Mapped for as long as the table lives, so that no resolved address dangles.
    std::unique_ptr<DynamicLibrary> lib_;
};

}  // namespace data
