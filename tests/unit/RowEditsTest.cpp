// The row editor's model: the store edited in place, the statements as the history keeps them,
// and the workspace's writes under the transaction mode.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "TempDirectory.h"
#include "data/Platform.h"
#include "data/SqliteLibrary.h"
#include "model/RowEditText.h"
#include "model/RowForm.h"
#include "model/RowStatementText.h"
#include "model/Workspace.h"

namespace {

using model::RowWrite;
using model::SqlValue;
using Cells = std::vector<SqlValue>;
using Edits = std::vector<std::optional<SqlValue>>;

// Collects the displayed text of one column for each row RowCount reports, which excludes hidden
// rows, so tests compare whole columns as strings.
std::vector<std::string> Column(const model::ResultStore& rows, std::size_t col) {
    std::vector<std::string> values;
    for (std::size_t r = 0; r < rows.RowCount(); ++r) values.push_back(rows.CellText(r, col));
    return values;
}

// Rows (i, 'row i') with their key i hidden after them.
void Fill(model::ResultStore& store, int rows) {
    // The trailing 1 keeps the last column, "key", stored but out of view.
    store.Reset({"n", "text", "key"}, 1);
    // Row i holds n = i, text "row i" and the hidden key i, so any cell's expected value follows
    // from its row number.
    for (int i = 0; i < rows; ++i)
        store.AppendRow(Cells{std::int64_t{i}, "row " + std::to_string(i), std::int64_t{i}});
}

TEST(ResultStoreEditTest, HiddenColumnsAreKeptButNotShownAndValuesComeBackExactly) {
    model::ResultStore store;
    store.Reset({"a", "b", "k"}, 1);
    // The values test exact round trips: 0.1 + 0.2 is not exactly 0.3, 1 << 62 needs more than 32
    // bits, and the blob holds bytes 0 and 255.
    const Cells row{0.1 + 0.2, std::int64_t{1} << 62, model::Blob{0, 255}};
    store.AppendRow(row);
    store.AppendRow(Cells{std::monostate{}, "文字", std::int64_t{-7}});
    // ColumnCount and Columns leave out the hidden column, while StoredColumnCount and Value still
    // reach it at index 2.
    EXPECT_EQ(store.ColumnCount(), 2u);
    EXPECT_EQ(store.Columns(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(store.StoredColumnCount(), 3u);
    for (std::size_t c = 0; c < 3; ++c) EXPECT_EQ(store.Value(0, c), row[c]) << c;
    EXPECT_EQ(store.Value(1, 0), SqlValue{});
    EXPECT_EQ(store.Value(1, 1), SqlValue{"文字"});
    EXPECT_EQ(store.Value(1, 2), SqlValue{std::int64_t{-7}});
}

// A row replaced in a page in memory, in the page still being filled, and in a page that went
// to the temporary file; the rows around it stay as they were.
TEST(ResultStoreEditTest, AReplacedRowChangesOnlyItsCellsWhereverItsPageIs) {
    TempDirectory spill;
    // The first pass keeps every page in memory. The second sets a 64 KiB budget that 20000 rows
    // exceed, so earlier pages go to the temporary file.
    for (const bool spilled : {false, true}) {
        model::ResultStore store;
        if (spilled) {
            store.SetBudget(64 * 1024);
            store.SetSpillDirectory(spill.Str());
        }
        Fill(store, 20000);
        ASSERT_EQ(store.SpilledBytes() > 0, spilled);
        // Row 3 sits in an early page, spilled in the second pass, and row 19999 is the last row,
        // in the page still being filled.
        for (const std::size_t row : {std::size_t{3}, std::size_t{19999}}) {
            // The 300-character text makes the edited row larger than the "row 3" it replaces.
            const Cells edited{std::int64_t{-1}, std::string(300, 'x'), std::int64_t{99}};
            ASSERT_TRUE(store.ReplaceRow(row, edited));
            EXPECT_EQ(store.Value(row, 1), edited[1]) << row;
            EXPECT_EQ(store.Value(row, 2), edited[2]) << row;
            EXPECT_EQ(store.CellText(row, 0), "-1");
            // Checks the row just before the edited one, row 2 or row 19998, which must keep its
            // original text.
            EXPECT_EQ(store.CellText(row - 1, 1), "row " + std::to_string(row - 1));
        }
        EXPECT_EQ(store.RowCount(), 20000u);
        // Appending after replacing the last row must still land at index 20000.
        store.AppendRow(Cells{std::int64_t{7}, "new", std::int64_t{7}});
        EXPECT_EQ(store.CellText(20000, 1), "new");
    }
}

TEST(ResultStoreEditTest, HiddenRowsLeaveTheViewAndComeBackInTheirPlace) {
    model::ResultStore store;
    Fill(store, 6);
    store.HideRow(1);
    store.HideRow(4);
    // Hiding row 4 twice leaves four of six rows in view. If HideRow took a view index, the second
    // call would have hidden stored row 5. So its argument is a stored row, and hiding again
    // changes nothing.
    store.HideRow(4);
    EXPECT_EQ(store.RowCount(), 4u);
    EXPECT_EQ(Column(store, 0), (std::vector<std::string>{"0", "2", "3", "5"}));
    // View index 3 maps to stored row 5 once rows 1 and 4 are hidden.
    EXPECT_EQ(store.StoredRow(3), 5u);
    store.HideRow(0);
    EXPECT_EQ(Column(store, 0), (std::vector<std::string>{"2", "3", "5"}));
    // UnhideRow also takes the stored index, and the row returns between 3 and 5, not at the end.
    store.UnhideRow(4);
    EXPECT_EQ(Column(store, 0), (std::vector<std::string>{"2", "3", "4", "5"}));
    store.AppendRow(Cells{std::int64_t{6}, "row 6", std::int64_t{6}});
    EXPECT_EQ(Column(store, 0).back(), "6");
    // Reset without a hidden count drops all rows and the hidden set.
    store.Reset({"x"});
    EXPECT_EQ(store.RowCount(), 0u);
}

TEST(RowStatementTextTest, ParametersBecomeLiteralsOutsideQuotes) {
    // Each case pairs a statement and its parameters with the text StatementText must produce. A ?
    // inside double or single quotes stays, text gets doubled apostrophes, NULL and numbers are
    // written bare, and a blob becomes X'…' in upper-case hex.
    const struct {
        model::RowStatement statement;
        const char* text;
    } cases[] = {
        {{"UPDATE \"t?\" SET \"a\" = ? WHERE rowid = ?", {std::string("it's"), std::int64_t{3}}},
         "UPDATE \"t?\" SET \"a\" = 'it''s' WHERE rowid = 3"},
        {{"DELETE FROM t WHERE a IS ? AND b IS ? AND c IS ?",
          {std::monostate{}, 2.5, model::Blob{0x0A, 0xFF}}},
         "DELETE FROM t WHERE a IS NULL AND b IS 2.5 AND c IS X'0AFF'"},
        {{"SELECT '?', ?", {std::int64_t{-1}}}, "SELECT '?', -1"},
    };
    for (const auto& c : cases) EXPECT_EQ(model::StatementText(c.statement), c.text);
}

// Collects every reported line in order and counts grow and edit events, ignoring the other
// callbacks.
class Heard : public model::WorkspaceListener {
public:
    void DatabaseChanged() override {}
    void CatalogListed(const std::vector<model::SchemaObject>&) override {}
    void RowsReplaced(const model::ResultStore*) override {}
    void RowsGrew() override { ++grew; }
    void RowsEdited() override { ++edited; }
    void LinesAdded(std::span<const std::string> added) override {
        lines.insert(lines.end(), added.begin(), added.end());
    }
    void PageChosen(model::ResultPage) override {}
    void RunEnded() override {}

    std::vector<std::string> lines;
    int grew = 0, edited = 0;
};

// The outcome line for a write that changed one row.
constexpr const char* kWritten = "Code:0. Message:not an error. Row:1";

class WorkspaceRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(workspace_.OpenSettings(), "");
        ASSERT_TRUE(workspace_.Open(dir_.File("w.db"), true));
        // The closing commit makes the table and view visible to the second connection before any
        // edit begins.
        workspace_.Execute(
            "create table t(id integer primary key, name text not null, n int default 5);"
            "insert into t values(1, 'a', 1), (2, 'b', 2), (3, 'c', 3);"
            "create view v as select * from t; commit");
        // With the transaction mode on, each edit opens a transaction that stays open until Commit
        // or Rollback.
        ASSERT_TRUE(workspace_.TransactionMode());
        // A second connection on the same file, which sees only committed data.
        ASSERT_EQ(other_.Open(dir_.File("w.db")), 0);
        workspace_.ShowRows({"t", model::ObjectKind::kTable});
        // Drops the lines from setup so each test sees only its own.
        heard_.lines.clear();
    }
    // Column 1 of the shown rows is name: id, name and n are shown, and the rowid is kept hidden.
    std::vector<std::string> Names() const { return Column(workspace_.RowsOnShow(), 1); }
    std::string OtherReads(const std::string& sql) {
        data::Statement stmt;
        if (other_.Prepare(sql, stmt) != 0 || other_.Step(stmt) != 100) return "<none>";
        return other_.ColumnText(stmt, 0).value_or("null");
    }

    TempDirectory dir_;
    Heard heard_;
    model::Workspace workspace_{{data::ProgramDirectory(), dir_.Str()}, heard_};
    data::SqliteLibrary other_{data::ProgramDirectory()};
};

TEST_F(WorkspaceRowsTest, AnEditWaitsForCommitAndARollbackShowsTheOldValuesAgain) {
    ASSERT_TRUE(workspace_.EditableRows());
    EXPECT_EQ(workspace_.RowsOnShow().ColumnCount(), 3u);  // the rowid is read, not shown

    // nullopt leaves a column out of the write, so only name changes in shown row 1.
    EXPECT_TRUE(workspace_.UpdateRow(1, {std::nullopt, SqlValue{"乙"}, std::nullopt}).Ok());
    EXPECT_EQ(heard_.lines, std::vector<std::string>{kWritten});
    EXPECT_TRUE(workspace_.InTransaction());
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "乙", "c"}));
    // The other connection still reads 'b' because the update is not committed.
    EXPECT_EQ(OtherReads("select name from t where id = 2"), "b");
    EXPECT_TRUE(workspace_.InsertRow({std::nullopt, SqlValue{"d"}, std::nullopt}).Ok());
    EXPECT_EQ(Column(workspace_.RowsOnShow(), 2).back(), "5");  // the default, read back
    // Indexes are view rows: with a, 乙, c, d shown, 0 and 2 delete a and c, one DELETE each, as
    // the history count of 2 shows.
    EXPECT_TRUE(workspace_.DeleteRows({0, 2}).Ok());
    EXPECT_EQ(Names(), (std::vector<std::string>{"乙", "d"}));
    const auto deletes = workspace_.History().Search("DELETE", workspace_.Path(), 10);
    ASSERT_TRUE(deletes);
    EXPECT_EQ(deletes->size(), 2u);

    // The rollback restores the view to the committed rows, dropping the inserted d as well.
    workspace_.Rollback();
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"}));

    EXPECT_TRUE(workspace_.UpdateRow(0, {std::nullopt, SqlValue{"甲"}, std::nullopt}).Ok());
    workspace_.Commit();
    EXPECT_FALSE(workspace_.InTransaction());
    workspace_.Rollback();  // nothing left to undo
    EXPECT_EQ(Names(), (std::vector<std::string>{"甲", "b", "c"}));
    EXPECT_EQ(OtherReads("select name from t where id = 1"), "甲");

    // The search returns both UPDATEs, the rolled-back one and the committed one, and front()
    // holds the committed one. Its text is qualified with main, keyed by rowid, and requires the
    // name still to be the 'a' that was shown.
    const auto history = workspace_.History().Search("UPDATE", workspace_.Path(), 10);
    ASSERT_TRUE(history);
    ASSERT_EQ(history->size(), 2u);
    EXPECT_EQ(history->front().statement,
              "UPDATE \"main\".\"t\" SET \"name\" = '甲' WHERE rowid = 1 AND \"name\" IS 'a'");
}

