/*
 * Tests the Session, which opens, closes and commits a database through a loaded SqliteLibrary.
 * Also covered are path resolution for typed names, the SQL text builders, and Outcome lines.
 * RunSql runs a text of statements and returns one outcome line per statement. The fixture builds
 * its session on db_, and Scalar reads through that same library, so it sees what the session
 * wrote.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "TempDirectory.h"
#include "data/Platform.h"
#include "data/SqlText.h"
#include "data/SqliteLibrary.h"
#include "model/Session.h"
#include "model/SqlRunner.h"

namespace {

using model::ObjectKind;
using model::Session;

// The outcome line of a statement that changed no rows.
constexpr const char* kOk0 = "Code:0. Message:not an error. Row:0";

// Reads the whole file as bytes, so a test can confirm that a refused open left the content
// untouched.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ResolveDatabasePath, JoinsBareNamesToTheProgramDirectory) {
    // FullPath("") yields the working directory, which relative paths with a directory part are
    // joined to.
    const std::string cwd = data::FullPath("");
    struct Case {
        const char* typed;
        std::string want;
    } cases[] = {
        {"a.db", "/prog/a.db"},
        {"  学生 库.db \t", "/prog/学生 库.db"},  // inner blanks are part of the name
        {"/data/x.db", "/data/x.db"},
        {"sub/x.db", cwd + "/sub/x.db"},  // a directory part is used as given
        {"C:x.db", cwd + "/C:x.db"},      // a drive counts as a directory part
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const base::Result<std::string> path = model::ResolveDatabasePath(c.typed, "/prog");
        ASSERT_TRUE(path);
        EXPECT_EQ(*path, c.want);
    }
    // Names that are empty or only blanks give an error instead of a path.
    for (const char* empty : {"", "   ", "\t"}) {
        const base::Result<std::string> path = model::ResolveDatabasePath(empty, "/prog");
        ASSERT_FALSE(path);
        EXPECT_EQ(path.error().message, "请输入数据库文件名！");
    }
}

TEST(SessionSql, QuotesNamesInTableStatements) {
    // Embedded double quotes are doubled inside the quoted name, and LeadingKeyword skips both
    // comment styles and lowercases the word.
    EXPECT_EQ(model::SelectAllSql("学 \"生\""), "select * from \"学 \"\"生\"\"\"");
    EXPECT_EQ(model::ColumnsProbeSql("t"), "select * from \"t\" where 1 = 2");
    EXPECT_EQ(model::LeadingKeyword(" -- x\n /* y */ VACUUM"), "vacuum");
}

TEST(Outcome, CountsPastTwoBillionInItsLine) {
    // The row count is 64-bit, so values at 2^31 - 1, past it and at 2^32 print in full.
    static_assert(std::is_same_v<decltype(model::Outcome::rows), std::int64_t>);
    struct Case {
        std::int64_t rows;
        const char* line;
    } cases[] = {
        {0, "Code:0. Message:not an error. Row:0"},
        {2147483647, "Code:0. Message:not an error. Row:2147483647"},
        {2147483648LL, "Code:0. Message:not an error. Row:2147483648"},
        {3000000000LL, "Code:0. Message:not an error. Row:3000000000"},
        {4294967296LL, "Code:0. Message:not an error. Row:4294967296"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(model::MakeOutcome(0, {}, c.rows).Line(), c.line);
    }
}

TEST(Outcome, RowsChangedReachTheLineIn64Bits) {
    // Through the library in bin/big-changes, whose sqlite3_changes64 counts 3,000,000,000
    // rows more than were changed: what a change of that size would show.
    data::SqliteLibrary db(data::ProgramDirectory() + "/big-changes");
    ASSERT_TRUE(db.Loaded()) << db.LoadError();
    Session session(db);
    TempDirectory dir;
    ASSERT_TRUE(session.Open(dir.File("big.db"), true));
    model::ResultStore rows;
    EXPECT_EQ(model::RunSql(session, "create table t(v)", rows).lines,
              std::vector<std::string>{kOk0});
    // Two inserted rows plus the library's 3,000,000,000 give 3000000002, which shows the count is
    // not cut to 32 bits on its way to the line.
    EXPECT_EQ(model::RunSql(session, "insert into t values(1), (2)", rows).lines,
              std::vector<std::string>{"Code:0. Message:not an error. Row:3000000002"});
    static_assert(std::is_same_v<decltype(session.RowsChangedBy(std::declval<data::Statement&>())),
                                 std::int64_t>);
    data::Statement stmt;
    ASSERT_EQ(db.Prepare("update t set v = 0", stmt), SQLITE_OK);
    ASSERT_EQ(db.Step(stmt), SQLITE_DONE);
    // RowsChangedBy reports the same 64-bit count for a statement stepped directly on the library.
    EXPECT_EQ(session.RowsChangedBy(stmt), 3000000002LL);
    // The statement is finalized before Close, so no prepared statement outlives the connection.
    db.Finalize(stmt);
    session.Close();
}

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db_.Loaded()) << db_.LoadError(); }

    // Creates the file at path_ if it does not exist yet.
    void OpenDb() { ASSERT_TRUE(session_.Open(path_, true)); }

    // The lines of a text run as the window runs it.
    std::vector<std::string> Run(const std::string& sql) {
        return model::RunSql(session_, sql, rows_).lines;
    }
    // The outcome line of the last statement run.
    std::string RunLast(const std::string& sql) { return Run(sql).back(); }

    // Returns the first column of the first row, "<null>" for NULL, or the library's error message
    // when prepare or step fails.
    std::string Scalar(const std::string& sql) {
        data::Statement stmt;
        if (db_.Prepare(sql, stmt) != SQLITE_OK || db_.Step(stmt) != SQLITE_ROW) {
            return "error: " + db_.ErrorMessage();
        }
        return db_.ColumnText(stmt, 0).value_or("<null>");
    }

    TempDirectory dir_;
    std::string path_ = dir_.File("s.db");
    data::SqliteLibrary db_{data::ProgramDirectory()};
    Session session_{db_};
    model::ResultStore rows_;
};

