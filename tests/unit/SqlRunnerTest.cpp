/*
 * Runs SQL scripts through RunSql against a fresh database file and checks the RunReport it
 * returns. The report holds the output lines, how many statements ran, the last code and message,
 * which page to show and whether to take the result store. Callbacks in RunOptions stand in for
 * the window: progress returning false acts as Esc, and confirmStop answers the question asked
 * before undoing changes. rowsGrew, linesAdded and statementEnded observe the run as it goes. The
 * fixture's Session keeps writes in a transaction until Commit. A second connection opened by
 * SeenByOthers shows what has really been committed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "TempDirectory.h"
#include "data/Platform.h"
#include "data/SqliteLibrary.h"
#include "model/Session.h"
#include "model/SqlRunner.h"

namespace {

using model::ResultPage;
using model::RunOptions;
using model::RunReport;
using model::RunSql;
using Lines = std::vector<std::string>;

constexpr const char* kOk0 = "Code:0. Message:not an error. Row:0";

class SqlRunnerTest : public ::testing::Test {
protected:
    // Every test needs the library and an open session, so a failure here stops the test before
    // any SQL runs.
    void SetUp() override {
        ASSERT_TRUE(db_.Loaded()) << db_.LoadError();
        ASSERT_TRUE(session_.Open(path_, true));
    }

    // All runs share pending_. Each query refills it, which is why tests read a query's answer
    // through pending_.CellText right after Run.
    RunReport Run(const std::string& sql, const RunOptions& options = {}) {
        return RunSql(session_, sql, pending_, options);
    }

    // A value read on a second connection: what other programs see of the database.
    std::string SeenByOthers(const std::string& sql) {
        // Opens a separate library and connection, so uncommitted changes made through session_
        // are invisible to it. Prepare or step failures come back as "error: ..." text so the
        // comparison shows them, and a NULL first column reads "<null>".
        data::SqliteLibrary other(data::ProgramDirectory());
        EXPECT_EQ(other.Open(path_, false), SQLITE_OK);
        data::Statement stmt;
        if (other.Prepare(sql, stmt) != SQLITE_OK) return "error: " + other.ErrorMessage();
        if (other.Step(stmt) != SQLITE_ROW) return "error: " + other.ErrorMessage();
        return other.ColumnText(stmt, 0).value_or("<null>");
    }

    // Members initialise in declaration order. path_ needs dir_, and session_ needs db_, so this
    // order must be kept.
    TempDirectory dir_;
    std::string path_ = dir_.File("run.db");
    data::SqliteLibrary db_{data::ProgramDirectory()};
    model::Session session_{db_};
    model::ResultStore pending_;
};

TEST_F(SqlRunnerTest, StopsAtTheFirstFailingStatement) {
    const RunReport r =
        Run("create table t(a); insert into t values(1);\n selec 1; insert into t values(2);");
    // The failing statement still gets its line, with SQLite's message and code 1. The insert
    // before it reports Row:1.
    EXPECT_EQ(r.lines, (Lines{kOk0, "Code:0. Message:not an error. Row:1",
                              "Code:1. Message:near \"selec\": syntax error. Row:0"}));
    // The count includes the statement that failed, but not the one after it.
    EXPECT_EQ(r.statementsRun, 3);
    EXPECT_EQ(r.lastCode, 1);
    EXPECT_EQ(r.page, ResultPage::kOutcome);
    EXPECT_FALSE(r.adoptStore);
    EXPECT_EQ(Run("select count(*) from t").lines[0], "Query Count : 1");
    EXPECT_EQ(pending_.CellText(0, 0), "1");  // the statement after the failure never ran
}

TEST_F(SqlRunnerTest, EachStatementThatRanTellsItsEndWithItsOwnText) {
    struct Ended {
        std::string text;
        int code;
        std::int64_t rows;
        bool query;
        bool operator==(const Ended&) const = default;
    };
    std::vector<Ended> ended;
    RunOptions options;
    // Each statement's text is copied at once, since the test keeps it after the callback returns.
    options.statementEnded = [&](const model::StatementEnd& e) {
        ended.push_back({std::string(e.text), e.code, e.rows, e.query});
    };
    // A refused statement's text ends where the parser ends it, not at the end of the script.
    Run("create table t(a);\n insert into t values(1),(2);\nselect a from t; -- two\n"
        "selec 'x;y'; select 1;",
        options);
    // Leading whitespace and the trailing "-- two" comment are not part of the text. The 'x;y'
    // literal does not split the refused statement, and the final "select 1" never ends because
    // the run stopped.
    EXPECT_EQ(ended, (std::vector<Ended>{{"create table t(a);", 0, 0, false},
                                         {"insert into t values(1),(2);", 0, 2, false},
                                         {"select a from t;", 0, 2, true},
                                         {"selec 'x;y';", 1, 0, false}}));
}

TEST_F(SqlRunnerTest, QueriesGiveTheirCountAndFillTheStore) {
    Run("create table t(a, b); insert into t values(1, 'x'), (2, NULL), (3, '');");
    struct Case {
        const char* sql;
        std::size_t rows;
    } cases[] = {
        {"select * from t", 3},
        {"select * from t where a > 9", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const RunReport r = Run(c.sql);
        // A query gives its count line followed by the plain success line. Even with zero rows the
        // page is data, the store is offered, and the column names are known.
        EXPECT_EQ(r.lines, (Lines{"Query Count : " + std::to_string(c.rows), kOk0}));
        EXPECT_EQ(r.page, ResultPage::kData);
        EXPECT_TRUE(r.adoptStore);
        EXPECT_EQ(pending_.Columns(), (std::vector<std::string>{"a", "b"}));
        EXPECT_EQ(pending_.RowCount(), c.rows);
    }
}

TEST_F(SqlRunnerTest, RowFigureCountsOnlyRowsChangedByTheStatementItself) {
    // sqlite3_changes keeps the last INSERT/UPDATE/DELETE count through queries and DDL.
    const RunReport r =
        Run("create table t(a); insert into t values(1), (2), (3); select * from t; "
            "create index ix on t(a); update t set a = a + 1 where a > 1; "
            "with d as (select 1) delete from t where a = 1; pragma user_version = 3;");
    EXPECT_EQ(r.lines, (Lines{kOk0, "Code:0. Message:not an error. Row:3", "Query Count : 3", kOk0,
                              kOk0, "Code:0. Message:not an error. Row:2",
                              "Code:0. Message:not an error. Row:1", kOk0}));
    EXPECT_EQ(r.page, ResultPage::kOutcome);  // the last statement was no query
    EXPECT_TRUE(r.adoptStore);                // but the query's rows are complete
}

TEST_F(SqlRunnerTest, SkipsBlankAndCommentOnlyPieces) {
    // Pieces holding only whitespace or comments are neither counted nor given a line, so an
    // all-blank script runs nothing.
    const RunReport r = Run("  ;\n-- only a comment\n; select 7; /* trailing */ ;  ");
    EXPECT_EQ(r.statementsRun, 1);
    EXPECT_EQ(r.lines, (Lines{"Query Count : 1", kOk0}));
    EXPECT_EQ(Run("   ").statementsRun, 0);
}