TEST_F(WorkspaceRowsTest, FailuresAndRowsChangedElsewhereWriteNothingAndSaySo) {
    // Writing NULL to the NOT NULL name fails with the library's constraint message.
    RowWrite refused = workspace_.UpdateRow(0, {std::nullopt, SqlValue{}, std::nullopt});
    EXPECT_EQ(refused.status, RowWrite::Status::kFailed);
    EXPECT_EQ(refused.message, "NOT NULL constraint failed: t.name");
    EXPECT_FALSE(workspace_.InTransaction());  // the transaction begun for it is gone again

    // The other connection commits a change to id 2 at once, so the shown 'b' is now stale.
    ASSERT_EQ(other_.Exec("update t set name = 'elsewhere' where id = 2"), 0);
    // Both the update and the delete test the old shown value, so neither matches and each reports
    // kRowChanged.
    for (const RowWrite& stale :
         {workspace_.UpdateRow(1, {std::nullopt, SqlValue{"mine"}, std::nullopt}),
          workspace_.DeleteRows({1})}) {
        EXPECT_EQ(stale.status, RowWrite::Status::kRowChanged);
        EXPECT_EQ(stale.message, text::kRowChanged);
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"}));
    // ReloadShownRow rereads the row from the database, replacing the stale cells.
    EXPECT_TRUE(workspace_.ReloadShownRow(1).Ok());
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "elsewhere", "c"}));
    ASSERT_EQ(other_.Exec("delete from t where id = 3"), 0);
    // A row deleted elsewhere reloads as kRowChanged and leaves the view, which drops to two rows.
    EXPECT_EQ(workspace_.ReloadShownRow(2).status, RowWrite::Status::kRowChanged);
    EXPECT_EQ(workspace_.RowsOnShow().RowCount(), 2u);
    // Writing the value the row already holds reports kUnchanged.
    EXPECT_EQ(workspace_.UpdateRow(0, {std::nullopt, SqlValue{"a"}, std::nullopt}).status,
              RowWrite::Status::kUnchanged);
}

