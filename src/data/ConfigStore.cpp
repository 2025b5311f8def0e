#include "data/ConfigStore.h"

#include <array>

#include "data/Platform.h"
#include "data/SqlText.h"

namespace data {
namespace {

constexpr std::array<const char*, 3> kColumns = {"lastDB", "lastSQL", "lastXm"};
constexpr const char* kWhat = "configuration store";
constexpr const char* kNoRow = "the table config has no row";

std::unexpected<base::Error> NotOpen(const SqliteLibrary& db) {
    return std::unexpected(StoreNotOpen(db, kWhat));
}

}  // namespace

ConfigStore::ConfigStore(const std::string& programDirectory)
    : programDirectory_(programDirectory), db_(programDirectory) {}

base::Result<void> ConfigStore::Open() {
    return OpenAt(programDirectory_ + ConfigFile());
}

base::Result<void> ConfigStore::OpenAt(const std::string& path) {
    path_ = path;
    if (!db_.Loaded()) return NotOpen(db_);
    if (db_.IsOpen()) db_.Close();
    if (const int rc = db_.Open(path, true); rc != SQLITE_OK) {
        return std::unexpected(base::Error{rc, db_.ErrorMessage()});
    }
    SetStoreWait(db_, ConfigWait::kBriefly);
    // SQLite opens any file without looking inside; reading the catalog now makes a file that
    // is no database fail here, before anything could be written into it.
    Statement probe;
    int rc = db_.Prepare("select count(*) from sqlite_master", probe);
    if (rc == SQLITE_OK) rc = db_.Step(probe);
    if (rc != SQLITE_ROW) {
        base::Error error{rc, db_.ErrorMessage()};
        db_.Close();
        return std::unexpected(std::move(error));
    }
    return {};
}

bool ConfigStore::IsOpen() const {
    return db_.IsOpen();
}

base::Result<ConfigStore::Shape> ConfigStore::Inspect() {
    const base::Result<bool> present = HasOwnTable(db_, "config", kColumns);
    if (!present) return std::unexpected(present.error());
    if (!*present) return Shape::kMissing;
    Statement row;
    int rc = db_.Prepare("select 1 from config limit 1", row);
    if (rc == SQLITE_OK) rc = db_.Step(row);
    if (rc == SQLITE_ROW) return Shape::kReady;
    if (rc == SQLITE_DONE) return Shape::kNoRow;
    return std::unexpected(base::Error{rc, db_.ErrorMessage()});
}

base::Result<void> ConfigStore::Repair(Shape shape) {
    if (shape == Shape::kMissing) {
        if (auto made = CheckedRc(db_, db_.Exec("create table config(lastDB, lastSQL, lastXm)"));
            !made) {
            return made;
        }
    }
    if (shape == Shape::kReady) return {};
    return CheckedRc(db_,
                     db_.Exec("insert into config(lastDB, lastSQL, lastXm) values('', '', '')"));
}

base::Result<void> ConfigStore::Prepared() {
    const base::Result<Shape> shape = Inspect();  // as it is now that nobody else can write
    return shape ? Repair(*shape) : std::unexpected(shape.error());
}

base::Result<void> ConfigStore::EnsureTable() {
    if (!db_.IsOpen()) return NotOpen(db_);
    SetStoreWait(db_, ConfigWait::kBriefly);
    base::Result<Shape> shape = Inspect();
    if (!shape) return std::unexpected(shape.error());
    if (*shape == Shape::kReady) return {};
    // One transaction that takes the write lock first, so that an interrupted first run never
    // leaves the table without its row and two programs starting together make one row.
    return StoreWrite(db_, ConfigWait::kBriefly, [this] { return Prepared(); });
}

base::Result<ConfigValues> ConfigStore::Load() {
    if (!db_.IsOpen()) return NotOpen(db_);
    SetStoreWait(db_, ConfigWait::kBriefly);
    Statement select;
    int rc = db_.Prepare("select lastDB, lastSQL, lastXm from config", select);
    if (rc == SQLITE_OK) rc = db_.Step(select);
    ConfigValues values;
    if (rc == SQLITE_ROW) {
        values.lastDb = db_.ColumnText(select, 0).value_or("");
        values.lastSql = db_.ColumnText(select, 1).value_or("");
        values.lastXm = db_.ColumnText(select, 2).value_or("");
    } else if (rc != SQLITE_DONE) {
        return std::unexpected(base::Error{rc, db_.ErrorMessage()});
    }
    return values;
}

base::Result<void> ConfigStore::Set(const char* column, const std::string& value, ConfigWait wait) {
    if (!db_.IsOpen()) return NotOpen(db_);
    return StoreWrite(db_, wait, [&]() -> base::Result<void> {
        if (auto ready = Prepared(); !ready) return ready;
        // The value goes inside the quotes with its own quotes doubled, so any value keeps the
        // statement whole.
        auto done = CheckedRc(db_, db_.Exec(std::string("update config set ") + column + " = " +
                                            QuoteLiteral(value)));
        // An update without a row to change succeeds in SQLite; for the store it means a lost
        // value.
        if (done && db_.Changes() == 0) return std::unexpected(base::Error{SQLITE_ERROR, kNoRow});
        return done;
    });
}

base::Result<void> ConfigStore::SetLastDb(const std::string& path, ConfigWait wait) {
    return Set("lastDB", path, wait);
}

base::Result<void> ConfigStore::ClearLastDb(ConfigWait wait) {
    return Set("lastDB", "", wait);
}

base::Result<void> ConfigStore::SetLastSql(const std::string& sql, ConfigWait wait) {
    return Set("lastSQL", sql, wait);
}

base::Result<void> ConfigStore::SetLastXm(const std::string& value, ConfigWait wait) {
    return Set("lastXm", value, wait);
}

}  // namespace data