TEST_F(SqlRunnerTest, AFailedQueryDoesNotOfferItsRows) {
    // json() accepts the first two values and fails on '{bad', so the second query below fails
    // while stepping rather than while preparing.
    Run("create table t(v); insert into t values('1'), ('2'), ('{bad'), ('4');");
    ASSERT_TRUE(Run("select 'kept'").adoptStore);
    model::ResultStore shown;
    // swap moves the offered store out of pending_. The failed queries then write only into
    // pending_, and shown stands for the list the user is looking at.
    swap(shown, pending_);  // what the data list shows

    // Fails at preparing and, after two rows, at stepping.
    for (const char* sql : {"select * from missing", "select json(v) from t"}) {
        SCOPED_TRACE(sql);
        const RunReport r = Run(sql);
        EXPECT_FALSE(r.adoptStore);
        EXPECT_EQ(r.page, ResultPage::kOutcome);
        EXPECT_EQ(r.lastCode, 1);
        ASSERT_EQ(r.lines.size(), 1u);  // no count line for a failed query
        EXPECT_EQ(r.lines[0].rfind("Code:1. Message:", 0), 0u) << r.lines[0];
    }
    ASSERT_EQ(shown.RowCount(), 1u);
    EXPECT_EQ(shown.CellText(0, 0), "kept");
}

