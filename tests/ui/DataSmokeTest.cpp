// The data layer's Windows paths: loading sqlite3.dll beside the program and UTF-8 file names.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/Text.h"
#include "data/ConfigStore.h"
#include "data/Platform.h"
#include "data/SqliteLibrary.h"

namespace {

// ProgramDirectory must give a directory with no trailing separator, so the library path can be
// built by appending "\\sqlite3.dll". Chinese table names, column names and values must then
// round-trip through Exec, Prepare and the column readers as UTF-8.
TEST(DataSmoke, LoadsSqliteDllFromTheProgramDirectory) {
    const std::string directory = data::ProgramDirectory();
    ASSERT_FALSE(directory.empty());
    // A trailing backslash would leave two backslashes in the library path expected below.
    EXPECT_NE(directory.back(), '\\');

    data::SqliteLibrary db(directory);
    ASSERT_TRUE(db.Loaded()) << db.LoadError();
    EXPECT_EQ(db.LibraryPath(), directory + "\\sqlite3.dll");
    EXPECT_EQ(db.LibVersion(), "3.53.0");
    // ":memory:" opens a private database that lives only in memory, so the test leaves no file
    // behind.
    ASSERT_EQ(db.Open(":memory:"), SQLITE_OK) << db.ErrorMessage();
    ASSERT_EQ(db.Exec("create table 学生(姓名); insert into 学生 values('张三（一班）')"),
              SQLITE_OK);
    data::Statement stmt;
    ASSERT_EQ(db.Prepare("select 姓名 from 学生", stmt), SQLITE_OK);
    ASSERT_EQ(db.Step(stmt), SQLITE_ROW);
    EXPECT_EQ(db.ColumnText(stmt, 0), "张三（一班）");
    EXPECT_EQ(db.ColumnName(stmt, 0), "姓名");
}

// The folder under the temp directory does not exist, so loading must fail. The error text must
// name the full DLL path that was tried, and Open must answer kNotLoaded rather than reach into a
// library that is not there.
TEST(DataSmoke, MissingDllIsReportedWithItsPath) {
    const std::string directory =
        base::Narrow(std::filesystem::temp_directory_path().wstring()) + "dorvel-no-such-folder";
    data::SqliteLibrary db(directory);
    EXPECT_FALSE(db.Loaded());
    EXPECT_NE(db.LoadError().find(directory + "\\sqlite3.dll"), std::string::npos)
        << db.LoadError();
    EXPECT_EQ(db.Open(":memory:"), data::kNotLoaded);
}

// A value is written through one ConfigStore and read back through a fresh one, so it must have
// reached the file itself. The file name is non-ASCII and is passed on as UTF-8.
TEST(DataSmoke, ConfigStoreWorksUnderAChineseFileName) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / L"Dorvel配置测试.db";
    // Removes a file left by an earlier run, so the first OpenAt starts from an empty database.
    std::filesystem::remove(file);
    const std::string path = base::Narrow(file.wstring());
    {
        data::ConfigStore store(data::ProgramDirectory());
        ASSERT_TRUE(store.OpenAt(path));
        ASSERT_TRUE(store.EnsureTable());
        // The value holds backslashes, Chinese characters and a single quote, which SQL built by
        // pasting text together would break on.
        ASSERT_TRUE(store.SetLastDb(R"(C:\数据\it's.db)"));
    }
    // The first store's scope has ended by here, so the file must exist on its own.
    EXPECT_TRUE(data::PathExists(path));
    {
        data::ConfigStore store(data::ProgramDirectory());
        ASSERT_TRUE(store.OpenAt(path));
        ASSERT_TRUE(store.EnsureTable());
        auto values = store.Load();
        ASSERT_TRUE(values);
        EXPECT_EQ(values->lastDb, R"(C:\数据\it's.db)");
    }
    std::filesystem::remove(file);
}

// A drive prefix with no separator, a relative parent path and forward slashes all count as naming
// a directory; a bare file name does not. FullPath joins a bare name to the current directory with
// a backslash.
TEST(DataSmoke, HasDirectoryRecognisesWindowsNames) {
    EXPECT_TRUE(data::HasDirectory("C:db.sqlite"));
    EXPECT_TRUE(data::HasDirectory("..\\x.db"));
    EXPECT_TRUE(data::HasDirectory("/tmp/x"));
    EXPECT_FALSE(data::HasDirectory("学生.db"));
    EXPECT_EQ(data::FullPath("a.db"),
              base::Narrow(std::filesystem::current_path().wstring()) + "\\a.db");
}

}  // namespace
