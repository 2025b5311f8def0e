/*
 * Tests the store of run statements kept in Dorvel.db: every field read back as recorded,
 * plain-text search with ASCII-only case folding, filtering by database, deleting and clearing,
 * and the cap at the newest ten thousand. It also covers what happens when the file is locked,
 * read-only, from an older version, or holds a foreign object named history, and the format of the
 * local time stamps. Each test calls OpenDorvelDb first, because history_ works on the config
 * store's connection, and the user's connection looks at the rows or holds the lock.
 */
#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "DorvelDbFixture.h"
#include "data/HistoryStore.h"

namespace {

using data::HistoryEntry;

class HistoryStoreTest : public DorvelDbTest {
protected:
    // Entries differ only in statement and database; id is 0 because the store assigns it.
    static HistoryEntry Entry(const std::string& statement, const std::string& database = "/a.db") {
        return {0, database, statement, "2024-05-01T09:05:07", 12, SQLITE_OK, 3};
    }

    // The statements found, newest first.
    std::vector<std::string> Find(std::string_view text,
                                  std::string_view database = data::kAllDatabases,
                                  std::size_t limit = 100) {
        // Results come newest first, at most limit of them; the database filter can be
        // kAllDatabases.
        const auto found = history_.Search(text, database, limit);
        EXPECT_TRUE(found) << found.error().message;
        std::vector<std::string> statements;
        // On an error the failure is reported and an empty list returned, so the test goes on.
        for (const HistoryEntry& entry : found.value_or(std::vector<HistoryEntry>{})) {
            statements.push_back(entry.statement);
        }
        return statements;
    }

    void Record(const std::vector<std::string>& statements) {
        for (const std::string& statement : statements) {
            const auto recorded = history_.Record(Entry(statement));
            ASSERT_TRUE(recorded) << recorded.error().message;
        }
    }