TEST_F(SqlRunnerTest, EscThroughTheProgressCallbackInterrupts) {
    // An endless recursive query. Only the progress callback can end it.
    const char* many =
        "with recursive n(i) as (select 1 union all select i + 1 from n) "
        "select i from n";
    // count(*) returns one row only after all the recursion, so the stop has to come from inside
    // SQLite.
    const char* oneRowLongWork =
        "with recursive n(i) as (select 1 union all select i + 1 from n "
        "where i < 100000000) select count(*) from n";
    // The first is stopped between rows (SQLite's handler never fires), the second inside SQLite.
    // A stopped query offers the rows it read, with its columns.
    struct Case {
        const char* sql;
        int instructions;
        const char* column;
    } cases[] = {
        {many, INT_MAX, "i"},
        {oneRowLongWork, 1000, "count(*)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        int calls = 0;
        RunOptions options;
        options.progressPeriod = std::chrono::milliseconds(0);
        options.progressInstructions = c.instructions;
        // Returns true on the first two calls and false on the third, so each case is stopped
        // exactly once.
        options.progress = [&] { return ++calls < 3; };
        // The appended statement would add a line if it ran. The expected two lines prove the stop
        // ends the whole script.
        const RunReport r = Run(std::string(c.sql) + "; select 'not reached'", options);
        const std::string read = std::to_string(pending_.RowCount());
        // The stop line reports how many rows reached the store, then the interrupt outcome with
        // code 9.
        EXPECT_EQ(r.lines, (Lines{"查询已停止，已读取 " + read + " 行",
                                  "Code:9. Message:interrupted. Row:0"}));
        EXPECT_EQ(r.lastCode, 9);
        EXPECT_EQ(calls, 3);
        EXPECT_TRUE(r.adoptStore);
        EXPECT_EQ(r.page, ResultPage::kData);
        EXPECT_EQ(pending_.Columns(), std::vector<std::string>{c.column});
        // Stopping between rows still leaves at least 2048 rows in the store before the third
        // progress call.
        if (c.instructions == INT_MAX) EXPECT_GE(pending_.RowCount(), 2048u);
        // The connection works normally afterwards.
        EXPECT_EQ(Run("select 1").lines, (Lines{"Query Count : 1", kOk0}));
    }
}

TEST_F(SqlRunnerTest, StoppingAWriteThatWouldUndoEarlierChangesAsksFirst) {
    // big gets 100000 rows, so the update below runs long enough to hit the first progress tick.
    Run("create table big(x); create table t(a); insert into big "
        "select 0 from (with recursive n(i) as (select 1 union all select i + 1 from n "
        "where i < 100000) select i from n);");
    session_.Commit();
    const std::string update = "update big set x = x + 1";
    const std::string lost = "事务已被回滚：本事务中所有未提交的更改都已丢失。";
    struct Case {
        const char* name;
        bool mode;
        const char* before;  // run first, to leave a change pending
        std::string sql;
        bool answer;     // to the question, if asked
        bool asked;
        Lines lines;
        bool inTransaction;  // afterwards
        const char* rowsOfT;  // in the transaction, or committed
    } cases[] = {
        {"autocommit", false, "insert into t values(42)", update, true, false,
         {"Code:9. Message:interrupted. Row:0"}, false, "1"},
        {"begun for the statement", true, "", update, true, false,
         {"Code:9. Message:interrupted. Row:0"}, false, "0"},
        {"kept running", true, "insert into t values(42)", update, false, true,
         {"Code:0. Message:not an error. Row:100000"}, true, "1"},
        {"stopped", true, "insert into t values(42)", update, true, true,
         {"Code:9. Message:interrupted. Row:0", lost}, false, "0"},
        {"a read", true, "insert into t values(42)", "select count(*) from big, big", true, false,
         {"查询已停止，已读取 0 行", "Code:9. Message:interrupted. Row:0"}, true, "1"},
    };
    // The question comes only when stopping would throw away changes made before this statement.
    // That rules out autocommit, a transaction begun just for the statement, and a read. When
    // asked, "no" lets the update finish with all 100000 rows, and "yes" rolls back the earlier
    // insert as well and adds the lost-transaction line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetTransactionMode returns an outcome only when it commits something, so an empty result
        // shows the previous case left nothing pending.
        ASSERT_FALSE(session_.SetTransactionMode(c.mode));
        // An empty before string means no earlier change.
        if (*c.before) Run(c.before);
        int calls = 0, asked = 0;
        RunOptions options;
        options.progressPeriod = std::chrono::milliseconds(0);
        options.progressInstructions = 1000;
        // The first call returns false, which is the Esc; later calls return true so the statement
        // can go on if told to.
        options.progress = [&] { return ++calls > 1; };  // Esc at the first tick only
        options.confirmStop = [&] {
            ++asked;
            return c.answer;
        };
        const RunReport r = Run(c.sql, options);
        EXPECT_EQ(r.lines, c.lines);
        EXPECT_EQ(asked, c.asked ? 1 : 0);
        // transactionLost is set exactly when the lost-transaction line ends the output.
        EXPECT_EQ(r.transactionLost, c.lines.back() == lost);
        EXPECT_EQ(session_.InTransaction(), c.inTransaction);
        // rowsOfT shows whether the earlier insert survived, read through the store that the count
        // query fills.
        EXPECT_EQ(Run("select count(*) from t").lines[0], std::string("Query Count : 1"));
        EXPECT_EQ(pending_.CellText(0, 0), c.rowsOfT);
        // Rolls back whatever the case left open, then resets t and big and commits. This way the
        // next case starts with nothing pending.
        session_.Rollback();
        Run("delete from t; update big set x = 0");
        session_.Commit();
    }
}

