#pragma once
// The statements run, in the table history of Dorvel.db: the newest kHistoryLimit, each written
// as its statement finishes, in a write of its own that never waits for a lock (the window's
// thread calls it). A Dorvel.db from before this table reads as an empty history and gets the
// table at the first record; a table history of another shape is the user's and is never
// changed.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "base/Error.h"
#include "data/DorvelDb.h"

namespace data {

class SqliteLibrary;

inline constexpr std::int64_t kHistoryLimit = 10000;

struct HistoryEntry {
    std::int64_t id = 0;   // the store's; Record ignores it
    std::string database;  // the database's full path
    std::string statement;
    std::string started;  // local time, ISO 8601 (IsoLocalTime)
    std::int64_t durationMs = 0;
    int resultCode = 0;     // SQLite's
    std::int64_t rows = 0;  // rows changed, or the rows a query gave
    bool operator==(const HistoryEntry&) const = default;
};

// "2024-05-01T09:05:07": the moment in the local time zone, to the second.
std::string IsoLocalTime(std::time_t when);

// Search's database for entries of every database.
inline constexpr std::string_view kAllDatabases;

class HistoryStore {
public:
    // On the connection to Dorvel.db (ConfigStore::Connection()); it may be closed, then every
    // operation gives an error.
    explicit HistoryStore(SqliteLibrary& dorvelDb) : db_(dorvelDb) {}

    // Appends the entry, after any that a locked Dorvel.db kept back, and drops the oldest past
    // kHistoryLimit. A locked file keeps the entries in memory (newest kHistoryLimit) for the
    // next call and gives an error for which IsBusy holds; any other failure (a read-only
    // Dorvel.db) drops them and gives the error.
    base::Result<void> Record(const HistoryEntry& entry);
    // Keeps the entry back for the next Record or Flush, so that the many statements of one
    // command go into one write.
    void Keep(const HistoryEntry& entry);
    // Writes the entries kept back, waiting as asked: for the last try at close.
    base::Result<void> Flush(ConfigWait wait = ConfigWait::kNo);
    std::size_t PendingCount() const { return pending_.size(); }

    // The newest first, at most limit: those whose statement holds text (ASCII letters in either
    // case, anything else as it is; empty text: all), of the one database or kAllDatabases.
    // Entries still kept back are written first when the file allows.
    base::Result<std::vector<HistoryEntry>> Search(std::string_view text, std::string_view database,
                                                   std::size_t limit);
    base::Result<void> Delete(const std::vector<std::int64_t>& ids,
                              ConfigWait wait = ConfigWait::kNo);
    // Every entry, those kept back too.
    base::Result<void> Clear(ConfigWait wait = ConfigWait::kNo);

private:
    // Runs sql in one write that makes the table when missing; with trim, drops the oldest
    // entries past kHistoryLimit in the same write.
    base::Result<void> Write(ConfigWait wait, const std::string& sql, bool trim);
    base::Result<void> Trim();

    SqliteLibrary& db_;
    std::vector<HistoryEntry> pending_;  // kept back by a locked file, oldest first
};

}  // namespace data