    // Holds the fixture's config connection, which is opened only later, in each test's
    // OpenDorvelDb.
    data::HistoryStore history_{dorvelDb_};
};

using Statements = std::vector<std::string>;

TEST_F(HistoryStoreTest, KeepsEveryFieldAndGivesTheNewestFirst) {
    OpenDorvelDb();
    // Backslashes and a quote in the path, a line break in the statement, an extended result code,
    // and a row count above 2^32 (5,000,000,000), so all of it must survive storage unchanged.
    const HistoryEntry big{0,
                           R"(C:\数据\it's.db)",
                           "update t set a = 1\nwhere b = 'x';",
                           data::IsoLocalTime(std::time(nullptr)),
                           1234,
                           SQLITE_CONSTRAINT_UNIQUE,
                           5'000'000'000};
    ASSERT_TRUE(history_.Record(Entry("select 1")));
    ASSERT_TRUE(history_.Record(big));
    ASSERT_TRUE(history_.Record(Entry("select 3")));
    // A limit of 2 over three entries gives the newest two: "select 3", then big.
    const auto found = history_.Search("", data::kAllDatabases, 2);
    ASSERT_TRUE(found) << found.error().message;
    ASSERT_EQ(found->size(), 2u);
    EXPECT_EQ((*found)[0].statement, "select 3");
    HistoryEntry stored = (*found)[1];
    EXPECT_GT(stored.id, 0);
    // The stored id is checked to be positive, then zeroed so the entry can be compared field by
    // field with big.
    stored.id = 0;
    EXPECT_EQ(stored, big);
}

TEST_F(HistoryStoreTest, SearchFindsAnyPartInEitherAsciiCaseAsPlainText) {
    OpenDorvelDb();
    Record({"SELECT * FROM 学生 WHERE 姓名 = '张三'", "select name from t where name like 'a%b_c'",
            "update t set note = 'O''Brien'", "select 'ÄBC'", "delete from t"});
    // Traced: "%" and "_" match only the LIKE statement, so they are plain characters, not
    // wildcards; "'o''b" finds O''Brien through ASCII folding with the doubled quote kept literal;
    // "äbc" misses ÄBC because non-ASCII letters keep their case.
    struct Case {
        const char* text;
        Statements want;
    } cases[] = {
        {"学生", {"SELECT * FROM 学生 WHERE 姓名 = '张三'"}},
        {"select * from 学", {"SELECT * FROM 学生 WHERE 姓名 = '张三'"}},  // ASCII case folded
        {"%b_", {"select name from t where name like 'a%b_c'"}},
        {"%", {"select name from t where name like 'a%b_c'"}},  // no wildcard
        {"_", {"select name from t where name like 'a%b_c'"}},
        {"'o''b", {"update t set note = 'O''Brien'"}},
        {"äbc", {}},  // only ASCII is folded
        {"ÄBC", {"select 'ÄBC'"}},
        {"",
         {"delete from t", "select 'ÄBC'", "update t set note = 'O''Brien'",
          "select name from t where name like 'a%b_c'", "SELECT * FROM 学生 WHERE 姓名 = '张三'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Find(c.text), c.want);
    }
}

TEST_F(HistoryStoreTest, FiltersByDatabaseDeletesChosenEntriesAndClears) {
    OpenDorvelDb();
    ASSERT_TRUE(history_.Record(Entry("select 1", "/a.db")));
    ASSERT_TRUE(history_.Record(Entry("select 2", "/b.db")));
    ASSERT_TRUE(history_.Record(Entry("select 3", "/a.db")));
    EXPECT_EQ(Find("", "/a.db"), (Statements{"select 3", "select 1"}));
    EXPECT_EQ(Find("2", "/a.db"), Statements{});
    EXPECT_EQ(Find("", "/c.db"), Statements{});

    const auto all = history_.Search("", data::kAllDatabases, 10);
    ASSERT_TRUE(all);
    ASSERT_TRUE(history_.Delete({(*all)[0].id, (*all)[2].id}));
    EXPECT_EQ(Find(""), Statements{"select 2"});
    ASSERT_TRUE(history_.Clear());
    EXPECT_EQ(Find(""), Statements{});
}

TEST_F(HistoryStoreTest, KeepsTheNewestTenThousand) {
    OpenDorvelDb();
    Record({"first"});
    // Filled on the user's connection in one transaction: ten thousand writes of their own would
    // only make the test slow.
    ASSERT_EQ(user_.Exec("with recursive n(i) as (select 1 union all select i + 1 from n "
                         "where i < 10005) insert into history(db, statement, started, "
                         "durationMs, resultCode, rowCount) select '/a.db', 'select ' || i, "
                         "'2024-05-01T09:05:07', 0, 0, 0 from n"),
              SQLITE_OK)
        << user_.ErrorMessage();
    ASSERT_EQ(user_.Exec("delete from history where statement in ('select 500', 'select 501')"),
              SQLITE_OK);
    Record({"newest"});
    // Scalar reads on the user's connection, so the count is what was committed to the file.
    EXPECT_EQ(Scalar("select count(*) from history"), "10000");
    // 10,005 entries were there with the newest, the gap of two left by the delete counted out:
    // the oldest five went.
    EXPECT_EQ(Scalar("select count(*) from history where statement in ('first', 'select 1', "
                     "'select 4')"),
              "0");
    EXPECT_EQ(Scalar("select count(*) from history where statement = 'select 5'"), "1");
    EXPECT_EQ(Find("", data::kAllDatabases, 2), (Statements{"newest", "select 10005"}));
}

TEST_F(HistoryStoreTest, ALockedFileKeepsEntriesInOrderUntilTheNextCall) {
    OpenDorvelDb();
    Record({"select 1"});
    // The user's connection takes the write lock, so Record fails busy and keeps the entry in
    // memory instead of dropping it.
    ASSERT_EQ(user_.Exec("begin immediate"), SQLITE_OK);
    const auto busy = history_.Record(Entry("select 2"));
    ASSERT_FALSE(busy);
    EXPECT_TRUE(data::IsBusy(busy.error()));
    EXPECT_EQ(history_.PendingCount(), 1u);
    ASSERT_EQ(user_.Rollback(), SQLITE_OK);

    // The next Record writes the pending entry first and then its own, so the order stays 1, 2, 3.
    Record({"select 3"});
    EXPECT_EQ(history_.PendingCount(), 0u);
    EXPECT_EQ(Find(""), (Statements{"select 3", "select 2", "select 1"}));
}

TEST_F(HistoryStoreTest, AnUnwritableDorvelDbGivesErrorsAndReadsOn) {
    OpenDorvelDb();
    Record({"select 1"});
    // query_only makes each write fail with an error other than busy, so the entry is not queued,
    // Clear fails, and reads still work.
    ASSERT_EQ(dorvelDb_.Exec("pragma query_only = 1"), SQLITE_OK);  // as a read-only file would
    const auto refused = history_.Record(Entry("select 2"));
    ASSERT_FALSE(refused);
    EXPECT_FALSE(data::IsBusy(refused.error()));
    EXPECT_EQ(history_.PendingCount(), 0u);  // nothing piles up in memory
    EXPECT_FALSE(history_.Clear());
    EXPECT_EQ(Find(""), Statements{"select 1"});
}

TEST_F(HistoryStoreTest, AnOlderDorvelDbWithOnlyConfigOpensWithoutLoss) {
    // An older file with only the config table gains an empty history, and its config row stays
    // whole and still loads.
    OpenDorvelDb(
        "create table config(lastDB, lastSQL, lastXm);"
        "insert into config values('old.db', 'select 1', 'x')");
    EXPECT_EQ(Find(""), Statements{});
    Record({"select 2"});
    EXPECT_EQ(Find(""), Statements{"select 2"});
    EXPECT_EQ(Scalar("select count(*) || ':' || lastDB || '|' || lastSQL || '|' || lastXm "
                     "from config"),
              "1:old.db|select 1|x");
    const auto values = config_.Load();
    ASSERT_TRUE(values);
    EXPECT_EQ(values->lastSql, "select 1");
}

TEST_F(HistoryStoreTest, LeavesAForeignTableOfItsNameAlone) {
    // A view named history makes both writing and searching fail with kForeignTable, and the view
    // is left as it was.
    OpenDorvelDb("create view history as select 1 as id");
    const auto recorded = history_.Record(Entry("select 1"));
    ASSERT_FALSE(recorded);
    EXPECT_EQ(recorded.error().code, data::kForeignTable);
    EXPECT_FALSE(history_.Search("", data::kAllDatabases, 10));
    EXPECT_EQ(Scalar("select type from sqlite_master where name = 'history'"), "view");
}

TEST(IsoLocalTime, WritesTheLocalCalendarTimeToTheSecond) {
    const std::time_t now = std::time(nullptr);
    const std::string text = data::IsoLocalTime(now);
    ASSERT_TRUE(std::regex_match(text, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)"))) << text;
    std::tm parsed{};
    ASSERT_EQ(std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d", &parsed.tm_year, &parsed.tm_mon,
                          &parsed.tm_mday, &parsed.tm_hour, &parsed.tm_min, &parsed.tm_sec),
              6);
    parsed.tm_year -= 1900;
    parsed.tm_mon -= 1;
    // Traced: "2024-05-01" gives tm_year 124 and tm_mon 4; tm_isdst -1 lets mktime decide whether
    // daylight saving applies.
    parsed.tm_isdst = -1;
    EXPECT_EQ(std::mktime(&parsed), now);  // back through the local time zone
}

}  // namespace
