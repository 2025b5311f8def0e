#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "StandInLibraries.h"
#include "TempDirectory.h"
#include "data/Platform.h"
#include "data/SqlText.h"
#include "data/SqliteLibrary.h"

namespace {

using data::SqliteLibrary;
using data::Statement;

class SqliteLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // gtest builds the fixture anew for each test, so every test starts with its own empty
        // ":memory:" database.
        ASSERT_TRUE(db_.Loaded()) << db_.LoadError();
        ASSERT_EQ(db_.Open(":memory:"), SQLITE_OK) << db_.ErrorMessage();
    }

    // The first column of every row of a query, NULL as "<null>".
    std::vector<std::string> Column0(const std::string& sql) {
        std::vector<std::string> values;
        Statement stmt;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can be used only in functions
        // returning void.
        EXPECT_EQ(db_.Prepare(sql, stmt), SQLITE_OK) << db_.ErrorMessage();
        int rc;
        // Steps until something other than a row; a normal end is SQLITE_DONE, and anything else
        // is reported with the connection's message.
        while ((rc = db_.Step(stmt)) == SQLITE_ROW) {
            // ColumnText gives nullopt for NULL, which value_or turns into the marker.
            values.push_back(db_.ColumnText(stmt, 0).value_or("<null>"));
        }
        EXPECT_EQ(rc, SQLITE_DONE) << db_.ErrorMessage();
        return values;
    }

    SqliteLibrary db_{data::ProgramDirectory()};
};

TEST_F(SqliteLibraryTest, LoadsTheLibraryBesideTheProgram) {
    // Pins the exact version of the library the fixture loaded.
    EXPECT_EQ(db_.LibVersion(), "3.53.0");
    EXPECT_EQ(db_.LibraryPath(), data::ProgramDirectory() + "/libsqlite3.so");
    EXPECT_TRUE(db_.LoadError().empty());
}

TEST_F(SqliteLibraryTest, NumbersComeBackWhole) {
    Statement stmt;
    // 4294967296 is 2^32 and -9223372036854775808 is INT64_MIN; both would be cut or wrap in 32
    // bits, so ColumnInt64 must return them whole.
    ASSERT_EQ(db_.Prepare("select 4294967296, 0.5, -9223372036854775808, 2147483647", stmt),
              SQLITE_OK);
    ASSERT_EQ(db_.Step(stmt), SQLITE_ROW);
    EXPECT_EQ(db_.ColumnInt64(stmt, 0), 4294967296LL);
    EXPECT_EQ(db_.ColumnDouble(stmt, 1), 0.5);
    EXPECT_EQ(db_.ColumnInt64(stmt, 2), INT64_MIN);
    EXPECT_EQ(db_.ColumnInt(stmt, 3), 2147483647);
    EXPECT_EQ(db_.ColumnType(stmt, 0), SQLITE_INTEGER);
    EXPECT_EQ(db_.ColumnType(stmt, 1), SQLITE_FLOAT);
    // DataCount is 4 while a row is current; after SQLITE_DONE it drops to 0, as a later test
    // shows.
    EXPECT_EQ(db_.DataCount(stmt), 4);
}

TEST_F(SqliteLibraryTest, TextsBlobsAndNullCopiedOutWhole) {
    Statement stmt;
    ASSERT_EQ(
        db_.Prepare("select x'00410042', cast(x'610062' as text), NULL, '', '学生姓名' as 名称",
                    stmt),
        SQLITE_OK);
    ASSERT_EQ(db_.Step(stmt), SQLITE_ROW);
    EXPECT_EQ(db_.ColumnBlob(stmt, 0), (std::vector<std::uint8_t>{0, 0x41, 0, 0x42}));
    EXPECT_EQ(db_.ColumnBytes(stmt, 0), 4);
    EXPECT_EQ(db_.ColumnText(stmt, 1), std::string("a\0b", 3));
    // NULL comes back as nullopt and '' as an empty string, so the two stay apart.
    EXPECT_EQ(db_.ColumnText(stmt, 2), std::nullopt);
    EXPECT_EQ(db_.ColumnType(stmt, 2), SQLITE_NULL);
    EXPECT_EQ(db_.ColumnText(stmt, 3), std::string());
    EXPECT_EQ(db_.ColumnText(stmt, 4), "学生姓名");
    EXPECT_EQ(db_.ColumnName(stmt, 4), "名称");
    // A NULL read as a blob gives an empty vector.
    EXPECT_TRUE(db_.ColumnBlob(stmt, 2).empty());
}

