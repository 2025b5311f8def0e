/*
 * Tests data::SqliteApi, the table of SQLite entry points kept per library path, and how
 * SqliteLibrary and ConfigStore share it. SqliteApi::For(path) hands out a shared table, and
 * LoadAttempts counts real loads process-wide, so tests compare it before and after their steps. A
 * fresh temporary directory linking the real library gives a path no earlier test has loaded. A
 * failed load is not kept, so a later lookup can succeed. The LoadFailure facts are worded for the
 * user by model::DescribeLoadFailure.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "StandInLibraries.h"
#include "TempDirectory.h"
#include "data/ConfigStore.h"
#include "data/Platform.h"
#include "data/SqliteApi.h"
#include "data/SqliteLibrary.h"
#include "model/LoadFailureText.h"

namespace {

using data::LoadFailure;
using data::LoadFault;
using data::SqliteApi;
using data::SqliteLibrary;

// A directory of its own holding the real library: a library path no other test has loaded.
struct FreshLibraryDirectory {
    // dir is constructed before this body runs, so the link goes into a directory that already
    // exists.
    FreshLibraryDirectory() { LinkRealSqlite(dir.Str()); }
    TempDirectory dir;
};

TEST(SqliteApi, OneLoadServesEveryConnectionAndTheConfigStore) {
    FreshLibraryDirectory fresh;
    // LoadAttempts counts loads across the whole process, so the test measures only the difference
    // from this value.
    const int before = SqliteApi::LoadAttempts();
    {
        SqliteLibrary first(fresh.dir.Str());
        SqliteLibrary second(fresh.dir.Str());
        // The config store opened on the same directory is expected to take its entry points from
        // the same table and add no load.
        data::ConfigStore config(fresh.dir.Str());
        ASSERT_TRUE(first.Loaded()) << first.LoadError();
        ASSERT_TRUE(second.Loaded()) << second.LoadError();
        ASSERT_EQ(first.Open(":memory:"), SQLITE_OK);
        ASSERT_EQ(second.Open(":memory:"), SQLITE_OK);
        ASSERT_EQ(first.Exec("create table t(a)"), SQLITE_OK);
        EXPECT_FALSE(second.TableExists("t"));  // one table of entry points, two connections
        ASSERT_TRUE(config.OpenAt(fresh.dir.File("Dorvel.db")));
        ASSERT_TRUE(config.EnsureTable());
        // Two connections and the config store together caused exactly one load.
        EXPECT_EQ(SqliteApi::LoadAttempts() - before, 1);
    }
    // Kept for the process: a connection made after every other is gone loads nothing again.
    SqliteLibrary later(fresh.dir.Str());
    ASSERT_TRUE(later.Loaded());
    EXPECT_EQ(later.Open(":memory:"), SQLITE_OK);
    EXPECT_EQ(SqliteApi::LoadAttempts() - before, 1);
    // Two calls give the same shared_ptr: For hands back the table it keeps for the path.
    EXPECT_EQ(SqliteApi::For(later.LibraryPath()), SqliteApi::For(later.LibraryPath()));
}

TEST(SqliteApi, EachLibraryPathHasItsOwnTable) {
    // The stand-in in bin/big-changes counts 3,000,000,000 rows more than were changed; a
    // connection on the real library beside it must still count its own.
    SqliteLibrary real(data::ProgramDirectory());
    SqliteLibrary bigChanges(data::ProgramDirectory() + "/big-changes");
    for (SqliteLibrary* db : {&real, &bigChanges}) {
        ASSERT_TRUE(db->Loaded()) << db->LoadError();
        ASSERT_EQ(db->Open(":memory:"), SQLITE_OK);
        ASSERT_EQ(db->Exec("create table t(a); insert into t values(1)"), SQLITE_OK);
    }
    // The real library counts only the one inserted row.
    EXPECT_EQ(real.Changes(), 1);
    EXPECT_EQ(bigChanges.Changes(), 3000000001LL);
    EXPECT_NE(SqliteApi::For(real.LibraryPath()), SqliteApi::For(bigChanges.LibraryPath()));
}

TEST(SqliteApi, ThreadsAskingAtOnceShareOneLoad) {
    FreshLibraryDirectory fresh;
    const std::string path = fresh.dir.File("libsqlite3.so");
    const int before = SqliteApi::LoadAttempts();
    // One slot per thread. Each lambda writes only its own slot, and join makes the writes visible
    // before they are read.
    std::vector<std::shared_ptr<const SqliteApi>> tables(8);
    std::vector<std::thread> threads;
    for (auto& table : tables) {
        threads.emplace_back([&table, &path] { table = SqliteApi::For(path); });
    }
    for (std::thread& thread : threads) thread.join();
    // Eight threads asking for the same path at once still caused a single load.
    EXPECT_EQ(SqliteApi::LoadAttempts() - before, 1);
    for (const auto& table : tables) {
        ASSERT_TRUE(table->Loaded());
        // Every thread got the very same table as the first one.
        EXPECT_EQ(table, tables.front());
    }
}

TEST(SqliteApi, AFailedLoadIsNotKeptSoALaterOneCanSucceed) {
    TempDirectory dir;
    // The directory is still empty, so this load fails.
    SqliteLibrary before(dir.Str());
    ASSERT_FALSE(before.Loaded());
    LinkRealSqlite(dir.Str());
    // Same path after the link: the earlier failure was not kept, so a new load runs and succeeds.
    SqliteLibrary after(dir.Str());
    EXPECT_TRUE(after.Loaded()) << after.LoadError();
    EXPECT_FALSE(before.Loaded());  // an existing connection keeps what it found
}

TEST(SqliteApi, FailuresGiveTheFactsAndTheModelWordsThem) {
    TempDirectory missing;
    SqliteLibrary noLibrary(missing.Str());
    const LoadFailure& cannotLoad = noLibrary.WhyNotLoaded();
    const std::string missingPath = missing.Str() + "/libsqlite3.so";
    EXPECT_EQ(cannotLoad.fault, LoadFault::kCannotLoad);
    EXPECT_EQ(cannotLoad.libraryPath, missingPath);
    EXPECT_NE(cannotLoad.reason, "");  // dlerror's text
    // The worded text holds the library path and, after it, dlerror's reason in brackets.
    EXPECT_EQ(model::DescribeLoadFailure(cannotLoad),
              "无法加载 libsqlite3.so：" + missingPath + "（" + cannotLoad.reason + "）");

    // A loadable shared library that is not SQLite: the first required entry point is missing.
    TempDirectory notSqlite;
    ASSERT_TRUE(LinkNonSqlite(notSqlite.Str()));
    SqliteLibrary lacking(notSqlite.Str());
    const LoadFailure& noEntryPoint = lacking.WhyNotLoaded();
    const std::string lackingPath = notSqlite.Str() + "/libsqlite3.so";
    // The failure names the entry point that was missing, and the worded text puts it before the
    // library path.
    EXPECT_EQ(noEntryPoint.fault, LoadFault::kMissingEntryPoint);
    EXPECT_EQ(noEntryPoint.entryPoint, "sqlite3_open_v2");
    EXPECT_EQ(model::DescribeLoadFailure(noEntryPoint),
              "libsqlite3.so 缺少函数 sqlite3_open_v2：" + lackingPath);

    SqliteLibrary loaded(data::ProgramDirectory());
    // A good load reports kNone, which DescribeLoadFailure words as an empty string.
    EXPECT_EQ(loaded.WhyNotLoaded().fault, LoadFault::kNone);
    EXPECT_EQ(model::DescribeLoadFailure(loaded.WhyNotLoaded()), "");
}

// Fixed LoadFailure values check the wording without loading anything. The aggregates give fault,
// libraryPath, entryPoint and reason in that order.
TEST(LoadFailureText, WordsEachFault) {
    struct Case {
        LoadFailure failure;
        const char* want;
    } cases[] = {
        {{LoadFault::kNone, "/p/libsqlite3.so", "", ""}, ""},
        {{LoadFault::kCannotLoad, "/程序/libsqlite3.so", "", "wrong ELF class"},
         "无法加载 libsqlite3.so：/程序/libsqlite3.so（wrong ELF class）"},
        {{LoadFault::kCannotLoad, "/p/libsqlite3.so", "", ""},  // no reason: no brackets
         "无法加载 libsqlite3.so：/p/libsqlite3.so"},
        {{LoadFault::kMissingEntryPoint, "/p/libsqlite3.so", "sqlite3_step", ""},
         "libsqlite3.so 缺少函数 sqlite3_step：/p/libsqlite3.so"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        // An empty reason drops the brackets entirely rather than leaving them empty.
        EXPECT_EQ(model::DescribeLoadFailure(c.failure), c.want);
    }
}

}  // namespace