TEST_F(SqlRunnerTest, AFailureThatRollsBackTheTransactionSaysSo) {
    // RAISE(ROLLBACK) in the trigger makes SQLite roll back the whole transaction when a row goes
    // into guarded.
    Run("create table t(a); create table guarded(a); create trigger refuse before insert on "
        "guarded begin select raise(rollback, 'refused'); end;");
    session_.Commit();
    const std::string lost = "事务已被回滚：本事务中所有未提交的更改都已丢失。";
    struct Case {
        const char* sql;
        Lines lines;
    } cases[] = {
        // A transaction with a change, begun by the mode or typed, then a statement whose
        // failure makes SQLite roll it all back.
        {"insert into t values(1); insert into guarded values(1)",
         {"Code:0. Message:not an error. Row:1", "Code:19. Message:refused. Row:0", lost}},
        {"begin; insert into guarded values(1)",
         {kOk0, "Code:19. Message:refused. Row:0", lost}},
        // A transaction begun for the failing statement alone held nothing.
        {"insert into guarded values(1)", {"Code:19. Message:refused. Row:0"}},
    };
    // In every case the failing insert ends the transaction, and the other connection sees no row
    // in t. The lost line appears only when that transaction held earlier work.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const RunReport r = Run(c.sql);
        EXPECT_EQ(r.lines, c.lines);
        EXPECT_EQ(r.lastMessage, "refused");
        EXPECT_FALSE(session_.InTransaction());
        EXPECT_EQ(SeenByOthers("select count(*) from t"), "0");
    }
}

