/*
 * Tests RecentStore, which keeps recently opened database paths in a table named recent inside the
 * DorvelDb file that the fixture opens as dorvelDb_. The cases cover ordering and de-duplication,
 * the ten-entry cap, adding the table to an older file without touching its config, refusing a
 * same-named table of another shape, and failing at once when another connection holds the write
 * lock.
 */
#include <string>
#include <vector>

#include "DorvelDbFixture.h"
#include "data/RecentStore.h"

namespace {

using Paths = std::vector<std::string>;

class RecentStoreTest : public DorvelDbTest {
protected:
    // Records a test failure when List returns an error, but still returns an empty list so the
    // caller's comparison runs.
    Paths List() {
        const auto paths = recent_.List();
        EXPECT_TRUE(paths) << paths.error().message;
        return paths.value_or(Paths{});
    }

    data::RecentStore recent_{dorvelDb_};
};

TEST_F(RecentStoreTest, TheLastOpenedComesFirstOnceAndTenAtMost) {
    OpenDorvelDb();
    EXPECT_EQ(List(), Paths{});
    for (const char* path : {"/a.db", "/b.db", R"(C:\it's\学生.db)", "/a.db"}) {
        ASSERT_TRUE(recent_.Add(path));
    }
    // Adding "/a.db" a second time moves it to the front instead of listing it twice, so four adds
    // leave three paths.
    EXPECT_EQ(List(), (Paths{"/a.db", R"(C:\it's\学生.db)", "/b.db"}));

    for (int i = 0; i < 12; ++i) ASSERT_TRUE(recent_.Add("/" + std::to_string(i) + ".db"));
    // After twelve more adds, only the ten newest remain; /0.db, /1.db and the three earlier paths
    // are dropped.
    EXPECT_EQ(List(), (Paths{"/11.db", "/10.db", "/9.db", "/8.db", "/7.db", "/6.db", "/5.db",
                             "/4.db", "/3.db", "/2.db"}));
    EXPECT_EQ(Scalar("select count(*) from recent"), "10");  // trimmed in the file too

    ASSERT_TRUE(recent_.Remove("/5.db"));
    // Removing a path that is not in the list still succeeds.
    ASSERT_TRUE(recent_.Remove("/not listed.db"));
    ASSERT_TRUE(recent_.Add("/4.db"));
    EXPECT_EQ(List(), (Paths{"/4.db", "/11.db", "/10.db", "/9.db", "/8.db", "/7.db", "/6.db",
                             "/3.db", "/2.db"}));
}

TEST_F(RecentStoreTest, AnOlderDorvelDbGetsTheTableAndKeepsItsConfig) {
    OpenDorvelDb(
        "create table config(lastDB, lastSQL, lastXm);"
        "insert into config values('old.db', 'select 1', 'x')");
    EXPECT_EQ(List(), Paths{});
    ASSERT_TRUE(recent_.Add("/new.db"));
    EXPECT_EQ(List(), Paths{"/new.db"});
    EXPECT_EQ(Scalar("select count(*) || ':' || lastDB || '|' || lastSQL || '|' || lastXm "
                     "from config"),
              "1:old.db|select 1|x");
}

TEST_F(RecentStoreTest, LeavesAForeignTableOfItsNameAlone) {
    OpenDorvelDb("create table recent(mine); insert into recent values('my data')");
    const auto added = recent_.Add("/a.db");
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error().code, data::kForeignTable);
    EXPECT_FALSE(recent_.List());
    EXPECT_EQ(Scalar("select group_concat(mine) from recent"), "my data");
}

TEST_F(RecentStoreTest, ALockedFileIsBusyAtOnceAndLosesNothing) {
    OpenDorvelDb();
    ASSERT_TRUE(recent_.Add("/a.db"));
    // user_ takes the write lock on the same file. The Add below must fail with a busy error, and
    // the earlier entry must survive the failure.
    ASSERT_EQ(user_.Exec("begin immediate"), SQLITE_OK);
    const auto busy = recent_.Add("/b.db");
    ASSERT_FALSE(busy);
    EXPECT_TRUE(data::IsBusy(busy.error()));
    ASSERT_EQ(user_.Rollback(), SQLITE_OK);
    EXPECT_EQ(List(), Paths{"/a.db"});
    ASSERT_TRUE(recent_.Add("/b.db"));
    EXPECT_EQ(List(), (Paths{"/b.db", "/a.db"}));
}

TEST(RecentStore, WithoutDorvelDbEveryOperationFails) {
    data::SqliteLibrary closed(data::ProgramDirectory());
    data::RecentStore recent(closed);
    EXPECT_FALSE(recent.Add("/a.db"));
    EXPECT_FALSE(recent.Remove("/a.db"));
    EXPECT_FALSE(recent.List());
}

}  // namespace