TEST_F(SqliteLibraryTest, BoundValuesKeepTheirKindAndEmptyIsNotNull) {
    Statement stmt;
    // ?1 appears twice, so one bound value answers both typeof(?1) and the column after it.
    ASSERT_EQ(db_.Prepare("select typeof(?1), ?1, typeof(?2), typeof(?3), length(?3), "
                          "typeof(?4), typeof(?5), length(?5), typeof(?6), ?7",
                          stmt),
              SQLITE_OK);
    const std::string withNul("a\0b", 3);
    ASSERT_EQ(db_.BindInt64(stmt, 1, INT64_MIN), SQLITE_OK);
    ASSERT_EQ(db_.BindDouble(stmt, 2, 0.5), SQLITE_OK);
    // An empty string_view binds as empty text, not NULL: typeof gives text and length gives 0.
    ASSERT_EQ(db_.BindText(stmt, 3, std::string_view()), SQLITE_OK);
    ASSERT_EQ(db_.BindNull(stmt, 4), SQLITE_OK);
    // An empty blob stays a zero-length blob rather than becoming NULL.
    ASSERT_EQ(db_.BindBlob(stmt, 5, {}), SQLITE_OK);
    ASSERT_EQ(db_.BindBlob(stmt, 6, std::vector<std::uint8_t>{1, 2}), SQLITE_OK);
    ASSERT_EQ(db_.BindText(stmt, 7, withNul), SQLITE_OK);
    // The SQL has seven parameters, so index 8 is out of range.
    EXPECT_EQ(db_.BindNull(stmt, 8), SQLITE_RANGE);
    ASSERT_EQ(db_.Step(stmt), SQLITE_ROW);
    // One expected text per column, in order: ?1's type and value, then the types and lengths of
    // ?2 to ?6, and finally ?7 with its NUL intact.
    const std::vector<std::optional<std::string>> want = {
        "integer", "-9223372036854775808", "real", "text", "0", "null", "blob", "0", "blob",
        withNul};
    for (int c = 0; c < static_cast<int>(want.size()); ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(db_.ColumnText(stmt, c), want[static_cast<std::size_t>(c)]);
    }
    // Reset alone keeps the bindings; ClearBindings then sets every parameter to NULL, so
    // typeof(?1) reads "null".
    ASSERT_EQ(db_.Reset(stmt), SQLITE_OK);
    ASSERT_EQ(db_.ClearBindings(stmt), SQLITE_OK);
    ASSERT_EQ(db_.Step(stmt), SQLITE_ROW);
    EXPECT_EQ(db_.ColumnText(stmt, 0), "null");
}

TEST_F(SqliteLibraryTest, ColumnMetadataTracesResultColumnsToTheirTable) {
    // The origin and table-column calls need a library that offers the column metadata entry
    // points.
    ASSERT_TRUE(db_.HasColumnMetadata());
    ASSERT_EQ(db_.Exec("create table 学生(id integer primary key, 姓名 varchar(8) not null "
                       "collate nocase, b)"),
              SQLITE_OK);
    Statement stmt;
    ASSERT_EQ(db_.Prepare("select 姓名 as n, rowid, b + 1 from 学生", stmt), SQLITE_OK);
    // OriginOf traces a result column back to its database, table and column.
    const data::ColumnOrigin name = db_.OriginOf(stmt, 0);
    EXPECT_EQ(name.database, "main");
    EXPECT_EQ(name.table, "学生");
    EXPECT_EQ(name.column, "姓名");
    EXPECT_EQ(db_.OriginOf(stmt, 1).column, "id");  // the INTEGER PRIMARY KEY is the rowid
    EXPECT_EQ(db_.OriginOf(stmt, 2).table, "");     // an expression
    data::TableColumnFacts facts;
    // TableColumn fills facts from the declared schema, with the type and collation as written in
    // CREATE TABLE.
    ASSERT_EQ(db_.TableColumn("main", "学生", "姓名", facts), SQLITE_OK);
    EXPECT_EQ(facts.declaredType, "varchar(8)");
    EXPECT_EQ(facts.collation, "nocase");
    EXPECT_TRUE(facts.notNull);
    EXPECT_FALSE(facts.primaryKey);
    // An unknown column fails with SQLITE_ERROR, and the message names it as table.column.
    EXPECT_EQ(db_.TableColumn("main", "学生", "missing", facts), SQLITE_ERROR);
    EXPECT_EQ(db_.ErrorMessage(), "no such table column: 学生.missing");
}