TEST_F(WorkspaceRowsTest, ALockHeldElsewhereIsWaitedForWithTheWindowAliveAndCanBeGivenUp) {
    // BEGIN IMMEDIATE takes the write lock, so the workspace's update must wait.
    ASSERT_EQ(other_.Exec("begin immediate"), 0);
    int ticks = 0;
    bool runningAtTick = false;
    // The first hook is called on each tick while the write waits, and the second tick cancels it.
    workspace_.SetHooks({[&] {
                             runningAtTick = workspace_.Running();
                             if (++ticks == 2) workspace_.Cancel();
                         },
                         nullptr, nullptr});
    const RowWrite locked = workspace_.UpdateRow(0, {std::nullopt, SqlValue{"x"}, std::nullopt});
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(runningAtTick);
    EXPECT_FALSE(workspace_.Running());
    // After cancelling, the write fails with the library's lock message and the view is unchanged.
    EXPECT_EQ(locked.status, RowWrite::Status::kFailed);
    EXPECT_EQ(locked.message, "database is locked");
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"}));
    // Once the lock has gone the same write goes through.
    ASSERT_EQ(other_.Exec("rollback"), 0);
    EXPECT_TRUE(workspace_.UpdateRow(0, {std::nullopt, SqlValue{"x"}, std::nullopt}).Ok());
    EXPECT_EQ(Names(), (std::vector<std::string>{"x", "b", "c"}));
}