TEST_F(SqlRunnerTest, WhatACallbackThrowsStopsTheStatementUndoesItAndIsThrownAgain) {
    Run("create table big(x); insert into big select 0 from (with recursive n(i) as "
        "(select 1 union all select i + 1 from n where i < 50000) select i from n);");
    session_.Commit();
    // Autocommit, so each update runs in a transaction of its own that must be undone when the
    // exception passes through.
    ASSERT_FALSE(session_.SetTransactionMode(false));
    struct Case {
        const char* sql;
        bool fromRows;  // thrown by rowsGrew between rows, else by progress inside SQLite
    } cases[] = {
        {"update big set x = 1", false},
        {"update big set x = 1 returning x", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        int calls = 0;
        RunOptions options;
        options.progressPeriod = std::chrono::milliseconds(0);
        options.progressInstructions = 100;
        options.firstRows = 10;
        // Throws on the third call, after two normal ones.
        const auto thrower = [&] {
            if (++calls == 3) throw std::runtime_error("from the window");
        };
        if (c.fromRows) {
            // With RETURNING the update yields rows into the store. firstRows = 10 makes rowsGrew
            // fire while they are read.
            options.rowsGrew = [&](const model::ResultStore&) { thrower(); };
        } else {
            options.progress = [&] {
                thrower();
                return true;
            };
        }
        // The exception leaves RunSql unchanged. The checks after it show the update was undone,
        // no transaction is left open, and the connection still runs queries.
        EXPECT_THROW(Run(c.sql, options), std::runtime_error);
        EXPECT_EQ(calls, 3);
        EXPECT_EQ(SeenByOthers("select count(*) from big where x = 1"), "0");
        EXPECT_FALSE(session_.InTransaction());
        EXPECT_EQ(Run("select count(*) from big").lines, (Lines{"Query Count : 1", kOk0}));
    }
}

TEST_F(SqlRunnerTest, RowsThatDoNotFitInMemoryFailTheQueryAndAreFreed) {
    // Caps the store at 100000 bytes. Each row of the second query is an 8-character string, and
    // 12500 rows of 8 characters make the 100000.
    pending_.LimitBytes(100000);
    const RunReport r =
        Run("select 'first'; with recursive n(i) as (select 1 union all select i + 1 from n "
            "where i < 100000) select printf('%08d', i) from n; select 'not reached'");
    // Three lines: the first select's count line and success line, then the failure. The failed
    // query gets no count line, and the last statement never runs.
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[2],
              "Code:7. Message:out of memory：查询结果太大，已读取的 12500 行已释放. Row:0");
    EXPECT_EQ(r.lastCode, 7);
    EXPECT_FALSE(r.adoptStore);
    EXPECT_EQ(r.page, ResultPage::kOutcome);
    // The rows read before the failure are freed, not kept: no rows, and under 1000 bytes.
    EXPECT_EQ(pending_.RowCount(), 0u);
    EXPECT_LT(pending_.MemoryBytes(), 1000u);
    EXPECT_EQ(Run("select 2").lines, (Lines{"Query Count : 1", kOk0}));
}

TEST_F(SqlRunnerTest, ATemporaryFileThatCannotBeWrittenStopsTheQueryKeepingItsRows) {
    // Above a 64 KiB budget the store writes rows to a temporary file. FailSpillWritesAfter(0)
    // makes the first such write fail.
    pending_.SetBudget(64 * 1024);
    pending_.FailSpillWritesAfter(0);  // a full disk
    const RunReport r =
        Run("with recursive n(i) as (select 1 union all select i + 1 from n where i < 200000) "
            "select i, printf('%08d', i) from n; select 'not reached'");
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0], pending_.FailureText());
    EXPECT_NE(r.lines[0].find("临时文件写入失败"), std::string::npos);
    // The write failure is reported as SQLite's code 13 and its message. The rows read so far stay
    // on offer.
    EXPECT_EQ(r.lines[1], "Code:13. Message:database or disk is full. Row:0");
    EXPECT_TRUE(r.adoptStore);
    EXPECT_EQ(r.page, ResultPage::kData);
    // What was read before the failure is whole and in order.
    const std::size_t kept = pending_.RowCount();
    ASSERT_GT(kept, 0u);
    ASSERT_LT(kept, 200000u);
    EXPECT_NE(r.lines[0].find(std::to_string(kept)), std::string::npos);
    EXPECT_EQ(pending_.CellText(0, 0), "1");
    // Row kept - 1 holds i = kept, zero-padded to eight digits. For example, 5000 rows kept gives
    // "00005000".
    EXPECT_EQ(pending_.CellText(kept - 1, 1), (std::string(8 - std::to_string(kept).size(), '0') +
                                               std::to_string(kept)));
}