TEST_F(SqliteLibraryTest, ChineseTextRoundTripsThroughATable) {
    ASSERT_EQ(db_.Exec("create table 学生(姓名 text); insert into 学生 values('张三（一班）')"),
              SQLITE_OK);
    // Non-ASCII names and values come back byte for byte.
    EXPECT_EQ(Column0("select 姓名 from 学生"), std::vector<std::string>{"张三（一班）"});
}

TEST_F(SqliteLibraryTest, QuotedLiteralsKeepEveryValueWhole) {
    // How the program writes a value into a statement's text (Dorvel.db's saves).
    ASSERT_EQ(db_.Exec("create table t(v)"), SQLITE_OK);
    // Values that a careless literal would break: a lone quote, empty text, doubled quotes, a '?'
    // that must not become a parameter, text that tries to end the statement, and a line break.
    const std::string values[] = {"it's",        "", "''", "a ? b", "x'); drop table t; --",
                                  "中文\n第二行"};
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        ASSERT_EQ(db_.Exec("delete from t"), SQLITE_OK);
        // QuoteLiteral's output is pasted straight into the SQL text; reading back the exact value
        // shows that the quoting round-trips.
        ASSERT_EQ(db_.Exec("insert into t values(" + data::QuoteLiteral(value) + ")"), SQLITE_OK)
            << db_.ErrorMessage();
        EXPECT_EQ(Column0("select v from t"), std::vector<std::string>{value});
    }
}

TEST_F(SqliteLibraryTest, ChangedRowsAreCountedIn64Bits) {
    // The library beside the program is new enough for sqlite3_changes64, and the count comes
    // back whole through a 64-bit type (a 2^31-row change is too big for a test; the library
    // below, which adds 3,000,000,000, shows that nothing on the way cuts it to 32 bits).
    static_assert(std::is_same_v<decltype(db_.Changes()), std::int64_t>);
    // Tells whether sqlite3_changes64 was found in the loaded library.
    EXPECT_TRUE(db_.HasChanges64());
    ASSERT_EQ(db_.Exec("create table t(v); insert into t values(1), (2), (3)"), SQLITE_OK);
    EXPECT_EQ(db_.Changes(), 3);
    ASSERT_EQ(db_.Exec("update t set v = v + 1"), SQLITE_OK);
    // An update of three rows reports 3: the count is for the last statement, not a running total.
    EXPECT_EQ(db_.Changes(), 3);
}

TEST(SqliteLibrary, ChangesComeFromSqlite3Changes64) {
    // bin/big-changes holds a library whose sqlite3_changes64 adds 3,000,000,000 to
    // sqlite3_changes and which takes every other entry point from the real library.
    SqliteLibrary db(data::ProgramDirectory() + "/big-changes");
    ASSERT_TRUE(db.Loaded()) << db.LoadError();
    ASSERT_TRUE(db.HasChanges64());
    ASSERT_EQ(db.Open(":memory:"), SQLITE_OK);
    ASSERT_EQ(db.Exec("create table t(v); insert into t values(1), (2)"), SQLITE_OK);
    EXPECT_EQ(db.Changes(), 3000000002LL);
}