TEST_F(WorkspaceRowsTest, DeletingManyRowsKeepsTheWindowAliveAndStopsBetweenRowsOnCancel) {
    // Inserts ids 4 to 1000, which with ids 1 to 3 makes 1000 rows.
    workspace_.Execute("with recursive k(i) as (select 4 union all select i + 1 from k where i < 1000) "
                       "insert into t select i, 'x', i from k; commit");
    workspace_.ShowRows({"t", model::ObjectKind::kTable});
    ASSERT_EQ(workspace_.RowsOnShow().RowCount(), 1000u);
    // Every view index from 0 to 999, so the deletion would cover the whole table.
    std::vector<std::size_t> all(1000);
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    int ticks = 0;
    bool runningAtTick = false;
    workspace_.SetHooks({[&] {
                             runningAtTick = workspace_.Running();
                             if (++ticks == 3) workspace_.Cancel();
                         },
                         nullptr, nullptr});
    heard_.lines.clear();
    // The deletion still counts as Ok after a cancel, because the rows removed before it stand.
    EXPECT_TRUE(workspace_.DeleteRows(all).Ok());
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(runningAtTick);
    EXPECT_FALSE(workspace_.Running());
    // A tick follows each kRowsPerTick deletions, so cancelling at the third tick stops after
    // three batches.
    const std::size_t gone = 3 * model::Workspace::kRowsPerTick;
    ASSERT_FALSE(heard_.lines.empty());
    EXPECT_EQ(heard_.lines.back(), "删除已停止，已删除 " + std::to_string(gone) + " 行。");
    EXPECT_EQ(workspace_.RowsOnShow().RowCount(), 1000u - gone);
    // The committed count seen elsewhere matches the rows left in the view.
    workspace_.Commit();
    EXPECT_EQ(OtherReads("select count(*) from t"), std::to_string(1000 - gone));
}