TEST_F(SqlRunnerTest, AScriptOfShortStatementsHearsFromTheWindowBetweenThem) {
    Run("create table t(a)");
    constexpr int kStatements = 40000;
    std::string script;
    for (int i = 0; i < kStatements; ++i) script += "insert into t values(" + std::to_string(i) + ");\n";

    int calls = 0;
    Lines streamed;
    RunOptions options;
    options.progressPeriod = std::chrono::milliseconds(0);
    // With SQLite's handler silenced, every progress call comes from RunSql between statements.
    options.progressInstructions = INT_MAX;  // SQLite's own handler never fires
    // Always true, so this run is never stopped.
    options.progress = [&] { return ++calls > 0; };
    options.linesAdded = [&](std::span<const std::string> lines) {
        streamed.insert(streamed.end(), lines.begin(), lines.end());
    };
    const RunReport r = Run(script, options);
    EXPECT_EQ(r.statementsRun, kStatements);
    // At least one progress call for each 100 statements.
    EXPECT_GE(calls, kStatements / 100);
    // The lines went out as the run went on, in order; the rest are left to the caller.
    ASSERT_EQ(r.lines.size(), static_cast<std::size_t>(kStatements));
    // linesShown equals what linesAdded streamed, in report order. Only the last line may be left
    // unstreamed.
    EXPECT_EQ(r.linesShown, streamed.size());
    EXPECT_GE(streamed.size(), static_cast<std::size_t>(kStatements) - 1);
    EXPECT_TRUE(std::equal(streamed.begin(), streamed.end(), r.lines.begin()));

    // Stopped between two statements: the next one does not run.
    calls = 0;
    // Returns false on the 1000th call.
    options.progress = [&] { return ++calls < 1000; };
    const RunReport stopped = Run(script, options);
    EXPECT_EQ(stopped.statementsRun, 1000);
    EXPECT_EQ(stopped.lines.back(), "Code:9. Message:interrupted. Row:0");
    EXPECT_EQ(stopped.lastCode, 9);
    EXPECT_EQ(Run("select count(*) from t").lines[0], "Query Count : 1");
    // 40000 rows from the first run plus the 1000 inserts the stopped run made, which confirms no
    // statement ran after the stop.
    EXPECT_EQ(pending_.CellText(0, 0), std::to_string(kStatements + 1000));
}