TEST_F(SessionTest, RefusesAFileThatIsNoDatabaseAndLeavesItAlone) {
    const std::string text = dir_.File("notes.txt");
    // 2048 bytes of 'x' form no valid database header, so the open must fail with SQLITE_NOTADB.
    const std::string content(2048, 'x');
    std::ofstream(text, std::ios::binary) << content;

    const base::Result<void> opened = session_.Open(text, true);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().code, SQLITE_NOTADB);
    EXPECT_EQ(opened.error().message, "file is not a database");
    EXPECT_FALSE(session_.IsOpen());
    EXPECT_EQ(ReadFile(text), content);
    // Exactly one entry in the directory shows the failed open created no file beside the text
    // file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), {}), 1);
}

TEST_F(SessionTest, StartupReopenNeverCreatesAMissingDatabase) {
    // With create off, a missing file fails with SQLITE_CANTOPEN and is not made.
    const base::Result<void> opened = session_.Open(path_, false);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().code, SQLITE_CANTOPEN);
    EXPECT_FALSE(opened.error().message.empty());
    EXPECT_FALSE(data::PathExists(path_));
}

TEST_F(SessionTest, RefusesADirectory) {
    for (bool create : {false, true}) {
        SCOPED_TRACE(create);
        const base::Result<void> opened = session_.Open(dir_.Str(), create);
        ASSERT_FALSE(opened);
        EXPECT_FALSE(opened.error().message.empty());
        EXPECT_FALSE(session_.IsOpen());
    }
}

TEST_F(SessionTest, AFailedOpenKeepsThePreviousDatabase) {
    OpenDb();
    // The failed open returns a nonzero code but leaves the open database and its path as they
    // were.
    ASSERT_TRUE(session_.Open(dir_.File("missing.db"), false).error().code);
    EXPECT_TRUE(session_.IsOpen());
    EXPECT_EQ(session_.Path(), path_);

    ASSERT_TRUE(session_.Open(dir_.File("other.db"), true));
    EXPECT_EQ(session_.Path(), dir_.File("other.db"));
    session_.Close();
    EXPECT_FALSE(session_.IsOpen());
    EXPECT_EQ(session_.Path(), "");
}

TEST_F(SessionTest, ListsTheCatalogInItsOrder) {
    OpenDb();
    ASSERT_EQ(RunLast("create table t(a unique, b); create view v as select a from t; "
                      "create index ix on t(b); "
                      "create trigger tr after insert on t begin select 1; end;"),
              kOk0);
    const auto objects = session_.ListObjects();
    ASSERT_TRUE(objects);
    std::vector<std::pair<std::string, ObjectKind>> got;
    for (const model::SchemaObject& o : *objects) got.emplace_back(o.name, o.kind);
    // Objects come in creation order, and the index that UNIQUE makes follows its table directly.
    EXPECT_EQ(got, (std::vector<std::pair<std::string, ObjectKind>>{
                       {"t", ObjectKind::kTable},
                       {"sqlite_autoindex_t_1", ObjectKind::kIndex},
                       {"v", ObjectKind::kView},
                       {"ix", ObjectKind::kIndex},
                       {"tr", ObjectKind::kTrigger}}));
    const auto columns = session_.ColumnsOf("v");
    ASSERT_TRUE(columns);
    EXPECT_EQ(*columns, std::vector<std::string>{"a"});
    EXPECT_FALSE(session_.ColumnsOf("nope"));
}

