#include "data/ConfigStore.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "data/Platform.h"
#include "data/SqlText.h"

namespace data {
namespace {

constexpr const char* kNotOpen = "the configuration store is not open";
constexpr const char* kNoRow = "the table config has no row";
constexpr std::array<const char*, 3> kColumns = {"lastDB", "lastSQL", "lastXm"};

std::unexpected<base::Error> NotOpen(const SqliteLibrary& db) {
    if (!db.Loaded()) return std::unexpected(base::Error{kNotLoaded, db.LoadError()});
    return std::unexpected(base::Error{SQLITE_MISUSE, kNotOpen});
}

// SQLite compares names with ASCII letters folded, and so does the shape check.
std::string Folded(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

bool IsDorvelsColumns(std::vector<std::string> found) {
    if (found.size() != kColumns.size()) return false;
    for (std::string& name : found) name = Folded(std::move(name));
    std::sort(found.begin(), found.end());
    std::vector<std::string> wanted;
    for (const char* name : kColumns) wanted.push_back(Folded(name));
    std::sort(wanted.begin(), wanted.end());
    return found == wanted;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) {
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out;
}

}  // namespace

bool IsBusy(const base::Error& error) {
    const int primary = error.code & 0xff;
    return error.code > 0 && (primary == SQLITE_BUSY || primary == SQLITE_LOCKED);
}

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
    SetWait(ConfigWait::kBriefly);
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

base::Result<void> ConfigStore::Run(int rc) {
    if (rc == SQLITE_OK) return {};
    return std::unexpected(base::Error{rc, db_.ErrorMessage()});
}

void ConfigStore::SetWait(ConfigWait wait) {
    // No busy handler at all for kNo: a locked file answers SQLITE_BUSY at once.
    db_.BusyTimeout(wait == ConfigWait::kNo ? 0 : kConfigBriefWaitMs);
}

base::Result<ConfigStore::Shape> ConfigStore::Inspect() {
    // Tables, views and indexes share one namespace, whose names SQLite compares without case.
    Statement objects;
    int rc = db_.Prepare(
        "select type from main.sqlite_master where name = 'config' collate nocase "
        "and type in ('table', 'view', 'index')",
        objects);
    std::vector<std::string> types;
    if (rc == SQLITE_OK) {
        while ((rc = db_.Step(objects)) == SQLITE_ROW) {
            types.push_back(db_.ColumnText(objects, 0).value_or(""));
        }
    }
    if (rc != SQLITE_DONE) return std::unexpected(base::Error{rc, db_.ErrorMessage()});
    db_.Finalize(objects);
    if (types.empty()) return Shape::kMissing;
    if (types.front() != "table") {
        return std::unexpected(base::Error{
            kForeignConfigTable, "config is a " + types.front() + ", not Dorvel's table"});
    }

    Statement info;
    rc = db_.Prepare("pragma main.table_info(\"config\")", info);
    std::vector<std::string> columns;
    if (rc == SQLITE_OK) {
        const int nameColumn = 1;  // cid, name, type, notnull, dflt_value, pk
        while ((rc = db_.Step(info)) == SQLITE_ROW) {
            columns.push_back(db_.ColumnText(info, nameColumn).value_or(""));
        }
    }
    if (rc != SQLITE_DONE) return std::unexpected(base::Error{rc, db_.ErrorMessage()});
    db_.Finalize(info);
    if (!IsDorvelsColumns(columns)) {
        return std::unexpected(base::Error{kForeignConfigTable,
                                           "the table config has the columns (" + Joined(columns) +
                                               "), not (lastDB, lastSQL, lastXm)"});
    }

    Statement row;
    rc = db_.Prepare("select 1 from config limit 1", row);
    if (rc == SQLITE_OK) rc = db_.Step(row);
    if (rc == SQLITE_ROW) return Shape::kReady;
    if (rc == SQLITE_DONE) return Shape::kNoRow;
    return std::unexpected(base::Error{rc, db_.ErrorMessage()});
}

base::Result<void> ConfigStore::Repair(Shape shape) {
    if (shape == Shape::kMissing) {
        if (auto made = Run(db_.Exec("create table config(lastDB, lastSQL, lastXm)")); !made) {
            return made;
        }
    }
    if (shape == Shape::kReady) return {};
    return Run(db_.Exec("insert into config(lastDB, lastSQL, lastXm) values('', '', '')"));
}

base::Result<void> ConfigStore::EnsureTable() {
    if (!db_.IsOpen()) return NotOpen(db_);
    SetWait(ConfigWait::kBriefly);
    base::Result<Shape> shape = Inspect();
    if (!shape) return std::unexpected(shape.error());
    if (*shape == Shape::kReady) return {};

    // One transaction that takes the write lock first, so that an interrupted first run never
    // leaves the table without its row and two programs starting together make one row.
    if (auto begun = Run(db_.Exec("BEGIN IMMEDIATE")); !begun) return begun;
    shape = Inspect();  // as it is now that nobody else can write
    base::Result<void> done = shape ? Repair(*shape) : std::unexpected(shape.error());
    if (done) done = Run(db_.Commit());
    if (!done) db_.Rollback();
    return done;
}

base::Result<ConfigValues> ConfigStore::Load() {
    if (!db_.IsOpen()) return NotOpen(db_);
    SetWait(ConfigWait::kBriefly);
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
    SetWait(wait);
    // The write lock first: a file locked by another connection fails here, before anything.
    if (auto begun = Run(db_.Exec("BEGIN IMMEDIATE")); !begun) return begun;
    base::Result<Shape> shape = Inspect();
    base::Result<void> done = shape ? Repair(*shape) : std::unexpected(shape.error());
    if (done) {
        // The value goes inside the quotes with its own quotes doubled, so any value keeps the
        // statement whole.
        done =
            Run(db_.Exec(std::string("update config set ") + column + " = " + QuoteLiteral(value)));
    }
    // An update without a row to change succeeds in SQLite; for the store it means a lost value.
    if (done && db_.Changes() == 0) done = std::unexpected(base::Error{SQLITE_ERROR, kNoRow});
    if (done) done = Run(db_.Commit());
    if (!done) db_.Rollback();
    return done;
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
