#pragma once
// What Dorvel.db remembers between runs for the workspace: the last database and the SQL box's
// text. Saving never waits on a tick (a locked Dorvel.db is tried again at the next one); the
// save at close waits briefly, once.
#include <optional>
#include <string>

#include "data/ConfigStore.h"

namespace model {

enum class SaveMoment { kTick, kClose, kSessionEnd };

class Remembered {
public:
    explicit Remembered(const std::string& libraryDirectory) : config_(libraryDirectory) {}

    // Opens Dorvel.db in settingsDirectory (the library's own directory opens it as the program
    // does). Gives the failure, if any: the program then works on without remembering.
    base::Result<void> Open(const std::string& libraryDirectory,
                            const std::string& settingsDirectory);
    bool IsOpen() const { return open_; }
    // Dorvel.db's connection, for the other stores kept in it.
    data::SqliteLibrary& Connection() { return config_.Connection(); }
    const std::string& LastDatabase() const { return lastDb_; }
    const std::string& LastSql() const { return savedSql_; }

    // The database to remember ("" for none), saved as soon as Dorvel.db lets.
    void SetLastDatabase(const std::string& fullPath) { lastDbToSave_ = fullPath; }
    // Saves what Dorvel.db does not hold yet; sqlText is the SQL box's text, when it has one.
    // Gives the failure worth telling: never a lock on a tick, never one at the session's end,
    // and a tick's other failure only once.
    base::Result<void> Save(SaveMoment moment, const std::optional<std::string>& sqlText);

private:
    data::ConfigStore config_;
    bool open_ = false;
    bool failureTold_ = false;
    bool closeSaveTried_ = false;
    std::string savedSql_;                     // the SQL text as Dorvel.db holds it
    std::optional<std::string> lastDbToSave_;  // not in Dorvel.db yet
    std::string lastDb_;                       // the database Dorvel.db remembered at start
};

}  // namespace model