TEST_F(WorkspaceRowsTest, ATypedQueryOfOneTableIsEditableAndRunsAsTyped) {
    workspace_.Execute("select name as 名字, n from t where id > 1");
    // The select returns two rows and changes none, so its outcome line reads Row:0.
    EXPECT_EQ(heard_.lines,
              (std::vector<std::string>{"Query Count : 2", "Code:0. Message:not an error. Row:0"}));
    EXPECT_EQ(workspace_.RowsOnShow().Columns(), (std::vector<std::string>{"名字", "n"}));
    ASSERT_TRUE(workspace_.EditableRows());
    // The select shows c in row 1. The text "007" written to int column n reads back as 7 under
    // INTEGER affinity.
    EXPECT_TRUE(workspace_.UpdateRow(1, {SqlValue{"z"}, SqlValue{"007"}}).Ok());
    EXPECT_EQ(Column(workspace_.RowsOnShow(), 1), (std::vector<std::string>{"2", "7"}));
    // The result set keeps the statement as typed, not the UPDATE the edit ran.
    EXPECT_EQ(workspace_.ResultSets().back()->statement, "select name as 名字, n from t where id > 1");
    const auto history = workspace_.History().Search("select", workspace_.Path(), 1);
    ASSERT_TRUE(history && history->size() == 1);
    EXPECT_EQ(history->front().statement, "select name as 名字, n from t where id > 1");

    // A typed rollback brings the old values back too.
    workspace_.Execute("rollback");
    EXPECT_EQ(Column(workspace_.RowsOnShow(), 0), (std::vector<std::string>{"b", "c"}));
}

TEST_F(WorkspaceRowsTest, RowsThatCannotBeEditedSayWhyInOneLine) {
    const struct {
        const char* show;
        const char* why;
    } cases[] = {
        {"v", text::kEditView},
        {"select t.name, u.name from t, t as u", text::kEditManyTables},
        {"select count(*) from t", text::kEditExpression},
        {"select 1; select name from t", text::kEditOneStatement},
    };
    for (const auto& c : cases) {
        // A view is a catalog object, so it is shown through ShowRows, while the other cases are
        // typed queries.
        if (std::string(c.show) == "v") {
            workspace_.ShowRows({"v", model::ObjectKind::kView});
        } else {
            workspace_.Execute(c.show);
        }
        heard_.lines.clear();
        ASSERT_FALSE(workspace_.EditableRows()) << c.show;
        EXPECT_EQ(workspace_.EditableRows().error(), c.why);
        // NoteNotEditable reports exactly one line, the same reason EditableRows gave.
        workspace_.NoteNotEditable();
        EXPECT_EQ(heard_.lines, std::vector<std::string>{c.why});
    }
}

}  // namespace