TEST_F(SessionTest, EmptiesAndDropsObjectsWithAwkwardNames) {
    OpenDb();
    // The transaction mode is turned off, so each run commits at once and the created tables are
    // visible to Scalar.
    ASSERT_TRUE(session_.SetTransactionMode(false) == std::nullopt);
    // The names hold a double quote, a space, a keyword, Chinese characters and an apostrophe, so
    // every statement built here must quote them.
    for (const std::string name : {"a\"b", "with space", "select", "学生", "it's"}) {
        SCOPED_TRACE(name);
        const std::string q = data::QuoteIdentifier(name);
        ASSERT_EQ(RunLast("create table " + q +
                          "(id integer primary key autoincrement, v); insert into " + q +
                          "(v) values(1), (2); create view " + data::QuoteIdentifier(name + "v") +
                          " as select * from " + q),
                  kOk0);

        // EmptySql runs two statements: the first deletes the two rows, and the second changes one
        // row, which resets the table's autoincrement counter.
        EXPECT_EQ(Run(session_.EmptySql(name)),
                  (std::vector<std::string>{"Code:0. Message:not an error. Row:2",
                                            "Code:0. Message:not an error. Row:1"}));
        ASSERT_EQ(RunLast("insert into " + q + "(v) values(3)"),
                  "Code:0. Message:not an error. Row:1");
        EXPECT_EQ(Scalar("select id from " + q), "1");  // the counter started again

        EXPECT_EQ(Run(model::DropSql(ObjectKind::kView, name + "v")),
                  std::vector<std::string>{kOk0});
        EXPECT_EQ(Run(model::DropSql(ObjectKind::kTable, name)), std::vector<std::string>{kOk0});
        // Neither the table nor its view remains in the catalog after the drops.
        EXPECT_EQ(Scalar("select count(*) from sqlite_master where name in (" +
                         data::QuoteLiteral(name) + ", " + data::QuoteLiteral(name + "v") + ")"),
                  "0");
    }
}

TEST_F(SessionTest, EmptyingWithoutASequenceTableSucceeds) {
    OpenDb();
    Run("create table plain(a); insert into plain values(1), (2), (3);");
    // A table without AUTOINCREMENT empties with a single statement. A missing table yields one
    // error line with code 1.
    EXPECT_EQ(Run(session_.EmptySql("plain")),
              std::vector<std::string>{"Code:0. Message:not an error. Row:3"});
    EXPECT_EQ(Run(session_.EmptySql("missing")),
              std::vector<std::string>{"Code:1. Message:no such table: missing. Row:0"});
}

TEST_F(SessionTest, DropsIndexesAndTriggersUnderTheTransactionMode) {
    OpenDb();
    Run("create table t(a); create index \"ix 1\" on t(a); "
        "create trigger \"on\" after insert on t begin select 1; end;");
    // The commit makes the table, index and trigger permanent, so the rollback below can only undo
    // the drops.
    session_.Commit();
    EXPECT_EQ(RunLast(model::DropSql(ObjectKind::kIndex, "ix 1")), kOk0);
    EXPECT_EQ(RunLast(model::DropSql(ObjectKind::kTrigger, "on")), kOk0);
    EXPECT_TRUE(session_.HasPendingWrites());  // drops wait for 提交 like any change
    session_.Rollback();
    // The rollback brings back the table, the index and the trigger: three catalog rows.
    EXPECT_EQ(Scalar("select count(*) from sqlite_master"), "3");
    // DropSql with kView on a table fails with the library's own message and code 1.
    EXPECT_EQ(RunLast(model::DropSql(ObjectKind::kView, "t")),
              "Code:1. Message:use DROP TABLE to delete table t. Row:0");
}

TEST_F(SessionTest, ClosingRollsBackWhatWasLeft) {
    OpenDb();
    Run("create table t(a)");
    session_.Commit();
    Run("insert into t values(1)");
    ASSERT_TRUE(session_.HasPendingWrites());
    // Closing with an uncommitted insert rolls it back, so the reopened database counts 0 rows.
    session_.Close();
    OpenDb();
    EXPECT_EQ(Scalar("select count(*) from t"), "0");
}

}  // namespace
