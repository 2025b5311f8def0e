/*
 * Tests how a Workspace runs SQL on its open database and what it tells its listener. Heard counts
 * or keeps every callback: database changes, catalog listings with the last list, growth of the
 * rows on show, output lines, the chosen page and ended runs. NewLines returns only the lines
 * added since its last call, Values runs a query on the workspace's own connection, and
 * ShownColumn reads the rows on show. So each test checks what a window would see after a call.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "TempDirectory.h"
#include "data/Platform.h"
#include "data/SqlText.h"
#include "data/SqliteLibrary.h"
#include "model/CsvImportRun.h"
#include "model/Workspace.h"

namespace {

using model::Command;
using model::ObjectKind;
using model::PendingAnswer;
using model::SchemaObject;

// The outcome line of a statement that succeeded and changed no rows; Row gives the rows changed,
// which is 1 after inserting one row.
constexpr const char* kOk0 = "Code:0. Message:not an error. Row:0";

// What the windows would hear.
class Heard : public model::WorkspaceListener {
public:
    void DatabaseChanged() override { ++databaseChanges; }
    void CatalogListed(const std::vector<SchemaObject>& objects) override {
        catalog = objects;
        ++listings;
    }
    void RowsReplaced(const model::ResultStore* shown) override { rows = shown; }
    void RowsGrew() override { ++grew; }
    void LinesAdded(std::span<const std::string> added) override {
        lines.insert(lines.end(), added.begin(), added.end());
    }
    void PageChosen(model::ResultPage chosen) override { page = chosen; }
    void RunEnded() override { ++runsEnded; }

    int databaseChanges = 0;
    std::vector<SchemaObject> catalog;
    int listings = 0;
    int grew = 0;
    const model::ResultStore* rows = nullptr;
    std::vector<std::string> lines;
    model::ResultPage page = model::ResultPage::kOutcome;
    int runsEnded = 0;
};

class WorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(workspace_.Open(dir_.File("w.db"), true));
        NewLines();
    }

    // seen_ marks how far earlier calls read, so a test calls this before an action to drop older
    // lines.
    std::vector<std::string> NewLines() {
        std::vector<std::string> added(heard_.lines.begin() + seen_, heard_.lines.end());
        seen_ = heard_.lines.size();
        return added;
    }
    // The first column of every row of a query on the workspace's own connection.
    std::vector<std::string> Values(const std::string& sql) {
        model::ResultStore rows;
        // The same connection sees writes not yet committed; a failure shows up as the single
        // value <failed> in the comparison.
        if (workspace_.Run(sql, rows).Failed()) return {"<failed>"};
        std::vector<std::string> values;
        for (std::size_t r = 0; r < rows.RowCount(); ++r) values.push_back(rows.CellText(r, 0));
        return values;
    }
    std::vector<std::string> ShownColumn() const {
        const model::ResultStore& rows = workspace_.RowsOnShow();
        std::vector<std::string> values;
        for (std::size_t r = 0; r < rows.RowCount(); ++r) values.push_back(rows.CellText(r, 0));
        return values;
    }
    // Looks at the last list the listener received, not at the database.
    bool Listed(const std::string& name) const {
        for (const SchemaObject& o : heard_.catalog) {
            if (o.name == name) return true;
        }
        return false;
    }

    TempDirectory dir_;
    Heard heard_;
    model::Workspace workspace_{{data::ProgramDirectory(), dir_.Str()}, heard_};
    std::size_t seen_ = 0;
};

TEST_F(WorkspaceTest, OpensListsAndStopsATextAtItsFailureKeepingTheRowsOnShow) {
    EXPECT_EQ(workspace_.Path(), dir_.File("w.db"));
    // Opening in SetUp told the listener once.
    EXPECT_EQ(heard_.databaseChanges, 1);
    EXPECT_TRUE(workspace_.StateOf(model::kCmdExecute).enabled);
    // Nothing is pending yet, so Commit is off.
    EXPECT_FALSE(workspace_.StateOf(model::kCmdCommit).enabled);

    workspace_.Execute("select 'kept' as v");
    ASSERT_EQ(ShownColumn(), std::vector<std::string>{"kept"});
    EXPECT_EQ(heard_.page, model::ResultPage::kData);
    NewLines();

    workspace_.Execute(
        "create table t(v); insert into t values(1); insert into nope values(2); select 3");
    // create table gives kOk0 and the insert changes one row. The third statement fails, so select
    // 3 never runs and prints nothing.
    EXPECT_EQ(NewLines(), (std::vector<std::string>{kOk0, "Code:0. Message:not an error. Row:1",
                                                    "Code:1. Message:no such table: nope. Row:0"}));
    EXPECT_EQ(heard_.page, model::ResultPage::kOutcome);
    EXPECT_EQ(ShownColumn(), std::vector<std::string>{"kept"});  // the failed text showed none
    EXPECT_EQ(heard_.rows, &workspace_.RowsOnShow());
    EXPECT_TRUE(Listed("t"));  // the statements before the failure stand

    workspace_.Close();
    EXPECT_FALSE(workspace_.IsOpen());
    // Closing tells the listener there are no rows on show.
    EXPECT_EQ(heard_.rows, nullptr);
    for (Command c : {model::kCmdDisconnect, model::kCmdExecute, model::kCmdCommit}) {
        EXPECT_FALSE(workspace_.StateOf(c).enabled) << c;
    }
    EXPECT_TRUE(workspace_.StateOf(model::kCmdConnect).enabled);
}

TEST_F(WorkspaceTest, CancelStopsALongQueryAndKeepsWhatItRead) {
    int ticks = 0;
    bool runningAtTick = false;
    // The first hook runs on ticks during the query; the other two hooks are unset here.
    workspace_.SetHooks({[&] {
                             runningAtTick = workspace_.Running();
                             // Cancelling from inside the tick stops the query before another tick
                             // comes.
                             if (++ticks == 1) workspace_.Cancel();
                         },
                         nullptr, nullptr});
    workspace_.Execute(
        "with recursive c(n) as (select 1 union all select n + 1 from c where n < 50000000) "
        "select n from c");
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(runningAtTick);
    EXPECT_FALSE(workspace_.Running());
    // The rows read before the cancel stay on show. The note gives their count, followed by the
    // interrupted line with code 9.
    const std::size_t read = workspace_.RowsOnShow().RowCount();
    EXPECT_GT(read, 0u);
    EXPECT_EQ(NewLines(),
              (std::vector<std::string>{"查询已停止，已读取 " + std::to_string(read) + " 行",
                                        "Code:9. Message:interrupted. Row:0"}));
    EXPECT_EQ(heard_.page, model::ResultPage::kData);
    EXPECT_FALSE(workspace_.RowsSource());  // a typed query's rows
}

// While a query reads, the rows on show grow every few ticks, not at each: a list repaints its
// scroll bars for every new row count.
TEST_F(WorkspaceTest, TheRowsOnShowGrowEveryFewTicksWhileAQueryReads) {
    // Six growth periods of ticks must bring 4 to 6 growths; telling growth on each tick would
    // give kTicks of them.
    constexpr int kTicks = 6 * static_cast<int>(model::Workspace::kTicksPerGrowth);
    int ticks = 0;
    workspace_.SetHooks({[&] {
                             if (++ticks == kTicks) workspace_.Cancel();
                         },
                         nullptr, nullptr});
    workspace_.Execute(
        "with recursive c(n) as (select 1 union all select n + 1 from c where n < 500000000) "
        "select n from c");
    ASSERT_EQ(ticks, kTicks);
    EXPECT_GE(heard_.grew, 4);
    EXPECT_LE(heard_.grew, 6);
}

// The catalog is read again after a run only when the schema changed, by the run or by another
// program.
TEST_F(WorkspaceTest, ARunListsTheCatalogAgainOnlyWhenTheSchemaChanged) {
    // With the mode off, no pending write of the workspace holds the database when the other
    // connection creates its table.
    workspace_.SetTransactionMode(false);  // another program writes between the runs
    data::SqliteLibrary other(data::ProgramDirectory());
    ASSERT_EQ(other.Open(dir_.File("w.db"), false), SQLITE_OK);
    struct Case {
        const char* what;
        std::function<void()> run;
        bool listed;
    } cases[] = {
        {"a query", [&] { workspace_.Execute("select 1"); }, false},
        {"a new table", [&] { workspace_.Execute("create table t(v)"); }, true},
        {"rows", [&] { workspace_.Execute("insert into t values(1); select * from t"); }, false},
        {"a table made and rolled back",
         [&] { workspace_.Execute("begin; create table gone(v); rollback"); }, false},
        {"a table made by another program",
         [&] {
             ASSERT_EQ(other.Exec("create table theirs(v)"), SQLITE_OK);
             workspace_.Execute("select 1");
         },
         true},
        {"a dropped table", [&] { workspace_.Execute("drop table theirs"); }, true},
        {"emptying a table", [&] { workspace_.Empty({"t", ObjectKind::kTable}); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = heard_.listings;
        c.run();
        // Each case must list exactly once or not at all. A table made and rolled back, inserted
        // rows and an emptied table leave the schema as it was, while the other program's table is
        // noticed on the next run even though that run only selects.
        EXPECT_EQ(heard_.listings - before, c.listed ? 1 : 0);
    }
    // Each listing replaced the whole list, so it ends with t and without the dropped and
    // rolled-back tables.
    EXPECT_TRUE(Listed("t"));
    EXPECT_FALSE(Listed("theirs"));
    EXPECT_FALSE(Listed("gone"));
}

TEST_F(WorkspaceTest, TheCommandsFollowSqlitesTransactionStateWhoeverBeganIt) {
    workspace_.Execute("create table t(v)");
    workspace_.Commit();
    workspace_.SetTransactionMode(false);
    EXPECT_FALSE(workspace_.StateOf(model::kCmdTransaction).checked);
    // A transaction the user begins in SQL enables Commit and Rollback just as the mode's own
    // would.
    workspace_.Execute("begin; insert into t values(1)");
    EXPECT_TRUE(workspace_.InTransaction());
    EXPECT_TRUE(workspace_.StateOf(model::kCmdCommit).enabled);
    EXPECT_TRUE(workspace_.StateOf(model::kCmdRollback).enabled);
    NewLines();
    workspace_.Execute("commit");
    // A typed commit ends the transaction and gives the ordinary outcome line.
    EXPECT_EQ(NewLines(), std::vector<std::string>{kOk0});
    EXPECT_FALSE(workspace_.StateOf(model::kCmdCommit).enabled);

    // With the mode on again, a write waits for the commit.
    workspace_.SetTransactionMode(true);
    EXPECT_TRUE(workspace_.StateOf(model::kCmdTransaction).checked);
    workspace_.Execute("insert into t values(2)");
    EXPECT_TRUE(workspace_.HasPendingWrites());
    workspace_.Commit();
    EXPECT_FALSE(workspace_.InTransaction());
    // Both rows stand: the one committed by hand and the one the mode held until Commit.
    EXPECT_EQ(Values("select count(*) from t"), std::vector<std::string>{"2"});
}

TEST_F(WorkspaceTest, PendingChangesGoAsTheUserAnswers) {
    struct Case {
        PendingAnswer answer;
        bool goOn;
        const char* countAfter;  // of rows in t, once the workspace has settled
        bool pendingAfter;
    } cases[] = {
        {PendingAnswer::kCommit, true, "1", false},
        {PendingAnswer::kRollback, true, "0", false},
        {PendingAnswer::kKeepWorking, false, "1", true},
    };
    workspace_.Execute("create table t(v)");
    workspace_.Commit();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        // Each case starts from an empty, committed t with one pending insert.
        workspace_.Execute("delete from t");
        workspace_.Commit();
        workspace_.Execute("insert into t values(1)");
        ASSERT_TRUE(workspace_.HasPendingWrites());
        NewLines();
        // Commit and rollback settle the write and print kOk0. kKeepWorking returns false, prints
        // nothing and leaves the insert pending.
        EXPECT_EQ(workspace_.Settle(c.answer), c.goOn);
        EXPECT_EQ(workspace_.HasPendingWrites(), c.pendingAfter);
        EXPECT_EQ(NewLines(), c.goOn ? std::vector<std::string>{kOk0} : std::vector<std::string>{});
        EXPECT_EQ(Values("select count(*) from t"), std::vector<std::string>{c.countAfter});
        // Clears the insert that kKeepWorking left, so the next case starts clean.
        workspace_.Rollback();
    }
}

TEST_F(WorkspaceTest, EmptiesAndDropsObjectsWithAwkwardNames) {
    // A keyword, a name with a space and a name with a double quote, each quoted by
    // QuoteIdentifier wherever it enters SQL.
    for (const char* name : {"order", "my table", "学生\"表"}) {
        SCOPED_TRACE(name);
        const std::string table = data::QuoteIdentifier(name);
        const std::string index = data::QuoteIdentifier(std::string(name) + " ix");
        workspace_.Execute("create table " + table +
                           "(id integer primary key autoincrement, v); insert into " + table +
                           "(v) values ('a'), ('b'); create index " + index + " on " + table +
                           "(v); commit");
        ASSERT_TRUE(Listed(name));
        const SchemaObject object{name, ObjectKind::kTable};
        workspace_.ShowRows(object);
        ASSERT_EQ(workspace_.RowsOnShow().RowCount(), 2u);
        // The rows on show now come from the table, so Empty and Drop must update them.
        ASSERT_TRUE(workspace_.RowsSource());

        workspace_.Empty(object);  // the rows on show are read again: none
        EXPECT_EQ(workspace_.RowsOnShow().RowCount(), 0u);
        // Emptying also resets the autoincrement counter in sqlite_sequence to 0. The name goes
        // between single quotes as it stands, which works for these three since none holds a
        // single quote.
        EXPECT_EQ(
            Values("select seq from sqlite_sequence where name = '" + std::string(name) + "'"),
            std::vector<std::string>{"0"});

        workspace_.Drop({std::string(name) + " ix", ObjectKind::kIndex});
        EXPECT_FALSE(Listed(std::string(name) + " ix"));
        EXPECT_TRUE(workspace_.RowsSource());  // the table's rows stay on show
        workspace_.Drop(object);
        EXPECT_FALSE(Listed(name));
        EXPECT_FALSE(workspace_.RowsSource());  // a dropped table's rows go
        EXPECT_EQ(heard_.rows, nullptr);
        workspace_.Commit();
    }
}

// A run of many statements writes its history together: one write of Dorvel.db a statement,
// each waiting for the disk, made a script of short statements many times slower.
TEST_F(WorkspaceTest, ARunOfManyStatementsWritesItsHistoryInAFewWrites) {
    // Opens the settings database in the temporary directory; that is the file whose header is
    // read below.
    ASSERT_EQ(workspace_.OpenSettings(), "");
    // SQLite counts the writes of a database in its header (bytes 24 to 27, big-endian).
    const auto writes = [this] {
        std::ifstream file(dir_.File("Dorvel.db"), std::ios::binary);
        unsigned char header[28] = {};
        file.read(reinterpret_cast<char*>(header), sizeof header);
        return std::uint32_t{header[24]} << 24 | std::uint32_t{header[25]} << 16 |
               std::uint32_t{header[26]} << 8 | std::uint32_t{header[27]};
    };
    std::string script = "create table h(a);";
    for (int i = 0; i < 300; ++i) script += "insert into h values(" + std::to_string(i) + ");";
    const std::uint32_t before = writes();
    workspace_.Execute(script);
    // 301 statements may raise the write counter by at most 4.
    EXPECT_LE(writes() - before, 4u);
    // The search matches by text, so the create statement is not among the 300.
    const auto kept = workspace_.History().Search("insert into h", workspace_.Path(), 1000);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->size(), 300u);
}

TEST_F(WorkspaceTest, AnImportWaitsForAnotherProgramsLockWithTheWindowAliveAndCanGiveItUp) {
    workspace_.Execute("create table t(a, b); commit");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the import reads it.
    std::ofstream(dir_.File("in.csv")) << "1,2\n3,4\n";
    const model::ImportJob job{dir_.File("in.csv"), {.header = false}, "t", false};
    data::SqliteLibrary other{data::ProgramDirectory()};
    ASSERT_EQ(other.Open(dir_.File("w.db")), 0);
    // begin immediate takes the write lock on the other connection and keeps it until the
    // rollback.
    ASSERT_EQ(other.Exec("begin immediate"), 0);
    int ticks = 0;
    workspace_.SetHooks({[&] {
                             // Ticks keep coming while the import waits on the lock, and the
                             // second tick gives up.
                             if (++ticks == 2) workspace_.Cancel();
                         },
                         nullptr, nullptr});
    const model::ImportResult locked = workspace_.ImportCsv(job);
    EXPECT_FALSE(locked.ok);
    EXPECT_EQ(ticks, 2);
    // The failure line carries SQLite's database is locked message.
    EXPECT_NE(locked.line.find("database is locked"), std::string::npos) << locked.line;
    ASSERT_EQ(other.Exec("rollback"), 0);
    // Once the lock is released, the same job imports both rows.
    EXPECT_TRUE(workspace_.ImportCsv(job).ok);
    EXPECT_EQ(Values("select count(*) from t"), std::vector<std::string>{"2"});
}

}  // namespace
