/*
 * Drives a Workspace end to end on a database in a temporary directory, with the settings database
 * opened too, so runs are written to the history and opened files to the recent list. The Heard
 * listener keeps only the rows pointer, the output lines and the chosen page. Comparing that
 * pointer with RowsOnShow shows the windows were told of each change. The tests cover the result
 * sets a run keeps, their shared memory budget, running and explaining the statement at the caret,
 * the history, and the recent list.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "TempDirectory.h"
#include "data/Platform.h"
#include "data/SqliteLibrary.h"
#include "model/Workspace.h"

namespace {

class Heard : public model::WorkspaceListener {
public:
    void DatabaseChanged() override {}
    void CatalogListed(const std::vector<model::SchemaObject>&) override {}
    // Keeps the pointer, not a copy, so tests compare addresses.
    void RowsReplaced(const model::ResultStore* shown) override { rows = shown; }
    void RowsGrew() override {}
    void LinesAdded(std::span<const std::string> added) override {
        lines.insert(lines.end(), added.begin(), added.end());
    }
    void PageChosen(model::ResultPage chosen) override { page = chosen; }
    void RunEnded() override {}

    const model::ResultStore* rows = nullptr;
    std::vector<std::string> lines;
    model::ResultPage page = model::ResultPage::kOutcome;
};

// A workspace with Dorvel.db of its own, so history and the recent list are kept.
class WorkbenchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty string means the settings database opened.
        ASSERT_EQ(workspace_.OpenSettings(), "");
        ASSERT_TRUE(workspace_.Open(dir_.File("w.db"), true));
        // These three statements also go into the history, which the history test counts. Their
        // lines are then cleared so each test sees only its own.
        workspace_.Execute("create table t(v); insert into t values('a'),('b'),('c'); commit");
        heard_.lines.clear();
    }
    std::vector<std::string> Column(const model::ResultStore& rows) const {
        std::vector<std::string> values;
        for (std::size_t r = 0; r < rows.RowCount(); ++r) values.push_back(rows.CellText(r, 0));
        return values;
    }

    TempDirectory dir_;
    Heard heard_;
    // Declared after dir_ and heard_, so it is built after them and destroyed before them.
    model::Workspace workspace_{{data::ProgramDirectory(), dir_.Str()}, heard_};
};

TEST_F(WorkbenchTest, EveryQueryOfARunKeepsItsRowsAndTheLastShowsFirst) {
    workspace_.Execute(
        "select v from t; update t set v = v; select 1 union all select 2; "
        "select v from t where v > 'a'");
    const auto& sets = workspace_.ResultSets();
    // The update returns no rows and leaves no set, so four statements give three sets.
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[1]->statement, "select 1 union all select 2;");
    EXPECT_EQ(workspace_.ResultSetOnShow(), 2u);
    EXPECT_EQ(heard_.rows, &workspace_.RowsOnShow());
    EXPECT_EQ(Column(workspace_.RowsOnShow()), (std::vector<std::string>{"b", "c"}));
    const std::vector<std::vector<std::string>> expected = {{"a", "b", "c"}, {"1", "2"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        workspace_.ShowResultSet(i);
        EXPECT_EQ(heard_.rows, &workspace_.RowsOnShow());
        EXPECT_EQ(Column(workspace_.RowsOnShow()), expected[i]);
    }
    ASSERT_TRUE(workspace_.LastRun());
    EXPECT_EQ(workspace_.LastRun()->statements, 4);
    // Rows counts the update's three changed rows as well as the rows read: 3 + 3 + 2 + 2 = 10.
    EXPECT_EQ(workspace_.LastRun()->rows, 3 + 3 + 2 + 2);

    // A run that fails before any query keeps the sets; a run with a query replaces them.
    workspace_.Execute("select * from nope");
    // The failing run read no rows, so the three sets and the pointer on show stay as they were.
    EXPECT_EQ(workspace_.ResultSets().size(), 3u);
    EXPECT_EQ(heard_.rows, &workspace_.RowsOnShow());
    workspace_.Execute("select 'x'");
    EXPECT_EQ(workspace_.ResultSets().size(), 1u);
    workspace_.Close();
    EXPECT_TRUE(workspace_.ResultSets().empty());
}

TEST_F(WorkbenchTest, TheResultSetsOfARunShareOneMemoryBudget) {
    workspace_.SetResultBudget(2u * 1024 * 1024);
    const std::string rows =
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 60000) "
        "select i, printf('%040d', i) from n;";
    workspace_.Execute(rows + rows + rows);
    const auto& sets = workspace_.ResultSets();
    ASSERT_EQ(sets.size(), 3u);
    std::size_t held = 0;
    for (const auto& set : sets) {
        EXPECT_EQ(set->rows.RowCount(), 60000u);
        held += set->rows.MemoryBytes();
    }
    // Each set alone would fit in memory; together they keep within the one budget (a page of
    // slack each) and the later ones go to the temporary file.
    EXPECT_LE(held, 2u * 1024 * 1024 + 3u * 1024 * 1024);
    EXPECT_GT(sets[2]->rows.SpilledBytes(), 0u);
    workspace_.ShowResultSet(2);
    // printf('%040d', 60000) pads to 40 characters, 35 zeros then 60000, and the last row of the
    // third set, which spilled, still reads back.
    EXPECT_EQ(workspace_.RowsOnShow().CellText(59999, 1), std::string(35, '0') + "60000");
}

TEST_F(WorkbenchTest, TheStatementAtTheCaretRunsAloneAndItsPlanNamesTheIndex) {
    const std::string text = "select 1;\nselect v from t where v = 'b';\nselect 3;";
    // The caret sits inside the second statement, so only that statement runs.
    workspace_.ExecuteAt(text, text.find("from"));
    EXPECT_EQ(workspace_.ResultSets().size(), 1u);
    EXPECT_EQ(Column(workspace_.RowsOnShow()), std::vector<std::string>{"b"});
    EXPECT_EQ(workspace_.LastRun()->statements, 1);

    workspace_.Execute("create index t_by_v on t(v)");
    heard_.lines.clear();
    // The plan goes to the output lines, and the page stays on the outcome.
    workspace_.ShowPlan(text, text.find("where"));
    ASSERT_FALSE(heard_.lines.empty());
    EXPECT_NE(heard_.lines[0].find("t_by_v"), std::string::npos) << heard_.lines[0];
    EXPECT_EQ(heard_.page, model::ResultPage::kOutcome);

    heard_.lines.clear();
    workspace_.ShowPlan("select * from nope", 0);
    // A statement that cannot be prepared gives the same outcome line a failed run would.
    EXPECT_EQ(heard_.lines, std::vector<std::string>{"Code:1. Message:no such table: nope. Row:0"});
    heard_.lines.clear();
    workspace_.ExecuteAt("  -- only a comment", 3);
    // Text holding only a comment at the caret yields a single note line.
    EXPECT_EQ(heard_.lines, std::vector<std::string>{"光标处没有语句。"});
}

TEST_F(WorkbenchTest, RunsOfTypedSqlGoIntoTheHistoryAsTheyFinish) {
    workspace_.Execute("select '学生名单' as 名字; insert into nope values(1)");
    workspace_.ShowRows({"t", model::ObjectKind::kTable});  // not typed: not recorded
    // An empty search with this database's path returns its recorded statements, newest first, up
    // to 10.
    auto found = workspace_.History().Search("", workspace_.Path(), 10);
    ASSERT_TRUE(found);
    // SetUp's three statements, then these two; the newest first.
    ASSERT_EQ(found->size(), 5u);
    EXPECT_EQ((*found)[0].statement, "insert into nope values(1)");
    EXPECT_EQ((*found)[0].resultCode, 1);
    EXPECT_EQ((*found)[1].statement, "select '学生名单' as 名字;");
    EXPECT_EQ((*found)[1].rows, 1);
    // kAllDatabases searches across databases; 生名 is found inside the first statement's text.
    found = workspace_.History().Search("生名", data::kAllDatabases, 10);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->size(), 1u);
}

TEST_F(WorkbenchTest, AHistoryThatCannotBeWrittenIsNotedOnceAndEverythingWorksOn) {
    {
        data::SqliteLibrary other(data::ProgramDirectory());
        ASSERT_EQ(other.Open(dir_.Str() + data::ConfigFile(), false), SQLITE_OK);
        // Another connection replaces the history table with one of the wrong shape, so each
        // history write fails.
        ASSERT_EQ(other.Exec("drop table if exists history; create table history(mine)"),
                  SQLITE_OK);
        other.Close();
    }
    workspace_.Execute("select 1");
    workspace_.Execute("select 2");
    int notes = 0;
    for (const std::string& line : heard_.lines)
        notes += line.rfind("无法记录查询历史：", 0) == 0 ? 1 : 0;
    EXPECT_EQ(notes, 1);
    // The run still ends with its usual outcome line.
    EXPECT_EQ(heard_.lines.back(), "Code:0. Message:not an error. Row:0");
    ASSERT_EQ(workspace_.ResultSets().size(), 1u);
    EXPECT_EQ(Column(workspace_.RowsOnShow()), std::vector<std::string>{"2"});
}

TEST_F(WorkbenchTest, RecentDatabasesComeLastOpenedFirstAndAVanishedOneLeavesTheList) {
    ASSERT_TRUE(workspace_.Open(dir_.File("other.db"), true));
    EXPECT_EQ(workspace_.RecentDatabases(),
              (std::vector<std::string>{dir_.File("other.db"), dir_.File("w.db")}));
    workspace_.Close();
    std::filesystem::remove(dir_.File("w.db"));
    // w.db is gone, so opening it from the list fails, removes it from the list and leaves nothing
    // open.
    const base::Result<void> opened = workspace_.OpenRecent(dir_.File("w.db"));
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().message,
              "数据库文件已不存在，已从最近列表中移除：" + dir_.File("w.db"));
    EXPECT_FALSE(workspace_.IsOpen());
    EXPECT_EQ(workspace_.RecentDatabases(), std::vector<std::string>{dir_.File("other.db")});
    EXPECT_TRUE(workspace_.OpenRecent(dir_.File("other.db")));
}

}  // namespace
