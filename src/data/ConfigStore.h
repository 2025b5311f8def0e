#pragma once
// The remembered state between runs: the last database, the last SQL text and a third value,
// in the one-row table config(lastDB, lastSQL, lastXm) of Dorvel.db in the program directory.
//
// Dorvel.db is an ordinary database file that the user may open, change and lock like any other,
// so the store checks what it finds: a missing table is made, a table with Dorvel's three columns
// and no row gets its row back, and a table config of any other shape is the user's and is never
// changed. Writes never wait long for a locked file: the window's thread calls them.
#include <string>

#include "base/Error.h"
#include "data/DorvelDb.h"
#include "data/SqliteLibrary.h"

namespace data {

struct ConfigValues {
    std::string lastDb;
    std::string lastSql;
    std::string lastXm;
};

class ConfigStore {
public:
    // Its own connection object on the SQLite library of programDirectory.
    explicit ConfigStore(const std::string& programDirectory);

    // Opens programDirectory + ConfigFile(), creating it when missing. A file of that name that
    // is not an SQLite database is left untouched and gives an error; so does a directory that
    // cannot be written. While not open, every other operation gives an error and changes nothing.
    base::Result<void> Open();
    // Opens the database at the given path instead; for tests.
    base::Result<void> OpenAt(const std::string& path);
    bool IsOpen() const;
    const std::string& Path() const { return path_; }
    // The connection to Dorvel.db, for the other stores in it (recent databases, history). It
    // stays the same object across OpenAt; while the store is not open, it is not open either.
    SqliteLibrary& Connection() { return db_; }

    // Makes the store ready, waiting briefly for a lock: creates the table with its one row of
    // empty texts when there is none, puts the row back into Dorvel's table when it has none.
    // A table config of another shape is left as it is: kForeignConfigTable, with a message that
    // names the columns found. Only reads when the table is ready, so a read-only Dorvel.db
    // still gives its values.
    base::Result<void> EnsureTable();
    // The first row's values; a table without a row reads as empty texts.
    base::Result<ConfigValues> Load();
    // Each write checks the table as EnsureTable does (a table dropped or emptied since is made
    // ready again; one of a foreign shape refuses with kForeignConfigTable) and changes its
    // column in one transaction. A locked file gives an error for which IsBusy holds.
    base::Result<void> SetLastDb(const std::string& path, ConfigWait wait = ConfigWait::kNo);
    base::Result<void> ClearLastDb(ConfigWait wait = ConfigWait::kNo);
    base::Result<void> SetLastSql(const std::string& sql, ConfigWait wait = ConfigWait::kNo);
    base::Result<void> SetLastXm(const std::string& value, ConfigWait wait = ConfigWait::kNo);

private:
    enum class Shape { kMissing, kNoRow, kReady };
    // What the file holds under the name config; an error for a foreign shape.
    base::Result<Shape> Inspect();
    // Creates the table or its row as the shape asks; inside a transaction.
    base::Result<void> Repair(Shape shape);
    // Inspect and Repair inside a write.
    base::Result<void> Prepared();
    base::Result<void> Set(const char* column, const std::string& value, ConfigWait wait);

    std::string programDirectory_;
    std::string path_;
    SqliteLibrary db_;
};

}  // namespace data