TEST_F(SqlRunnerTest, ALockedDatabaseIsWaitedForWithTheWindowHeard) {
    Run("create table t(a)");
    session_.Commit();
    // This connection's exclusive transaction locks session_ out of reads and writes until it
    // commits.
    data::SqliteLibrary other(data::ProgramDirectory());
    ASSERT_EQ(other.Open(path_, false), SQLITE_OK);
    ASSERT_EQ(other.Exec("begin exclusive"), SQLITE_OK);

    const std::string locked = "数据库被其他程序锁定，正在等待…（按 Esc 停止等待）";
    struct Case {
        const char* sql;
        int escAt;  // the progress call that gives false; 0: none, the wait times out
    } cases[] = {
        {"select count(*) from t", 0},
        {"insert into t values(1)", 0},
        {"select count(*) from t", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        int calls = 0;
        RunOptions options;
        options.progressPeriod = std::chrono::milliseconds(0);
        options.busyTimeout = std::chrono::milliseconds(c.escAt ? 60000 : 200);
        // With escAt 0 this is never false, since calls starts at 1. The wait then ends only by
        // the 200 ms busyTimeout.
        options.progress = [&] { return ++calls != c.escAt; };
        const RunReport r = Run(c.sql, options);
        // Whether the wait timed out or was stopped by Esc, the output is the waiting line
        // followed by code 5.
        EXPECT_EQ(r.lines, (Lines{locked, "Code:5. Message:database is locked. Row:0"}));
        if (c.escAt) {
            EXPECT_EQ(calls, c.escAt);
        } else {
            EXPECT_GE(calls, 2);
        }
    }

    ASSERT_EQ(other.Exec("commit"), SQLITE_OK);
    EXPECT_EQ(Run("select count(*) from t").lines, (Lines{"Query Count : 1", kOk0}));
}

TEST_F(SqlRunnerTest, ShowsTheFirstRowsWhileReading) {
    std::vector<std::size_t> seen;
    RunOptions options;
    options.firstRows = 2;
    // An hour-long period leaves only the call made when the store reaches firstRows rows.
    options.progressPeriod = std::chrono::hours(1);  // no tick: only the first-rows call
    options.rowsGrew = [&](const model::ResultStore& store) { seen.push_back(store.RowCount()); };
    const RunReport r = Run("select 1 union all select 2 union all select 3", options);
    // One call, at 2 rows, even though the query reads 3.
    EXPECT_EQ(seen, std::vector<std::size_t>{2});
    EXPECT_EQ(r.lines[0], "Query Count : 3");
}

TEST_F(SqlRunnerTest, WritesWaitForCommitAndReadsTakeNoTransaction) {
    // A read alone opens no transaction, so other programs are not locked out.
    Run("select count(*) from sqlite_master");
    EXPECT_FALSE(session_.InTransaction());  // merely reading keeps the database unlocked

    Run("create table t(a); insert into t values(1);");
    EXPECT_TRUE(session_.InTransaction());
    EXPECT_TRUE(session_.HasPendingWrites());
    // The table does not exist yet for the other connection, which still counts 0 tables.
    EXPECT_EQ(SeenByOthers("select count(*) from sqlite_master"), "0");

    EXPECT_EQ(session_.Commit().Line(), kOk0);
    EXPECT_FALSE(session_.InTransaction());
    EXPECT_EQ(SeenByOthers("select count(*) from t"), "1");

    Run("insert into t values(2)");
    // Rollback drops the second insert, so others still see one row. The Commit after it finds no
    // transaction and returns SQLite's error.
    EXPECT_EQ(session_.Rollback().Line(), kOk0);
    EXPECT_EQ(SeenByOthers("select count(*) from t"), "1");
    EXPECT_EQ(session_.Commit().Line(),
              "Code:1. Message:cannot commit - no transaction is active. Row:0");
}

TEST_F(SqlRunnerTest, TurningTheModeOffCommits) {
    Run("create table t(a); insert into t values(1);");
    // Turning the mode off commits the pending writes and hands back that commit's outcome.
    const std::optional<model::Outcome> committed = session_.SetTransactionMode(false);
    ASSERT_TRUE(committed);
    EXPECT_EQ(committed->Line(), kOk0);
    EXPECT_FALSE(session_.TransactionMode());
    EXPECT_EQ(SeenByOthers("select count(*) from t"), "1");

    Run("insert into t values(2)");  // autocommit now
    EXPECT_FALSE(session_.InTransaction());
    EXPECT_EQ(SeenByOthers("select count(*) from t"), "2");
    // Turning the mode on with nothing pending returns no outcome.
    EXPECT_FALSE(session_.SetTransactionMode(true));  // nothing to commit
}

TEST_F(SqlRunnerTest, StatementsThatRefuseATransactionAreNotWrapped) {
    EXPECT_EQ(Run("create table t(a); ").lines, Lines{kOk0});
    session_.Commit();
    const RunReport r = Run("vacuum; pragma user_version = 7;");
    EXPECT_EQ(r.lines, (Lines{kOk0, kOk0}));
    EXPECT_FALSE(session_.InTransaction());
    EXPECT_EQ(SeenByOthers("pragma user_version"), "7");
}

TEST_F(SqlRunnerTest, ATypedTransactionIsTheUsersAndCommitEndsIt) {
    // One line for each statement, begin included. The transaction the user typed stays open after
    // the run.
    EXPECT_EQ(Run("begin; create table t(a); insert into t values(1);").lines.size(), 3u);
    EXPECT_TRUE(session_.InTransaction());
    EXPECT_EQ(Run("commit").lines, Lines{kOk0});
    EXPECT_FALSE(session_.InTransaction());
    EXPECT_EQ(SeenByOthers("select count(*) from t"), "1");
}

TEST_F(SqlRunnerTest, AFailedWriteLeavesNoTransactionItBeganOpen) {
    Run("create table t(a unique); insert into t values(1);");
    session_.Commit();
    // A write that fails alone leaves no transaction open.
    const RunReport r = Run("insert into t values(1)");
    EXPECT_EQ(r.lines, Lines{"Code:19. Message:UNIQUE constraint failed: t.a. Row:0"});
    EXPECT_FALSE(session_.InTransaction());

    // A failure after earlier writes keeps them pending for the user to decide.
    Run("insert into t values(2); insert into t values(1);");
    EXPECT_TRUE(session_.HasPendingWrites());
    session_.Commit();
    EXPECT_EQ(SeenByOthers("select count(*) from t"), "2");
}

}  // namespace

TEST(ShownRowsNote, SaysHowManyRowsTheDataListCannotCount) {
    struct Case {
        std::uint64_t rows;
        const char* note;  // nullptr: none
    };
    // Up to 2147483647 rows need no note. Above that the note gives the rest: 5000000000 -
    // 2147483647 = 2852516353.
    const Case cases[] = {
        {0, nullptr},
        {2147483647, nullptr},
        {2147483648ULL, "数据列表只显示前 2147483647 行，其余 1 行未显示"},
        {5000000000ULL, "数据列表只显示前 2147483647 行，其余 2852516353 行未显示"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        const std::optional<std::string> note = model::ShownRowsNote(c.rows);
        if (c.note) {
            ASSERT_TRUE(note);
            EXPECT_EQ(*note, c.note);
        } else {
            EXPECT_FALSE(note);
        }
    }
}