TEST_F(SqliteLibraryTest, TableExistsMatchesTablesExactly) {
    ASSERT_EQ(db_.Exec("create table Students(a); create view V as select 1;"
                       "create table \"it's\"(a); create index ix on Students(a)"),
              SQLITE_OK);
    struct Case {
        const char* name;
        bool exists;
    } cases[] = {
        {"Students", true}, {"students", false},     {"V", false}, {"ix", false}, {"it's", true},
        {"it", false},      {"x' or '1'='1", false}, {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(db_.TableExists(c.name), c.exists);
    }
}

TEST_F(SqliteLibraryTest, EmptyResultHasItsColumnsBeforeTheFirstStep) {
    ASSERT_EQ(db_.Exec("create table t(a INT, b TEXT)"), SQLITE_OK);
    Statement stmt;
    ASSERT_EQ(db_.Prepare("select a, b, a + 1 from t", stmt), SQLITE_OK);
    // Column count, names and declared types are known right after Prepare, before any Step.
    EXPECT_EQ(db_.ColumnCount(stmt), 3);
    EXPECT_EQ(db_.ColumnName(stmt, 0), "a");
    EXPECT_EQ(db_.ColumnName(stmt, 1), "b");
    EXPECT_EQ(db_.ColumnDeclType(stmt, 0), "INT");
    // An expression has no declared type, which comes back as an empty string.
    EXPECT_EQ(db_.ColumnDeclType(stmt, 2), "");
    EXPECT_EQ(db_.Sql(stmt), "select a, b, a + 1 from t");
    EXPECT_EQ(db_.Step(stmt), SQLITE_DONE);
    EXPECT_EQ(db_.DataCount(stmt), 0);
    EXPECT_EQ(db_.Finalize(stmt), SQLITE_OK);
    // Finalize also empties the Statement, so it tests false afterwards.
    EXPECT_FALSE(stmt);
}

TEST_F(SqliteLibraryTest, PrepareReportsTheTailAndAcceptsBlankText) {
    Statement stmt;
    std::size_t tail = 0;
    // tail is the byte offset where unparsed text begins: 9, just after "select 1;".
    ASSERT_EQ(db_.Prepare("select 1; select 2", stmt, &tail), SQLITE_OK);
    EXPECT_EQ(tail, 9u);
    // In place, from a text that a NUL follows: the same tails, never past the text.
    const std::string script = "select 1; select 2;  ";
    const std::string_view view = script;
    // From 0 the tail is 9; from 9 (" select 2;  ") it is 10, past the leading blank and the ';';
    // from 19 only two blanks remain, giving tail 2 and no statement.
    for (const auto& [from, want] : {std::pair{0, 9}, {9, 10}, {19, 2}}) {
        SCOPED_TRACE(from);
        // Every substr ends where script ends, so the NUL that std::string keeps after its
        // characters terminates each view.
        ASSERT_EQ(db_.PrepareTerminated(view.substr(from), stmt, &tail), SQLITE_OK);
        EXPECT_EQ(tail, static_cast<std::size_t>(want));
        EXPECT_EQ(static_cast<bool>(stmt), from < 19);
    }
    // Text with only a comment prepares with SQLITE_OK but leaves the Statement empty.
    ASSERT_EQ(db_.Prepare("  -- only a comment\n", stmt, &tail), SQLITE_OK);
    EXPECT_FALSE(stmt);
    // Stepping an empty Statement is SQLITE_MISUSE, not a crash.
    EXPECT_EQ(db_.Step(stmt), SQLITE_MISUSE);
    EXPECT_EQ(db_.Prepare("selec 1", stmt), SQLITE_ERROR);
    EXPECT_NE(db_.ErrorMessage().find("syntax error"), std::string::npos);
}

TEST_F(SqliteLibraryTest, MemoryDatabasesArePrivateAndUnbacked) {
    ASSERT_EQ(db_.Exec("create table t(a)"), SQLITE_OK);
    // A second connection on the same library gets a separate in-memory database.
    SqliteLibrary other(data::ProgramDirectory());
    ASSERT_EQ(other.Open(":memory:"), SQLITE_OK);
    EXPECT_FALSE(other.TableExists("t"));
    EXPECT_TRUE(db_.TableExists("t"));
    // Opening ":memory:" creates no file of that name.
    EXPECT_FALSE(data::PathExists(":memory:"));
}

TEST_F(SqliteLibraryTest, CloseFinalizesLiveStatementsFirst) {
    ASSERT_EQ(db_.Exec("create table t(a); insert into t values(1), (2)"), SQLITE_OK);
    Statement running;
    ASSERT_EQ(db_.Prepare("select a from t", running), SQLITE_OK);
    ASSERT_EQ(db_.Step(running), SQLITE_ROW);
    Statement moved;
    {
        Statement temporary;
        ASSERT_EQ(db_.Prepare("select 1", temporary), SQLITE_OK);
        // After the move, only moved holds the handle; Close must still empty it, as checked
        // below.
        moved = std::move(temporary);
    }
    Statement finalized;
    ASSERT_EQ(db_.Prepare("select 2", finalized), SQLITE_OK);
    // An already finalized statement is among them, and Close still returns SQLITE_OK.
    db_.Finalize(finalized);

    // Close succeeds although statements are still live, and leaves those handles empty.
    EXPECT_EQ(db_.Close(), SQLITE_OK);
    EXPECT_FALSE(db_.IsOpen());
    EXPECT_FALSE(running);
    EXPECT_FALSE(moved);
    EXPECT_EQ(db_.Step(running), SQLITE_MISUSE);
    EXPECT_EQ(db_.Prepare("select 1", running), SQLITE_MISUSE);  // closed: no crash
    // After Close the connection can be opened again.
    EXPECT_EQ(db_.Open(":memory:"), SQLITE_OK);                  // and it opens again
}

TEST(SqliteLibrary, StatementsMayOutliveTheirConnection) {
    Statement stmt;
    {
        SqliteLibrary db(data::ProgramDirectory());
        ASSERT_EQ(db.Open(":memory:"), SQLITE_OK);
        ASSERT_EQ(db.Prepare("select 1", stmt), SQLITE_OK);
    }
    // Destroying the connection empties the Statement, so it holds no handle to a closed database.
    EXPECT_FALSE(stmt);
}

TEST_F(SqliteLibraryTest, TransactionStateFollowsBeginWriteAndRollback) {
    // The transaction checks rely on the autocommit entry point being present.
    ASSERT_TRUE(db_.HasAutocommit());
    ASSERT_EQ(db_.Exec("create table t(a)"), SQLITE_OK);
    EXPECT_EQ(db_.Commit(), SQLITE_ERROR);  // no transaction: SQLite's own rule
    EXPECT_NE(db_.ErrorMessage().find("no transaction is active"), std::string::npos);

    ASSERT_EQ(db_.Begin(), SQLITE_OK);
    EXPECT_TRUE(db_.InTransaction());
    // BEGIN by itself writes nothing; HasPendingWrites turns true only after the insert.
    EXPECT_FALSE(db_.HasPendingWrites());
    ASSERT_EQ(db_.Exec("insert into t values(1)"), SQLITE_OK);
    EXPECT_EQ(db_.Changes(), 1);
    EXPECT_TRUE(db_.HasPendingWrites());
    ASSERT_EQ(db_.Rollback(), SQLITE_OK);
    EXPECT_FALSE(db_.InTransaction());
    // The rollback discarded the insert.
    EXPECT_TRUE(Column0("select a from t").empty());
    // VACUUM runs here, outside any transaction.
    EXPECT_EQ(db_.Vacuum(), SQLITE_OK);
}

TEST_F(SqliteLibraryTest, TellsReadingStatementsFromWritingOnes) {
    ASSERT_EQ(db_.Exec("create table t(a)"), SQLITE_OK);
    Statement reading, writing;
    ASSERT_EQ(db_.Prepare("select a from t", reading), SQLITE_OK);
    ASSERT_EQ(db_.Prepare("insert into t values(1)", writing), SQLITE_OK);
    EXPECT_TRUE(db_.StatementReadOnly(reading));
    EXPECT_FALSE(db_.StatementReadOnly(writing));
    // An empty Statement reports false, the same as a writing statement.
    EXPECT_FALSE(db_.StatementReadOnly(Statement()));
}

TEST_F(SqliteLibraryTest, ExecHandsBackSqliteErrorText) {
    std::string error;
    EXPECT_EQ(db_.Exec("select * from missing", &error), SQLITE_ERROR);
    // The error text is SQLite's own message, returned through the out-parameter.
    EXPECT_EQ(error, "no such table: missing");
    EXPECT_EQ(db_.Exec("select 1", &error), SQLITE_OK);
    // A successful Exec clears the out-parameter.
    EXPECT_TRUE(error.empty());
}

TEST_F(SqliteLibraryTest, ProgressHandlerInterruptsALongStatement) {
    int calls = 0;
    // The handler runs every 100 steps and returns 1 on its third call, which interrupts the
    // statement. The recursive query never ends by itself, so only the handler stops it.
    db_.SetProgressHandler(
        100, [](void* context) { return ++*static_cast<int*>(context) >= 3 ? 1 : 0; }, &calls);
    EXPECT_EQ(db_.Exec("with recursive n(i) as (select 1 union all select i + 1 from n) "
                       "select count(*) from n"),
              SQLITE_INTERRUPT);
    EXPECT_EQ(calls, 3);
    // A null handler removes it, so the next statement runs to completion.
    db_.SetProgressHandler(0, nullptr, nullptr);
    EXPECT_EQ(db_.Exec("select 1"), SQLITE_OK);
}

TEST_F(SqliteLibraryTest, RekeyIsUnavailableWithoutEncryption) {
    // The library beside the program offers no encryption, so Rekey returns kNotAvailable and
    // still sets a message.
    EXPECT_EQ(db_.Rekey("key", 3), data::kNotAvailable);
    EXPECT_FALSE(db_.ErrorMessage().empty());
}

TEST(SqliteLibrary, FailedOpenKeepsTheReason) {
    TempDirectory dir;
    SqliteLibrary db(data::ProgramDirectory());
    const std::string missing = dir.File("missing.db");
    // With create false, SQLite may not make the file, so the open fails and no file appears.
    EXPECT_EQ(db.Open(missing, /*create=*/false), SQLITE_CANTOPEN);
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(db.ErrorCode(), SQLITE_CANTOPEN);
    EXPECT_EQ(db.ErrorMessage(), "unable to open database file");
    EXPECT_FALSE(data::PathExists(missing));

    EXPECT_EQ(db.Open(missing), SQLITE_OK);  // create is the default
    EXPECT_TRUE(data::PathExists(missing));
}

TEST(SqliteLibrary, MissingLibraryGivesErrorsNotCrashes) {
    TempDirectory empty;
    SqliteLibrary db(empty.Str());
    EXPECT_FALSE(db.Loaded());
    // LoadError names the library path that was tried.
    EXPECT_NE(db.LoadError().find(empty.Str() + "/libsqlite3.so"), std::string::npos)
        << db.LoadError();
    // Every call after a failed load returns kNotLoaded or a neutral answer.
    EXPECT_EQ(db.Open(":memory:"), data::kNotLoaded);
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(db.ErrorCode(), data::kNotLoaded);
    // ErrorMessage and the Exec out-parameter both carry the load error.
    EXPECT_EQ(db.ErrorMessage(), db.LoadError());
    std::string error;
    EXPECT_EQ(db.Exec("select 1", &error), data::kNotLoaded);
    EXPECT_EQ(error, db.LoadError());
    Statement stmt;
    EXPECT_EQ(db.Prepare("select 1", stmt), data::kNotLoaded);
    EXPECT_FALSE(db.TableExists("t"));
    EXPECT_EQ(db.Begin(), data::kNotLoaded);
    // Close on a connection that never opened returns SQLITE_OK.
    EXPECT_EQ(db.Close(), SQLITE_OK);
    EXPECT_EQ(db.LibVersion(), "");
    EXPECT_FALSE(db.HasColumnType());
    EXPECT_FALSE(db.HasChanges64());
    EXPECT_EQ(db.Changes(), 0);
    EXPECT_FALSE(db.InTransaction());
}

TEST(SqliteLibrary, LibraryWithoutTheEntryPointsIsNotLoaded) {
    // A loadable shared library that is not SQLite: every required entry point is missing.
    TempDirectory dir;
    ASSERT_TRUE(LinkNonSqlite(dir.Str()));
    SqliteLibrary db(dir.Str());
    EXPECT_FALSE(db.Loaded());
    // LoadError names the entry point it could not find.
    EXPECT_NE(db.LoadError().find("sqlite3_open_v2"), std::string::npos) << db.LoadError();
    EXPECT_EQ(db.Open(":memory:"), data::kNotLoaded);
    EXPECT_FALSE(db.HasColumnType());
}

TEST_F(SqliteLibraryTest, IsCompleteAsksSqlitesParser) {
    ASSERT_TRUE(db_.HasComplete());
    struct Case {
        const char* sql;
        bool complete;
    } cases[] = {
        {"select 1;", true},
        {"select 1", false},
        {"select ';", false},
        {"select 1; -- done", true},
        {"create trigger tr after insert on t begin delete from t;", false},
        {"create trigger tr after insert on t begin delete from t; end;", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(db_.IsComplete(c.sql), c.complete);
    }
}

TEST(SqliteLibrary, WithoutTheLibraryEveryTextIsComplete) {
    TempDirectory empty;
    SqliteLibrary db(empty.Str());
    EXPECT_FALSE(db.HasComplete());
    // With no parser to ask, IsComplete answers true even for an open string.
    EXPECT_TRUE(db.IsComplete("select ';"));
}

}  // namespace
