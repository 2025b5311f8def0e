#pragma once
// The databases opened lately, the last opened first, in the table recent(id, path) of
// Dorvel.db. A Dorvel.db from before this table reads as an empty list and gets the table at the
// first Add; a table recent of another shape is the user's and is never changed.
#include <cstddef>
#include <string>
#include <vector>

#include "base/Error.h"
#include "data/DorvelDb.h"

namespace data {

class SqliteLibrary;

inline constexpr std::size_t kRecentLimit = 10;

class RecentStore {
public:
    // On the connection to Dorvel.db (ConfigStore::Connection()); it may be closed, then every
    // operation gives an error.
    explicit RecentStore(SqliteLibrary& dorvelDb) : db_(dorvelDb) {}

    // Puts the path first, once, and keeps the newest kRecentLimit. Paths are compared as given:
    // pass the full path. A locked file gives an error for which IsBusy holds.
    base::Result<void> Add(const std::string& path, ConfigWait wait = ConfigWait::kNo);
    // Takes the path off the list; a path not on it changes nothing.
    base::Result<void> Remove(const std::string& path, ConfigWait wait = ConfigWait::kNo);
    // The last opened first, at most kRecentLimit.
    base::Result<std::vector<std::string>> List();

private:
    base::Result<void> Write(ConfigWait wait, const std::string& sql);

    SqliteLibrary& db_;
};

}  // namespace data
