/*
 * Keeps the recently opened database paths in the recent table of Dorvel.db, and the highest id is
 * the newest. Add and Remove each build one SQL script and run it through Write, which ensures the
 * table inside StoreWrite before running the script. List reads with a brief wait and gives an
 * empty list when HasOwnTable reports false.
 */
#include "data/RecentStore.h"

#include <array>

#include "data/SqlText.h"
#include "data/SqliteLibrary.h"

namespace data {
namespace {

constexpr const char* kTable = "recent";
constexpr std::array<const char*, 2> kColumns = {"id", "path"};
constexpr const char* kCreate = "create table recent(id integer primary key, path text not null)";

}  // namespace

base::Result<void> RecentStore::Write(ConfigWait wait, const std::string& sql) {
    if (!db_.IsOpen()) return std::unexpected(StoreNotOpen(db_, "recent list"));
    return StoreWrite(db_, wait, [&]() -> base::Result<void> {
        if (auto ready = EnsureOwnTable(db_, kTable, kColumns, kCreate); !ready) return ready;
        return CheckedRc(db_, db_.Exec(sql));
    });
}

// Three statements run in one write. The first deletes any row with the same path, so the path
// appears once. The second inserts it with an id one above the largest, or 1 on an empty table.
// The third keeps only the kRecentLimit highest ids, so an eleventh path drops the lowest id.
base::Result<void> RecentStore::Add(const std::string& path, ConfigWait wait) {
    const std::string quoted = QuoteLiteral(path);
    return Write(wait, "delete from recent where path = " + quoted +
                           "; insert into recent(id, path) values("
                           "(select ifnull(max(id), 0) + 1 from recent), " +
                           quoted +
                           "); delete from recent where id not in "
                           "(select id from recent order by id desc limit " +
                           std::to_string(kRecentLimit) + ")");
}

base::Result<void> RecentStore::Remove(const std::string& path, ConfigWait wait) {
    return Write(wait, "delete from recent where path = " + QuoteLiteral(path));
}

base::Result<std::vector<std::string>> RecentStore::List() {
    if (!db_.IsOpen()) return std::unexpected(StoreNotOpen(db_, "recent list"));
    SetStoreWait(db_, ConfigWait::kBriefly);
    const base::Result<bool> present = HasOwnTable(db_, kTable, kColumns);
    if (!present) return std::unexpected(present.error());
    std::vector<std::string> paths;
    if (!*present) return paths;
    Statement select;
    int rc = db_.Prepare(
        "select path from recent order by id desc limit " + std::to_string(kRecentLimit), select);
    if (rc == SQLITE_OK) {
        while ((rc = db_.Step(select)) == SQLITE_ROW) {
            paths.push_back(db_.ColumnText(select, 0).value_or(""));
        }
    }
    // Getting here without SQLITE_DONE means Prepare or Step failed.
    if (rc != SQLITE_DONE) return std::unexpected(base::Error{rc, db_.ErrorMessage()});
    return paths;
}

}  // namespace data
