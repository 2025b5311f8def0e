#include "data/ConfigStore.h"

#include "data/Platform.h"
#include "data/SqlText.h"

namespace data {
namespace {

constexpr const char* kNotOpen = "the configuration store is not open";
constexpr const char* kNoRow = "the table config has no row";

std::unexpected<Error> NotOpen(const SqliteLibrary& db) {
    if (!db.Loaded()) return std::unexpected(Error{kNotLoaded, db.LoadError()});
    return std::unexpected(Error{SQLITE_MISUSE, kNotOpen});
}

}  // namespace

ConfigStore::ConfigStore(const std::string& programDirectory)
    : programDirectory_(programDirectory), db_(programDirectory) {}

Result<void> ConfigStore::Open() {
    return OpenAt(programDirectory_ + ConfigFile());
}

Result<void> ConfigStore::OpenAt(const std::string& path) {
    path_ = path;
    if (!db_.Loaded()) return NotOpen(db_);
    if (db_.IsOpen()) db_.Close();
    if (const int rc = db_.Open(path, true); rc != SQLITE_OK) {
        return std::unexpected(Error{rc, db_.ErrorMessage()});
    }
    // SQLite opens any file without looking inside; reading the catalog now makes a file that
    // is no database fail here, before anything could be written into it.
    Statement probe;
    int rc = db_.Prepare("select count(*) from sqlite_master", probe);
    if (rc == SQLITE_OK) rc = db_.Step(probe);
    if (rc != SQLITE_ROW) {
        Error error{rc, db_.ErrorMessage()};
        db_.Close();
        return std::unexpected(std::move(error));
    }
    return {};
}

bool ConfigStore::IsOpen() const {
    return db_.IsOpen();
}

Result<void> ConfigStore::Run(int rc) {
    if (rc == SQLITE_OK) return {};
    return std::unexpected(Error{rc, db_.ErrorMessage()});
}

Result<void> ConfigStore::EnsureTable() {
    if (!db_.IsOpen()) return NotOpen(db_);
    Statement probe;
    int rc =
        db_.Prepare("select 1 from sqlite_master where type = 'table' and name = 'config'", probe);
    if (rc == SQLITE_OK) rc = db_.Step(probe);
    if (rc == SQLITE_ROW) return {};
    if (rc != SQLITE_DONE) return Run(rc);
    db_.Finalize(probe);

    // One transaction, so that an interrupted first run never leaves the table without its row
    // (every later write would then change nothing).
    if (auto begun = Run(db_.Begin()); !begun) return begun;
    auto done = Run(db_.Exec("create table config(lastDB, lastSQL, lastXm)"));
    if (done) done = Run(db_.Exec("insert into config(lastDB, lastSQL, lastXm) values('','','')"));
    if (done) done = Run(db_.Commit());
    if (!done) db_.Rollback();
    return done;
}

Result<ConfigValues> ConfigStore::Load() {
    if (!db_.IsOpen()) return NotOpen(db_);
    Statement select;
    int rc = db_.Prepare("select lastDB, lastSQL, lastXm from config", select);
    if (rc == SQLITE_OK) rc = db_.Step(select);
    ConfigValues values;
    if (rc == SQLITE_ROW) {
        values.lastDb = db_.ColumnText(select, 0).value_or("");
        values.lastSql = db_.ColumnText(select, 1).value_or("");
        values.lastXm = db_.ColumnText(select, 2).value_or("");
    } else if (rc != SQLITE_DONE) {
        return std::unexpected(Error{rc, db_.ErrorMessage()});
    }
    return values;
}

namespace {

// An update without a row to change succeeds in SQLite; for the store it means a lost value.
Result<void> RequireChange(Result<void> ran, int changes) {
    if (ran && changes == 0) return std::unexpected(Error{SQLITE_ERROR, kNoRow});
    return ran;
}

}  // namespace

Result<void> ConfigStore::SetLastDb(const std::string& path) {
    if (!db_.IsOpen()) return NotOpen(db_);
    auto ran = Run(db_.Execute("update config set lastDB = ?", {path}));
    return RequireChange(std::move(ran), db_.Changes());
}

Result<void> ConfigStore::ClearLastDb() {
    if (!db_.IsOpen()) return NotOpen(db_);
    auto ran = Run(db_.Exec("update config set lastDB = ''"));
    return RequireChange(std::move(ran), db_.Changes());
}

Result<void> ConfigStore::SetLastSql(const std::string& sql) {
    if (!db_.IsOpen()) return NotOpen(db_);
    auto ran = Run(db_.Execute("update config set lastSQL = ?", {sql}));
    return RequireChange(std::move(ran), db_.Changes());
}

Result<void> ConfigStore::SetLastXm(const std::string& value) {
    if (!db_.IsOpen()) return NotOpen(db_);
    // The value is appended inside the quotes with its own quotes doubled, so any value keeps
    // the statement whole.
    auto ran = Run(db_.Exec("update config set lastXm = " + QuoteLiteral(value)));
    return RequireChange(std::move(ran), db_.Changes());
}

}  // namespace data
