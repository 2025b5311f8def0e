/*
 * Tests ConfigStore, which keeps lastDb, lastSql and lastXm in the single row of a config table in
 * a SQLite file. Each test opens the store with OpenAt or Open and then EnsureTable before Load or
 * any Set. The fixture's Rows then reads the file back on a connection of its own. The cases cover
 * a first run, reopening, awkward values, and tables of a foreign shape, which are refused with
 * kForeignConfigTable while the file stays byte for byte as it was. They also cover tables emptied
 * or dropped mid-run, locks held by another connection, a file that is no database, an unwritable
 * directory and a missing library.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TempDirectory.h"
#include "data/ConfigStore.h"
#include "data/Platform.h"

namespace {

using data::ConfigStore;
using data::ConfigValues;

// Reads raw bytes, so comparing before and after catches any change to the file, not only to its
// rows.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ConfigStoreTest : public ::testing::Test {
protected:
    // Opens a store on the file, as the program does at start.
    static void OpenStore(ConfigStore& store, const std::string& path) {
        // An ASSERT in a void helper returns from the helper only, so the calling test goes on
        // after a failed open, and its later checks then report too.
        auto opened = store.OpenAt(path);
        ASSERT_TRUE(opened) << opened.error().message;
        auto ensured = store.EnsureTable();
        ASSERT_TRUE(ensured) << ensured.error().message;
    }

    // A failed Load is a non-fatal failure and yields default ConfigValues, so the caller's
    // comparisons still run.
    static ConfigValues Load(ConfigStore& store) {
        auto values = store.Load();
        EXPECT_TRUE(values) << values.error().message;
        return values.value_or(ConfigValues{});
    }

    // What the file holds, read on a connection of its own: one line per row of config.
    std::vector<std::string> Rows() {
        // A connection apart from the store's, so rows are read from the file itself rather than
        // through the store.
        data::SqliteLibrary db(data::ProgramDirectory());
        EXPECT_EQ(db.Open(path_, false), SQLITE_OK);
        data::Statement stmt;
        // Each row becomes the three typeof results, ':' and the values joined by '|'.
        // "texttexttext:||" is thus one row whose columns are all empty text, not NULL.
        EXPECT_EQ(db.Prepare("select typeof(lastDB) || typeof(lastSQL) || typeof(lastXm) || ':' "
                             "|| lastDB || '|' || lastSQL || '|' || lastXm from config",
                             stmt),
                  SQLITE_OK)
            << db.ErrorMessage();
        std::vector<std::string> rows;
        while (db.Step(stmt) == SQLITE_ROW) rows.push_back(db.ColumnText(stmt, 0).value_or("NULL"));
        return rows;
    }

    TempDirectory dir_;
    // Members initialise in declaration order, so dir_ exists before path_ names a file in it; the
    // file itself does not exist until the store opens it. A test may repoint path_ so Rows reads
    // another file.
    std::string path_ = dir_.File("Dorvel.db");
    ConfigStore store_{data::ProgramDirectory()};
};

TEST_F(ConfigStoreTest, FirstRunCreatesOneRowOfEmptyTexts) {
    ASSERT_FALSE(data::PathExists(path_));
    OpenStore(store_, path_);
    EXPECT_TRUE(data::PathExists(path_));
    const ConfigValues values = Load(store_);
    EXPECT_EQ(values.lastDb, "");
    EXPECT_EQ(values.lastSql, "");
    EXPECT_EQ(values.lastXm, "");
    // A first run writes its row at once, with empty texts rather than NULLs.
    EXPECT_EQ(Rows(), std::vector<std::string>{"texttexttext:||"});
}

TEST_F(ConfigStoreTest, ValuesSurviveReopenWithoutASecondRow) {
    OpenStore(store_, path_);
    ASSERT_TRUE(store_.SetLastDb("学生.db"));
    ASSERT_TRUE(store_.SetLastSql("select 1"));
    ASSERT_TRUE(store_.SetLastXm("xm"));

    // A second store on the same file stands for the next start. EnsureTable must find the
    // existing row and not insert another, as the final row count shows.
    ConfigStore later(data::ProgramDirectory());
    OpenStore(later, path_);
    const ConfigValues values = Load(later);
    EXPECT_EQ(values.lastDb, "学生.db");
    EXPECT_EQ(values.lastSql, "select 1");
    EXPECT_EQ(values.lastXm, "xm");
    EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(ConfigStoreTest, StoresEveryValueUnchangedAndOnlyInItsColumn) {
    OpenStore(store_, path_);
    // Backslashes, doubled quotes, line breaks and a fragment that closes a string literal would
    // all break a statement built by pasting text in. Each must come back unchanged, and the table
    // must survive.
    const std::string values[] = {
        R"(C:\it's\学生 库.db)",
        "select * from t\nwhere name = 'O''Brien' and id = ?;\r\n-- 注释",
        "",
        "'); drop table config; --",
    };
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        // Distinct values are set first, so each later Load proves the value came from this
        // round's Set and not from an earlier turn of the loop.
        ASSERT_TRUE(store_.SetLastDb("db"));
        ASSERT_TRUE(store_.SetLastSql("sql"));
        ASSERT_TRUE(store_.SetLastXm("xm"));

        ASSERT_TRUE(store_.SetLastDb(value));
        EXPECT_EQ(Load(store_).lastDb, value);
        ASSERT_TRUE(store_.SetLastSql(value));
        EXPECT_EQ(Load(store_).lastSql, value);
        ASSERT_TRUE(store_.SetLastXm(value));
        const ConfigValues all = Load(store_);
        EXPECT_EQ(all.lastDb, value);
        EXPECT_EQ(all.lastSql, value);
        EXPECT_EQ(all.lastXm, value);
    }
    // Every Set across all rounds updated the one row; none inserted.
    EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(ConfigStoreTest, ClearLastDbLeavesTheOtherColumns) {
    OpenStore(store_, path_);
    ASSERT_TRUE(store_.SetLastDb("a.db"));
    ASSERT_TRUE(store_.SetLastSql("select 2"));
    ASSERT_TRUE(store_.SetLastXm("x"));
    // ClearLastDb empties lastDb alone; the other two columns keep their values.
    ASSERT_TRUE(store_.ClearLastDb());
    const ConfigValues values = Load(store_);
    EXPECT_EQ(values.lastDb, "");
    EXPECT_EQ(values.lastSql, "select 2");
    EXPECT_EQ(values.lastXm, "x");
}

TEST_F(ConfigStoreTest, ReadsNullAsEmpty) {
    {
        // The block closes this connection before the store opens the file. The NULLs are written
        // the way an outside tool could write them.
        data::SqliteLibrary db(data::ProgramDirectory());
        ASSERT_EQ(db.Open(path_), SQLITE_OK);
        ASSERT_EQ(db.Exec("create table config(lastDB, lastSQL, lastXm); "
                          "insert into config values(NULL, 'kept', NULL)"),
                  SQLITE_OK);
    }
    OpenStore(store_, path_);
    const ConfigValues values = Load(store_);
    EXPECT_EQ(values.lastDb, "");
    EXPECT_EQ(values.lastSql, "kept");
    EXPECT_EQ(values.lastXm, "");
    EXPECT_EQ(Rows().size(), 1u);  // nothing added
}

// What a Dorvel.db from another version or a user's hand may hold, and what the store makes of
// it. Dorvel's own table keeps its three columns and one row exactly; anything else is left as
// it was found.
TEST_F(ConfigStoreTest, ChecksTheShapeOfTheTableItFinds) {
    // rowsAfter uses the Rows encoding. It is "" for unusable tables, which leave the loop before
    // Rows is read.
    struct Case {
        const char* name;
        const char* setup;      // run on the file before the store opens it
        bool usable;            // EnsureTable succeeds and the values are remembered
        const char* rowsAfter;  // the table as the store leaves it ("" for not checked)
    } cases[] = {
        {"no table", "", true, "texttexttext:|select 1|"},
        {"an older Dorvel's table and row",
         "create table config(lastDB, lastSQL, lastXm); "
         "insert into config values('a.db', 'old', 'x')",
         true, "texttexttext:a.db|select 1|x"},
        {"the right columns without a row", "create table config(lastDB, lastSQL, lastXm)", true,
         "texttexttext:|select 1|"},
        {"the right columns in another order and case",
         "create table CONFIG(LASTXM, lastsql, LastDb)", true, "texttexttext:|select 1|"},
        {"the right columns with types",
         "create table config(lastDB text, lastSQL text, "
         "lastXm text)",
         true, "texttexttext:|select 1|"},
        {"other columns", "create table config(a, b); insert into config values(1, 2)", false, ""},
        {"a column missing", "create table config(lastDB, lastSQL)", false, ""},
        {"a column too many",
         "create table config(lastDB, lastSQL, lastXm, extra); "
         "insert into config values('a', 'b', 'c', 'd')",
         false, ""},
        {"a view of that name",
         "create view config as select 1 as lastDB, 2 as lastSQL, "
         "3 as lastXm",
         false, ""},
        {"an index of that name", "create table t(a); create index config on t(a)", false, ""},
    };
    // Each case gets a fresh directory and file, so no case sees another's table.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDirectory dir;
        const std::string path = dir.File("Dorvel.db");
        std::string before;
        {
            data::SqliteLibrary db(data::ProgramDirectory());
            ASSERT_EQ(db.Open(path), SQLITE_OK);
            ASSERT_EQ(db.Exec(c.setup), SQLITE_OK) << db.ErrorMessage();
            ASSERT_EQ(db.Exec("select 1 from sqlite_master"), SQLITE_OK);  // makes the file
        }
        // The snapshot is taken after the setup connection closed at the end of the block, so it
        // holds all the setup wrote.
        before = ReadFile(path);

        ConfigStore store(data::ProgramDirectory());
        ASSERT_TRUE(store.OpenAt(path));
        const auto ensured = store.EnsureTable();
        // Columns match by name regardless of order, case or declared type, so CONFIG(LASTXM,
        // lastsql, LastDb) is usable. A view, an index, other columns or one column too many or
        // too few is not.
        EXPECT_EQ(static_cast<bool>(ensured), c.usable);
        if (!c.usable) {
            ASSERT_FALSE(ensured);
            EXPECT_EQ(ensured.error().code, data::kForeignConfigTable);
            // The refusal names the table, so a user can tell which table is in the way.
            EXPECT_NE(ensured.error().message.find("config"), std::string::npos);
            // A write refuses too, and nothing of the file changes.
            const auto set = store.SetLastSql("select 1");
            ASSERT_FALSE(set);
            EXPECT_EQ(set.error().code, data::kForeignConfigTable);
            EXPECT_EQ(ReadFile(path), before);
            continue;
        }
        ASSERT_TRUE(ensured) << ensured.error().message;
        ASSERT_TRUE(store.SetLastSql("select 1"));
        // Rows reads path_, so pointing it at this case's file lets the fixture helper check it.
        path_ = path;
        // A table found without a row gets one with empty texts. A row found is kept, so the older
        // table gives "a.db|select 1|x", with only lastSQL replaced.
        EXPECT_EQ(Rows(), std::vector<std::string>{c.rowsAfter});
        EXPECT_EQ(Load(store).lastSql, "select 1");
    }
}

TEST_F(ConfigStoreTest, ATableEmptiedOrDroppedDuringTheRunIsMadeReadyAtTheNextSave) {
    // How a user gets there: Dorvel.db opened as a database, and "delete from config" run on it.
    OpenStore(store_, path_);
    ASSERT_TRUE(store_.SetLastDb("a.db"));
    data::SqliteLibrary user(data::ProgramDirectory());
    ASSERT_EQ(user.Open(path_), SQLITE_OK);
    // The user's connection empties the table. The store's next Set must insert the row again,
    // because an update alone would change nothing.
    ASSERT_EQ(user.Exec("delete from config"), SQLITE_OK);
    EXPECT_TRUE(Rows().empty());
    ASSERT_TRUE(store_.SetLastSql("select 2"));
    // The earlier "a.db" is not restored: the recreated row holds only the value just set.
    EXPECT_EQ(Rows(), std::vector<std::string>{"texttexttext:|select 2|"});

    ASSERT_EQ(user.Exec("drop table config"), SQLITE_OK);
    // After the table is dropped, the next Set creates both table and row again.
    ASSERT_TRUE(store_.SetLastDb("b.db"));
    EXPECT_EQ(Rows(), std::vector<std::string>{"texttexttext:b.db||"});

    // Replaced by a table of the user's own: refused, and left alone.
    ASSERT_EQ(user.Exec("drop table config; create table config(mine); "
                        "insert into config values('my data')"),
              SQLITE_OK);
    const auto refused = store_.SetLastSql("select 3");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, data::kForeignConfigTable);
    // A refusal is not busy by IsBusy, so it is told apart from a lock that may pass.
    EXPECT_FALSE(data::IsBusy(refused.error()));
    data::Statement stmt;
    // group_concat over the whole table shows the user's row is still its only content.
    ASSERT_EQ(user.Prepare("select group_concat(mine) from config", stmt), SQLITE_OK);
    ASSERT_EQ(user.Step(stmt), SQLITE_ROW);
    EXPECT_EQ(user.ColumnText(stmt, 0), "my data");
}

TEST_F(ConfigStoreTest, ALockedFileIsBusyAtOnceAndTheNextSaveSucceeds) {
    OpenStore(store_, path_);
    ASSERT_TRUE(store_.SetLastSql("before"));
    // Another connection (the user's, on Dorvel.db opened as a database) holds uncommitted
    // writes: the periodic save gives up at once with a busy error instead of waiting.
    data::SqliteLibrary user(data::ProgramDirectory());
    ASSERT_EQ(user.Open(path_), SQLITE_OK);
    ASSERT_EQ(user.BusyTimeout(0), SQLITE_OK);
    ASSERT_EQ(user.Begin(), SQLITE_OK);
    // The open transaction with an uncommitted update holds a write lock on the file until Commit.
    ASSERT_EQ(user.Exec("update config set lastXm = 'the user''s'"), SQLITE_OK);

    // The store's Set fails at once with SQLITE_BUSY rather than waiting for the user's
    // transaction.
    const auto busy = store_.SetLastSql("during");
    ASSERT_FALSE(busy);
    EXPECT_EQ(busy.error().code, SQLITE_BUSY);
    EXPECT_TRUE(data::IsBusy(busy.error())) << busy.error().message;
    EXPECT_EQ(busy.error().message, "database is locked");
    // The store's connection is left without a transaction, ready for the next try.
    EXPECT_EQ(Load(store_).lastSql, "before");

    ASSERT_EQ(user.Commit(), SQLITE_OK);
    ASSERT_TRUE(store_.SetLastSql("after"));
    const ConfigValues values = Load(store_);
    EXPECT_EQ(values.lastSql, "after");
    // The user's committed lastXm stays, since the store's Set wrote lastSql alone.
    EXPECT_EQ(values.lastXm, "the user's");
    EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(ConfigStoreTest, OnlyAWaitingSaveWaitsForALock) {
    OpenStore(store_, path_);
    data::SqliteLibrary user(data::ProgramDirectory());
    ASSERT_EQ(user.Open(path_), SQLITE_OK);
    // "begin immediate" takes the write lock at once without writing anything.
    ASSERT_EQ(user.Exec("begin immediate"), SQLITE_OK);
    // Waiting briefly does not help while the lock is held: busy all the same, after the wait.
    const auto waited = store_.SetLastSql("x", data::ConfigWait::kBriefly);
    ASSERT_FALSE(waited);
    EXPECT_TRUE(data::IsBusy(waited.error()));
    ASSERT_EQ(user.Rollback(), SQLITE_OK);
    // Once Rollback releases the lock, the same kBriefly save succeeds.
    EXPECT_TRUE(store_.SetLastSql("x", data::ConfigWait::kBriefly));
}

// IsBusy holds for SQLITE_BUSY, SQLITE_LOCKED and the extended SQLITE_BUSY_SNAPSHOT. It is false
// for a plain error, a foreign table and a read-only file, so only contention between connections
// counts as busy.
TEST(ConfigStoreErrors, BusyMeansLockedByAnotherConnectionOnly) {
    EXPECT_TRUE(data::IsBusy({SQLITE_BUSY, "database is locked"}));
    EXPECT_TRUE(data::IsBusy({SQLITE_LOCKED, "database table is locked"}));
    EXPECT_TRUE(data::IsBusy({SQLITE_BUSY_SNAPSHOT, ""}));
    EXPECT_FALSE(data::IsBusy({SQLITE_ERROR, "no such table: config"}));
    EXPECT_FALSE(data::IsBusy({data::kForeignConfigTable, ""}));
    EXPECT_FALSE(data::IsBusy({SQLITE_READONLY, ""}));
}

TEST_F(ConfigStoreTest, RefusesAFileThatIsNotADatabaseAndLeavesItAlone) {
    std::string foreign;
    // A few kilobytes of text that is no SQLite database.
    for (int i = 0; i < 200; ++i) foreign += "这不是数据库 line " + std::to_string(i) + "\n";
    std::ofstream(path_, std::ios::binary) << foreign;

    auto opened = store_.OpenAt(path_);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().code, SQLITE_NOTADB);
    EXPECT_EQ(opened.error().message, "file is not a database");
    // After the failed open the store stays closed, and each later call fails instead of acting on
    // it.
    EXPECT_FALSE(store_.IsOpen());
    EXPECT_FALSE(store_.EnsureTable());
    EXPECT_FALSE(store_.SetLastDb("x"));
    EXPECT_FALSE(store_.Load());

    EXPECT_EQ(ReadFile(path_), foreign);
    // The directory holds the one file: opening wrote no journal beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()),
                            std::filesystem::directory_iterator()),
              1);  // no journal left behind either
}

TEST_F(ConfigStoreTest, ReportsADirectoryThatCannotBeWritten) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
    // 0555 takes away write permission, so neither the file nor a journal can be created there.
    ASSERT_EQ(chmod(dir_.Str().c_str(), 0555), 0);
    auto opened = store_.OpenAt(path_);
    // Either OpenAt or EnsureTable may report the failure; the test accepts whichever does.
    EXPECT_FALSE(opened && store_.EnsureTable());
    // Permissions are restored so TempDirectory can remove the directory.
    chmod(dir_.Str().c_str(), 0755);
}

TEST(ConfigStore, OpensDorvelDbInTheProgramDirectory) {
    TempDirectory programDirectory;
    // The store loads the SQLite library from the directory it is given, as the next test's
    // kNotLoaded shows. A link to the library makes this temporary directory a working program
    // directory.
    std::filesystem::create_symlink(data::ProgramDirectory() + "/libsqlite3.so",
                                    programDirectory.File("libsqlite3.so"));
    ConfigStore store(programDirectory.Str());
    ASSERT_TRUE(store.Open());
    // Open without a path uses the fixed file name in the given directory.
    EXPECT_EQ(store.Path(), programDirectory.Str() + "/Dorvel.db");
    ASSERT_TRUE(store.EnsureTable());
    ASSERT_TRUE(store.SetLastDb("x.db"));
    EXPECT_TRUE(data::PathExists(programDirectory.File("Dorvel.db")));
}

TEST(ConfigStore, WithoutTheLibraryEveryOperationFails) {
    TempDirectory empty;
    ConfigStore store(empty.Str());
    auto opened = store.Open();
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().code, data::kNotLoaded);
    // The load error names the directory that was searched.
    EXPECT_NE(opened.error().message.find(empty.Str()), std::string::npos);
    EXPECT_FALSE(store.Load());
    EXPECT_FALSE(store.SetLastSql("x"));
    // No config file is created when the library could not be loaded.
    EXPECT_FALSE(data::PathExists(empty.File("Dorvel.db")));
}

}  // namespace