namespace {

class RowFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(db_.Open(":memory:"), 0);
        // The columns cover an integer primary key, NOT NULL text with a default, plain int, a
        // blob and a generated column.
        ASSERT_EQ(db_.Exec("create table t(id integer primary key, name text not null default 'x',"
                           " n int, pic blob, twice int generated always as (n * 2))"),
                  0);
        // TraceQuery builds the EditableQuery the form functions read, and on failure its error is
        // printed with the assertion.
        auto traced = model::TraceQuery(db_, "select * from t");
        ASSERT_TRUE(traced) << traced.error();
        query_ = *traced;
    }
    data::SqliteLibrary db_{data::ProgramDirectory()};
    model::EditableQuery query_;
};

TEST_F(RowFormTest, FieldsShowTheRowOrANewRowsDefaults) {
    // The first list holds the shown cells, and the second holds the hidden rowid.
    const model::RowValues row{
        {std::int64_t{1}, std::string(61, 'a'), std::monostate{}, model::Blob{1, 2, 3},
         std::int64_t{8}},
        {std::int64_t{1}}};
    const std::vector<model::FormField> shown = model::FormFor(query_, &row);
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].type, "INTEGER");
    EXPECT_EQ(shown[0].text, "1");
    EXPECT_TRUE(shown[1].multiLine);  // a long text
    EXPECT_TRUE(shown[2].null);
    // A NULL cell has the null flag set and empty text.
    EXPECT_EQ(shown[2].text, "");
    EXPECT_TRUE(shown[3].blob);
    EXPECT_EQ(shown[3].bytes.size(), 3u);
    // The generated column twice is read-only.
    EXPECT_TRUE(shown[4].readOnly);

    // With no row, FormFor describes a new row: an automatic-number hint for the primary key and
    // the default expression for name. A column with no default gets no hint.
    const std::vector<model::FormField> fresh = model::FormFor(query_, nullptr);
    EXPECT_EQ(fresh[0].hint, "自动编号");
    EXPECT_EQ(fresh[1].hint, "默认值：'x'");
    EXPECT_EQ(fresh[2].hint, "");
    EXPECT_TRUE(fresh[3].blob);  // declared BLOB: loaded from a file
    // name is NOT NULL, so a new row does not start with it null.
    EXPECT_FALSE(fresh[1].null);
}

TEST_F(RowFormTest, OnlyTouchedWritableFieldsAreWrittenByTheirColumnsAffinity) {
    using Kind = model::FieldInput::Kind;
    const std::vector<model::FieldEdit> edits{
        {false, {Kind::kText, "5", {}}},      // left alone
        {true, {Kind::kText, "007", {}}},     // TEXT keeps it
        {true, {Kind::kText, " 007 ", {}}},   // INTEGER reads a number
        {true, {Kind::kNull, "", {}}},        // NULL, not ''
        {true, {Kind::kText, "9", {}}},       // generated: never written
    };
    // ValuesFrom gives nullopt for untouched fields and for the generated column, and converts
    // touched ones by column affinity.
    const std::vector<std::optional<SqlValue>> values = model::ValuesFrom(query_, edits);
    ASSERT_EQ(values.size(), 5u);
    EXPECT_FALSE(values[0]);
    EXPECT_EQ(values[1], SqlValue{"007"});
    // INTEGER affinity trims the blanks and reads " 007 " as 7.
    EXPECT_EQ(values[2], SqlValue{std::int64_t{7}});
    EXPECT_EQ(values[3], SqlValue{});
    EXPECT_FALSE(values[4]);
}

// The stored text uses LF and the edit box uses CRLF. Both LF and CRLF go in as CRLF, and the
// box's CRLF comes back as LF, so a stored CRLF returns as LF.
TEST(RowFormText, LineBreaksGoToTheEditBoxAsCrLfAndComeBackAsLf) {
    const struct {
        const char* stored;
        const char* boxed;
        const char* back;
    } cases[] = {{"a\nb", "a\r\nb", "a\nb"},
                 {"a\r\nb", "a\r\nb", "a\nb"},
                 {"\n", "\r\n", "\n"},
                 {"plain", "plain", "plain"}};
    for (const auto& c : cases) {
        EXPECT_EQ(model::ToEditBoxText(c.stored), c.boxed) << c.stored;
        EXPECT_EQ(model::FromEditBoxText(c.boxed), c.back) << c.stored;
    }
}

}  // namespace
