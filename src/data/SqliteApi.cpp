/*
 * Loads a SQLite shared library and fills a table of function pointers from it, with one cached
 * table per library path. For holds a process-wide mutex and map. A hit returns the cached table;
 * a miss calls Load and caches the result only when it fully loaded. Load opens the library and
 * resolves every required entry point, keeping the first missing name. Only then does it resolve
 * the optional ones, whose absence leaves just their pointers null.
 */
#include "data/SqliteApi.h"

#include <atomic>
#include <map>
#include <mutex>

#include "data/DynamicLibrary.h"

namespace data {
namespace {

// Counts every Load call from any thread, failed ones included; cache hits in For do not count.
std::atomic<int> loadAttempts{0};

// Casts the symbol's address to the entry point's pointer type. A null address records the name
// only when none was missing before, so firstMissing holds the first missing name in call order.
template <class Fn>
void Resolve(const DynamicLibrary& lib, const char* name, Fn& out, std::string& firstMissing) {
    out = reinterpret_cast<Fn>(lib.Symbol(name));
    if (!out && firstMissing.empty()) firstMissing = name;
}

}  // namespace

std::string TechnicalText(const LoadFailure& failure) {
    switch (failure.fault) {
        case LoadFault::kNone:
            return {};
        case LoadFault::kCannotLoad:
            // An empty system reason drops the parentheses, so the text never ends in ().
            return "cannot load " + failure.libraryPath +
                   (failure.reason.empty() ? "" : " (" + failure.reason + ")");
        case LoadFault::kMissingEntryPoint:
            return failure.libraryPath + " has no entry point " + failure.entryPoint;
    }
    return {};
}

std::shared_ptr<const SqliteApi> SqliteApi::For(const std::string& utf8Path) {
    // Loading happens under the lock: two threads asking for a new path at once load it once.
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const SqliteApi>> loaded;
    const std::lock_guard<std::mutex> lock(mutex);
    // Only loaded tables are stored, so a failed path loads again on each call, and each retry
    // adds to LoadAttempts.
    if (const auto found = loaded.find(utf8Path); found != loaded.end()) return found->second;
    std::shared_ptr<const SqliteApi> api = Load(utf8Path);
    if (api->Loaded()) loaded.emplace(utf8Path, api);
    return api;
}

int SqliteApi::LoadAttempts() {
    return loadAttempts.load();
}

SqliteApi::~SqliteApi() = default;

std::shared_ptr<SqliteApi> SqliteApi::Load(const std::string& utf8Path) {
    // Built with new rather than make_shared because the constructor is private.
    std::shared_ptr<SqliteApi> api(new SqliteApi());
    LoadFailure& failure = api->failure;
    failure.libraryPath = utf8Path;
    ++loadAttempts;
    api->lib_ = DynamicLibrary::Open(utf8Path, &failure.reason);
    if (!api->lib_) {
        failure.fault = LoadFault::kCannotLoad;
        return api;
    }
    // Cleared after a successful open, so reason stays empty unless the fault is kCannotLoad.
    failure.reason.clear();

    const DynamicLibrary& lib = *api->lib_;
    std::string& missing = failure.entryPoint;
    // Every required name is tried even after one is missing, and only the first missing name is
    // kept.
    Resolve(lib, "sqlite3_open_v2", api->openV2, missing);
    Resolve(lib, "sqlite3_close", api->close, missing);
    Resolve(lib, "sqlite3_finalize", api->finalize, missing);
    Resolve(lib, "sqlite3_prepare_v2", api->prepareV2, missing);
    Resolve(lib, "sqlite3_step", api->step, missing);
    Resolve(lib, "sqlite3_column_text", api->columnText, missing);
    Resolve(lib, "sqlite3_column_double", api->columnDouble, missing);
    Resolve(lib, "sqlite3_column_int64", api->columnInt64, missing);
    Resolve(lib, "sqlite3_column_int", api->columnInt, missing);
    Resolve(lib, "sqlite3_column_blob", api->columnBlob, missing);
    Resolve(lib, "sqlite3_column_bytes", api->columnBytes, missing);
    Resolve(lib, "sqlite3_column_count", api->columnCount, missing);
    Resolve(lib, "sqlite3_changes", api->changes, missing);
    Resolve(lib, "sqlite3_libversion", api->libversion, missing);
    Resolve(lib, "sqlite3_sql", api->sql, missing);
    Resolve(lib, "sqlite3_interrupt", api->interrupt, missing);
    Resolve(lib, "sqlite3_exec", api->exec, missing);
    Resolve(lib, "sqlite3_free", api->free, missing);
    Resolve(lib, "sqlite3_busy_timeout", api->busyTimeout, missing);
    Resolve(lib, "sqlite3_errcode", api->errcode, missing);
    Resolve(lib, "sqlite3_errmsg", api->errmsg, missing);
    Resolve(lib, "sqlite3_column_decltype", api->columnDecltype, missing);
    Resolve(lib, "sqlite3_column_name", api->columnName, missing);
    Resolve(lib, "sqlite3_reset", api->reset, missing);
    Resolve(lib, "sqlite3_data_count", api->dataCount, missing);
    Resolve(lib, "sqlite3_bind_int64", api->bindInt64, missing);
    Resolve(lib, "sqlite3_bind_double", api->bindDouble, missing);
    Resolve(lib, "sqlite3_bind_text", api->bindText, missing);
    Resolve(lib, "sqlite3_bind_blob", api->bindBlob, missing);
    Resolve(lib, "sqlite3_bind_null", api->bindNull, missing);
    Resolve(lib, "sqlite3_clear_bindings", api->clearBindings, missing);
    // The table is returned unloaded, so For does not cache it and the library goes with the
    // caller's last reference.
    if (!missing.empty()) {
        failure.fault = LoadFault::kMissingEntryPoint;
        return api;
    }

    std::string optional;  // a missing optional entry point only disables what it serves
    Resolve(lib, "sqlite3_rekey", api->rekey, optional);
    Resolve(lib, "sqlite3_column_type", api->columnType, optional);
    Resolve(lib, "sqlite3_get_autocommit", api->getAutocommit, optional);
    Resolve(lib, "sqlite3_txn_state", api->txnState, optional);
    Resolve(lib, "sqlite3_stmt_readonly", api->stmtReadonly, optional);
    Resolve(lib, "sqlite3_progress_handler", api->progressHandler, optional);
    Resolve(lib, "sqlite3_busy_handler", api->busyHandler, optional);
    Resolve(lib, "sqlite3_sleep", api->sleep, optional);
    Resolve(lib, "sqlite3_changes64", api->changes64, optional);
    Resolve(lib, "sqlite3_complete", api->complete, optional);
    Resolve(lib, "sqlite3_column_value", api->columnValue, optional);
    Resolve(lib, "sqlite3_value_type", api->valueType, optional);
    Resolve(lib, "sqlite3_value_int64", api->valueInt64, optional);
    Resolve(lib, "sqlite3_value_double", api->valueDouble, optional);
    Resolve(lib, "sqlite3_value_text", api->valueText, optional);
    Resolve(lib, "sqlite3_value_blob", api->valueBlob, optional);
    Resolve(lib, "sqlite3_value_bytes", api->valueBytes, optional);
    // Used together or not at all, so a reader checks one of them.
    if (!api->valueType || !api->valueInt64 || !api->valueDouble || !api->valueText ||
        !api->valueBlob || !api->valueBytes)
        api->columnValue = nullptr;
    // Each of these stands alone, and one that is missing leaves only its own pointer null.
    Resolve(lib, "sqlite3_column_database_name", api->columnDatabaseName, optional);
    Resolve(lib, "sqlite3_column_table_name", api->columnTableName, optional);
    Resolve(lib, "sqlite3_column_origin_name", api->columnOriginName, optional);
    Resolve(lib, "sqlite3_table_column_metadata", api->tableColumnMetadata, optional);
    // The fault is still kNone, so Loaded() holds and For caches the table.
    return api;
}

}  // namespace data
