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

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ConfigStoreTest : public ::testing::Test {
protected:
    // Opens a store on the file, as the program does at start.
    static void OpenStore(ConfigStore& store, const std::string& path) {
        auto opened = store.OpenAt(path);
        ASSERT_TRUE(opened) << opened.error().message;
        auto ensured = store.EnsureTable();
        ASSERT_TRUE(ensured) << ensured.error().message;
    }

    static ConfigValues Load(ConfigStore& store) {
        auto values = store.Load();
        EXPECT_TRUE(values) << values.error().message;
        return values.value_or(ConfigValues{});
    }

    // What the file holds, read on a connection of its own: one line per row of config.
    std::vector<std::string> Rows() {
        data::SqliteLibrary db(data::ProgramDirectory());
        EXPECT_EQ(db.Open(path_, false), SQLITE_OK);
        data::Statement stmt;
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
    EXPECT_EQ(Rows(), std::vector<std::string>{"texttexttext:||"});
}

TEST_F(ConfigStoreTest, ValuesSurviveReopenWithoutASecondRow) {
    OpenStore(store_, path_);
    ASSERT_TRUE(store_.SetLastDb("学生.db"));
    ASSERT_TRUE(store_.SetLastSql("select 1"));
    ASSERT_TRUE(store_.SetLastXm("xm"));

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
    const std::string values[] = {
        R"(C:\it's\学生 库.db)",
        "select * from t\nwhere name = 'O''Brien' and id = ?;\r\n-- 注释",
        "",
        "'); drop table config; --",
    };
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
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
    EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(ConfigStoreTest, ClearLastDbLeavesTheOtherColumns) {
    OpenStore(store_, path_);
    ASSERT_TRUE(store_.SetLastDb("a.db"));
    ASSERT_TRUE(store_.SetLastSql("select 2"));
    ASSERT_TRUE(store_.SetLastXm("x"));
    ASSERT_TRUE(store_.ClearLastDb());
    const ConfigValues values = Load(store_);
    EXPECT_EQ(values.lastDb, "");
    EXPECT_EQ(values.lastSql, "select 2");
    EXPECT_EQ(values.lastXm, "x");
}

TEST_F(ConfigStoreTest, ReadsNullAsEmptyAndAMissingRowAsEmpty) {
    {
        data::SqliteLibrary db(data::ProgramDirectory());
        ASSERT_EQ(db.Open(path_), SQLITE_OK);
        ASSERT_EQ(db.Exec("create table config(lastDB, lastSQL, lastXm)"), SQLITE_OK);
    }
    OpenStore(store_, path_);  // finds the table and adds nothing
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Load(store_).lastSql, "");
    // An update with no row to change would lose the value silently.
    auto set = store_.SetLastSql("select 1");
    ASSERT_FALSE(set);
    EXPECT_FALSE(set.error().message.empty());

    data::SqliteLibrary db(data::ProgramDirectory());
    ASSERT_EQ(db.Open(path_), SQLITE_OK);
    ASSERT_EQ(db.Exec("insert into config values(NULL, 'kept', NULL)"), SQLITE_OK);
    const ConfigValues values = Load(store_);
    EXPECT_EQ(values.lastDb, "");
    EXPECT_EQ(values.lastSql, "kept");
    EXPECT_EQ(values.lastXm, "");
}

TEST_F(ConfigStoreTest, RefusesAFileThatIsNotADatabaseAndLeavesItAlone) {
    std::string foreign;
    for (int i = 0; i < 200; ++i) foreign += "这不是数据库 line " + std::to_string(i) + "\n";
    std::ofstream(path_, std::ios::binary) << foreign;

    auto opened = store_.OpenAt(path_);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().code, SQLITE_NOTADB);
    EXPECT_EQ(opened.error().message, "file is not a database");
    EXPECT_FALSE(store_.IsOpen());
    EXPECT_FALSE(store_.EnsureTable());
    EXPECT_FALSE(store_.SetLastDb("x"));
    EXPECT_FALSE(store_.Load());

    EXPECT_EQ(ReadFile(path_), foreign);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()),
                            std::filesystem::directory_iterator()),
              1);  // no journal left behind either
}

TEST_F(ConfigStoreTest, ReportsADirectoryThatCannotBeWritten) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
    ASSERT_EQ(chmod(dir_.Str().c_str(), 0555), 0);
    auto opened = store_.OpenAt(path_);
    EXPECT_FALSE(opened && store_.EnsureTable());
    chmod(dir_.Str().c_str(), 0755);
}

TEST(ConfigStore, OpensDorvelDbInTheProgramDirectory) {
    TempDirectory programDirectory;
    std::filesystem::create_symlink(data::ProgramDirectory() + "/libsqlite3.so",
                                    programDirectory.File("libsqlite3.so"));
    ConfigStore store(programDirectory.Str());
    ASSERT_TRUE(store.Open());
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
    EXPECT_NE(opened.error().message.find(empty.Str()), std::string::npos);
    EXPECT_FALSE(store.Load());
    EXPECT_FALSE(store.SetLastSql("x"));
    EXPECT_FALSE(data::PathExists(empty.File("Dorvel.db")));
}

}  // namespace
