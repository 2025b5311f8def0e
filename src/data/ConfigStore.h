#pragma once
// The remembered state between runs: the last database, the last SQL text and a third value,
// in the one-row table config of Dorvel.db in the program directory.
#include <string>

#include "data/Error.h"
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
    Result<void> Open();
    // Opens the database at the given path instead; for tests.
    Result<void> OpenAt(const std::string& path);
    bool IsOpen() const;
    const std::string& Path() const { return path_; }

    Result<void> EnsureTable();
    Result<ConfigValues> Load();
    Result<void> SetLastDb(const std::string& path);
    Result<void> ClearLastDb();
    Result<void> SetLastSql(const std::string& sql);
    Result<void> SetLastXm(const std::string& value);

private:
    Result<void> Run(int rc);
    std::string programDirectory_;
    std::string path_;
    SqliteLibrary db_;
};

}  // namespace data
