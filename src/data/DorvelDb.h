#pragma once
// What the stores of Dorvel.db share. They work on one connection (the ConfigStore's), on the
// window's thread, so a write never waits long for a file that another connection holds locked;
// and since Dorvel.db is an ordinary database the user may open and change, each store checks
// that a table of its name is its own before it writes, and leaves any other object alone.
#include <functional>
#include <span>
#include <string>

#include "base/Error.h"

namespace data {

class SqliteLibrary;

// The error code of a store whose Dorvel.db holds an object of the store's table name that is
// not the store's table (other columns, or a view or an index of that name). Outside SQLite's
// codes.
inline constexpr int kForeignConfigTable = -2;
inline constexpr int kForeignTable = kForeignConfigTable;

// How long a write may wait for a Dorvel.db that another connection holds locked.
enum class ConfigWait {
    kNo,       // not at all: a locked file gives a busy error at once, to be tried again later
    kBriefly,  // up to kConfigBriefWaitMs: for the last save at close, and for start-up
};
inline constexpr int kConfigBriefWaitMs = 1000;

// A write that found Dorvel.db locked by another connection and gave up: worth trying again.
bool IsBusy(const base::Error& error);

// The connection's last error as a value when rc is not SQLITE_OK.
base::Result<void> CheckedRc(SqliteLibrary& db, int rc);
// The error of a store used while its connection is not open; `what` names the store.
base::Error StoreNotOpen(const SqliteLibrary& db, const char* what);
// No busy handler at all for kNo: a locked file answers SQLITE_BUSY at once.
void SetStoreWait(SqliteLibrary& db, ConfigWait wait);

// BEGIN IMMEDIATE, then body, then COMMIT; a ROLLBACK when anything fails. The write lock comes
// first, so a file locked by another connection fails before anything was done.
base::Result<void> StoreWrite(SqliteLibrary& db, ConfigWait wait,
                              const std::function<base::Result<void>()>& body);

// What the file holds under a store's table name: nothing (false), or a table with exactly these
// columns, in any order and letter case (true). Anything else of that name (a view, an index, a
// table of other columns) is kForeignTable, with a message that says what was found.
base::Result<bool> HasOwnTable(SqliteLibrary& db, const char* table,
                               std::span<const char* const> columns);

// Makes the table with createSql when missing; refuses a foreign one. Inside a write.
base::Result<void> EnsureOwnTable(SqliteLibrary& db, const char* table,
                                  std::span<const char* const> columns, const char* createSql);

}  // namespace data
