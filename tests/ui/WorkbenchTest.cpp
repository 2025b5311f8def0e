// The workbench through the real main window: the Open dialog's path, the recent databases, the
// tool strip, the result sets of a run, the statement at the caret, its plan and the history.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "UiTest.h"
#include "app/MainWindow.h"
#include "base/Text.h"
#include "data/Platform.h"
#include "data/SqliteLibrary.h"
#include "dialogs/HistoryDialog.h"

namespace {

using app::MainWindow;

// Fixture over a real main window: dir_ holds the test's databases, chosen_ is the answer of the
// next Open dialog, and logSeen_ marks how much of the result log NewLines has already returned.
class WorkbenchTest : public UiTest {
protected:
    // The main window is destroyed before the base teardown runs.
    void TearDown() override {
        window_.reset();
        UiTest::TearDown();
    }

    // Databases are made in dir_ before Start, so they exist when the window comes up. The Open
    // dialog is replaced by chooseFile, and any dialog a test does not expect fails it.
    MainWindow& Start() {
        window_ = std::make_unique<MainWindow>(
            errors_, app::ProgramPaths{data::ProgramDirectory(), dir_.Str()});
        // std::exchange hands over the pending path and leaves chosen_ empty, so each path answers
        // one Open only.
        window_->Bench().chooseFile = [this](HWND) { return std::exchange(chosen_, {}); };
        window_->Bench().onDialogOpened = [](dialogs::DialogWindow& d) {
            ADD_FAILURE() << "unexpected dialog " << d.Text();
            // Posting WM_CLOSE ends the dialog's modal loop, so an unexpected dialog fails the
            // test instead of hanging it.
            PostMessageW(d.Hwnd(), WM_CLOSE, 0, 0);
        };
        EXPECT_TRUE(window_->Create(SW_SHOWNORMAL));
        // The pump then translates the window's accelerators, so Ctrl+O, F8, F10, Ctrl+Enter and
        // Ctrl+L act as in the program's own loop.
        UseMainWindow(window_->Hwnd(), window_->Accelerators());
        Pump();
        return *window_;
    }

    std::string MakeDatabase(const std::string& name, const std::string& sql) {
        return MakeDatabaseIn(dir_, name, sql);
    }

    // Ctrl+O with the file the Open dialog would give.
    void OpenByKey(const std::string& path) {
        // Must be set before the key: the Open command calls chooseFile, which consumes it.
        chosen_ = path;
        PressKey(window_->SqlBox().Hwnd(), 'O', MOD_CONTROL);
    }

    // Focus in the SQL box, then F8 runs its whole text; the three-query test shows four
    // statements running from one F8.
    void Execute(const std::string& sql) {
        window_->SqlBox().SetText(sql);
        SetFocus(window_->SqlBox().Hwnd());
        PressKey(window_->SqlBox().Hwnd(), VK_F8);
    }

    std::string Log() const { return window_->Results().LogText(); }
    // Advances logSeen_, so calling it before an action discards older lines, as the plan test
    // does.
    std::vector<std::string> NewLines() { return LinesAddedSince(Log(), logSeen_); }
    int DataRows() const { return ListView_GetItemCount(window_->Results().DataList()); }
    // The cell text is read up to 255 wide characters and returned as narrow text.
    std::string Cell(int row, int col) const {
        wchar_t buffer[256] = {};
        ListView_GetItemText(window_->Results().DataList(), row, col, buffer,
                             static_cast<int>(std::size(buffer)));
        return base::Narrow(buffer);
    }
    std::string State() const { return window_->Bench().StateLabel().Text(); }
    std::string Stats() const { return window_->Bench().StatsLabel().Text(); }
    // The recent databases' submenu as it opens.
    std::vector<std::string> RecentItems() {
        const HMENU menu = window_->GetMenus().Recent();
        // WM_INITMENUPOPUP makes the window fill the submenu as it does when the user opens it;
        // items are then read by position.
        SendMessageW(window_->Hwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 2);
        std::vector<std::string> items;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            wchar_t text[512] = {};
            GetMenuStringW(menu, i, text, 512, MF_BYPOSITION);
            items.push_back(base::Narrow(text));
        }
        return items;
    }

    TempDir dir_;
    std::unique_ptr<MainWindow> window_;
    std::optional<std::string> chosen_;
    std::size_t logSeen_ = 0;
};

TEST_F(WorkbenchTest, CtrlOOpensADatabaseAndRefusesATextFileKeepingTheOpenOne) {
    const std::string shop = MakeDatabase("shop.db", "create table items(v)");
    const std::string notes = dir_.File("notes.txt");
    // A text file for the Open dialog to hand back, which cannot be opened as a database.
    std::ofstream(std::filesystem::path(base::Widen(notes))) << "not a database, just some text\n";
    MainWindow& w = Start();
    OpenByKey(shop);
    EXPECT_EQ(w.GetWorkspace().Path(), shop);
    EXPECT_TRUE(errors_.shown.empty());

    OpenByKey(notes);
    ASSERT_EQ(errors_.shown.size(), 1u);
    // rfind at position 0 checks that the message starts with the expected prefix.
    EXPECT_EQ(errors_.shown[0].text.rfind("数据库连接失败！\n", 0), 0u) << errors_.shown[0].text;
    EXPECT_EQ(w.GetWorkspace().Path(), shop);  // the open database stays open
    // The title still names the open database.
    EXPECT_EQ(w.Text(), "Dorvel3.15.2 - " + shop);
}

TEST_F(WorkbenchTest, ARecentDatabaseWhoseFileWasDeletedIsToldAndLeavesTheList) {
    std::string a = MakeDatabase("a.db", "create table t(v)");
    const std::string b = MakeDatabase("b.db", "create table u(v)");
    MainWindow& w = Start();
    // The recent submenu is item 1 of the third top-level menu.
    EXPECT_EQ(GetSubMenu(GetSubMenu(w.GetMenus().Bar(), 2), 1), w.GetMenus().Recent());
    // With nothing opened yet the submenu holds a single placeholder item.
    EXPECT_EQ(RecentItems(), std::vector<std::string>{"（无）"});
    OpenByKey(a);
    OpenByKey(b);
    // The newest opened comes first.
    EXPECT_EQ(RecentItems(), (std::vector<std::string>{b, a}));
    std::filesystem::remove(std::filesystem::path(base::Widen(a)));

    // kRecentFirst + 1 is the second entry, here the deleted `a`; the open database stays `b` and
    // `a` leaves the list.
    SendMessageW(w.Hwnd(), WM_COMMAND, MAKEWPARAM(app::kRecentFirst + 1, 0), 0);
    ASSERT_EQ(errors_.shown.size(), 1u);
    EXPECT_NE(errors_.shown[0].text.find("数据库文件已不存在，已从最近列表中移除：" + a),
              std::string::npos);
    EXPECT_EQ(w.GetWorkspace().Path(), b);
    EXPECT_EQ(RecentItems(), std::vector<std::string>{b});
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(base::Widen(a))));  // not made

    // Choosing an entry that is there opens it.
    OpenByKey(a = MakeDatabase("a.db", "create table t(v)"));
    EXPECT_EQ(RecentItems(), (std::vector<std::string>{a, b}));
    SendMessageW(w.Hwnd(), WM_COMMAND, MAKEWPARAM(app::kRecentFirst + 1, 0), 0);
    EXPECT_EQ(w.GetWorkspace().Path(), b);
}

TEST_F(WorkbenchTest, EachResultSetOfAThreeQueryRunShowsItsOwnRowsFromTheChoice) {
    MakeDatabase("shop.db", "create table items(name); insert into items values('pen'),('ink')");
    MainWindow& w = Start();
    OpenByKey(dir_.File("shop.db"));
    Execute(
        "select name from items;\r\nupdate items set name = name;\r\n"
        "select 'a' union all select 'b' union all select 'c';\r\nselect 42 as answer;");
    win::ComboBox& sets = w.Bench().ResultSets();
    ASSERT_EQ(sets.Count(), 3);
    EXPECT_EQ(sets.ItemText(0), "1: select name from items; (2 行)");
    // A long statement is shortened with an ellipsis before its row count.
    EXPECT_EQ(sets.ItemText(1), "2: select 'a' union all select 'b' union al … (3 行)");
    EXPECT_EQ(sets.ItemText(2), "3: select 42 as answer; (1 行)");
    EXPECT_EQ(sets.Current(), 2);  // the last query's rows show first, as F8 always showed
    EXPECT_EQ(DataRows(), 1);
    EXPECT_EQ(Cell(0, 0), "42");
    // Eight rows counts 2 selected, 2 updated, 3 and 1: 2 + 2 + 3 + 1.
    EXPECT_EQ(Stats().rfind("4 条语句，8 行，耗时 ", 0), 0u) << Stats();

    const std::vector<std::vector<std::string>> expected = {
        {"pen", "ink"}, {"a", "b", "c"}, {"42"}};
    const std::string log = Log();
    for (int i = 0; i < 3; ++i) {
        // Choosing like a user switches the data list to that set's stored rows; the unchanged log
        // shows nothing ran again.
        sets.ChooseByUser(i);
        Pump();
        ASSERT_EQ(DataRows(), static_cast<int>(expected[i].size())) << i;
        for (int r = 0; r < DataRows(); ++r) EXPECT_EQ(Cell(r, 0), expected[i][r]);
        EXPECT_EQ(w.Results().CurrentPage(), app::ResultViews::kDataPage);
    }
    EXPECT_EQ(Log(), log);  // nothing ran again
}

TEST_F(WorkbenchTest, CtrlEnterRunsOnlyTheStatementAtTheCaretAndCtrlLShowsItsPlan) {
    MakeDatabase("shop.db",
                 "create table items(id integer primary key, name text);"
                 "create index items_by_name on items(name);"
                 "insert into items(name) values('pen'),('ink')");
    MainWindow& w = Start();
    OpenByKey(dir_.File("shop.db"));
    NewLines();
    const std::string text =
        "select 1 as one;\r\nselect name from items where name = 'ink';\r\nselect 3 as three;";
    w.SqlBox().SetText(text);
    const int caret = static_cast<int>(text.find("where"));  // ASCII: UTF-16 units alike
    w.SqlBox().Select(caret, caret);
    SetFocus(w.SqlBox().Hwnd());
    // Only the second statement runs, so the log gets one query and the list one row.
    PressKey(w.SqlBox().Hwnd(), VK_RETURN, MOD_CONTROL);
    EXPECT_EQ(NewLines(),
              (std::vector<std::string>{"Query Count : 1", "Code:0. Message:not an error. Row:0"}));
    ASSERT_EQ(DataRows(), 1);
    EXPECT_EQ(Cell(0, 0), "ink");
    EXPECT_EQ(w.SqlBox().Text(), text);  // Ctrl+Enter is no line break
    EXPECT_EQ(w.Bench().ResultSets().Count(), 1);

    // Ctrl+L puts the plan of the statement at the caret in the log; the plan names the index, so
    // the query uses it.
    PressKey(w.SqlBox().Hwnd(), 'L', MOD_CONTROL);
    const std::vector<std::string> plan = NewLines();
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_NE(plan[0].find("items_by_name"), std::string::npos) << plan[0];
    EXPECT_EQ(w.Results().CurrentPage(), app::ResultViews::kOutcomePage);
    EXPECT_EQ(DataRows(), 1);  // nothing else ran
}

TEST_F(WorkbenchTest, TheToolStripShowsTheTransactionStateAndTheRunningClockWithItsStopButton) {
    MakeDatabase("shop.db", "create table items(v)");
    MainWindow& w = Start();
    EXPECT_EQ(State(), "");
    OpenByKey(dir_.File("shop.db"));
    EXPECT_EQ(State(), "自动提交");
    Execute("begin");
    EXPECT_EQ(State(), "事务中");
    Execute("insert into items values(1)");
    EXPECT_EQ(State(), "事务中，有未提交的更改");
    EXPECT_EQ(Stats().rfind("1 条语句，1 行，耗时 ", 0), 0u) << Stats();
    // F10 leaves the transaction and the state returns to autocommit.
    PressKey(w.SqlBox().Hwnd(), VK_F10);
    EXPECT_EQ(State(), "自动提交");

    // While a statement runs the clock ticks and a click on 停止 stops it as Esc does.
    std::vector<std::string> seen;
    bool stopEnabled = false;
    // Called at each progress tick while a statement runs; on the second tick a click on the stop
    // button is posted.
    w.onProgress = [&] {
        seen.push_back(Stats());
        stopEnabled = IsWindowEnabled(w.Bench().StopButton()) != FALSE;
        if (seen.size() > 400) w.GetWorkspace().Cancel();  // the click was lost: no hang
        if (seen.size() == 2) {
            PostMessageW(w.Bench().StopButton(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
            PostMessageW(w.Bench().StopButton(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        }
    };
    NewLines();
    Execute(
        "with recursive c(n) as (select 1 union all select n + 1 from c) "
        "select count(*) from c");
    w.onProgress = nullptr;
    ASSERT_GE(seen.size(), 2u);
    EXPECT_LT(seen.size(), 400u);  // the click stopped it, not the test's own safety
    EXPECT_EQ(seen[1].rfind("正在执行… ", 0), 0u) << seen[1];
    EXPECT_TRUE(stopEnabled);
    // The last log line reports the interrupt with code 9.
    EXPECT_EQ(NewLines().back(), "Code:9. Message:interrupted. Row:0");
    EXPECT_FALSE(IsWindowEnabled(w.Bench().StopButton()));
    EXPECT_EQ(State(), "自动提交");
}

TEST_F(WorkbenchTest, HistorySearchFindsAChineseFragmentAndEnterPutsTheStatementAtTheCaret) {
    MakeDatabase("shop.db", "create table items(v)");
    MainWindow& w = Start();
    OpenByKey(dir_.File("shop.db"));
    Execute("select '学生名单' as 名字");
    Execute("select 2");
    // The caret sits after the prefix at 3, where the chosen statement is to be inserted.
    w.SqlBox().SetText("-- ");
    w.SqlBox().Select(3, 3);

    std::vector<std::string> found;
    // Runs inside the dialog once it opens. Posted messages are handled after this returns and in
    // order: Enter inserts the filtered statement, then the dialog closes.
    w.Bench().onDialogOpened = [&](dialogs::DialogWindow& d) {
        auto& history = dynamic_cast<dialogs::HistoryDialog&>(d);
        EXPECT_EQ(history.Shown().size(), 2u);
        EXPECT_EQ(history.Shown()[0].statement, "select 2");  // the newest first
        // Setting the text filters at once, so Shown() below already holds only the match.
        history.SearchBox().SetText("生名");                  // filters as one types
        for (const auto& e : history.Shown()) found.push_back(e.statement);
        const HWND list = history.List().Hwnd();
        PostMessageW(list, WM_KEYDOWN, VK_RETURN, KeyLParam(VK_RETURN, false, false));
        PostMessageW(list, WM_KEYUP, VK_RETURN, KeyLParam(VK_RETURN, true, false));
        PostMessageW(d.Hwnd(), WM_CLOSE, 0, 0);
    };
    SendMessageW(w.Hwnd(), WM_COMMAND, MAKEWPARAM(app::kCmdHistory, 0), 0);
    Pump();
    EXPECT_EQ(found, std::vector<std::string>{"select '学生名单' as 名字"});
    EXPECT_EQ(w.SqlBox().Text(), "-- select '学生名单' as 名字");
}

TEST_F(WorkbenchTest, DeleteRemovesTheChosenEntryAndClearingAsksFirst) {
    MakeDatabase("shop.db", "create table items(v)");
    MainWindow& w = Start();
    OpenByKey(dir_.File("shop.db"));
    Execute("select 1");
    Execute("select 2");
    std::vector<std::size_t> counts;
    w.Bench().onDialogOpened = [&](dialogs::DialogWindow& d) {
        auto& history = dynamic_cast<dialogs::HistoryDialog&>(d);
        const HWND list = history.List().Hwnd();
        SetFocus(list);  // the newest entry is the chosen one
        // Sent, not posted, so the deletion is done when the count is read on the next line.
        SendMessageW(list, WM_KEYDOWN, VK_DELETE, KeyLParam(VK_DELETE, false, false));
        counts.push_back(history.Shown().size());
        EXPECT_EQ(history.Shown().at(0).statement, "select 1");
        // The first clear is refused and keeps one entry, the second is confirmed and empties the
        // list, giving counts 1, 1, 0.
        errors_.answers = {IDNO, IDYES};
        history.ClearButton().ClickByUser();
        counts.push_back(history.Shown().size());
        history.ClearButton().ClickByUser();
        counts.push_back(history.Shown().size());
        history.End(IDCANCEL);
    };
    SendMessageW(w.Hwnd(), WM_COMMAND, MAKEWPARAM(app::kCmdHistory, 0), 0);
    Pump();
    EXPECT_EQ(counts, (std::vector<std::size_t>{1, 1, 0}));
    ASSERT_EQ(errors_.asked.size(), 2u);
    EXPECT_EQ(errors_.asked[0].text, "确定要清空全部查询历史吗？此操作无法撤销。");
    // An empty search over all databases with limit 10 shows the stored history itself is empty.
    auto left = w.GetWorkspace().History().Search("", data::kAllDatabases, 10);
    ASSERT_TRUE(left);
    EXPECT_TRUE(left->empty());
}

}  // namespace

TEST_F(WorkbenchTest, TheDataListsPopupMenuAndKeysComeAsItsCommands) {
    const std::string shop =
        MakeDatabase("shop.db", "create table items(v); insert into items values (1), (2), (3)");
    MainWindow& w = Start();
    OpenByKey(shop);
    Execute("select v from items");
    ASSERT_EQ(DataRows(), 3);
    const HWND list = w.Results().DataList();
    std::vector<model::PopupKind> popups;
    w.onPopup = [&](model::PopupKind kind) { popups.push_back(kind); };
    std::vector<app::Command> commands;
    w.onCommand = [&](app::Command c) { commands.push_back(c); };

    // A right click and the menu key open the list's own menu.
    RightClick(list, {20, 40});
    PressKey(list, VK_APPS);
    Pump();
    EXPECT_EQ(popups, (std::vector{model::PopupKind::DataList, model::PopupKind::DataList}));

    // 全选 and 复制 from the menu act on every row.
    SendMessageW(w.Hwnd(), WM_COMMAND, app::kCmdSelectAll, 0);
    EXPECT_EQ(ListView_GetSelectedCount(list), 3u);
    SendMessageW(w.Hwnd(), WM_COMMAND, app::kCmdCopyRows, 0);
    ASSERT_TRUE(OpenClipboard(w.Hwnd()));
    // The clipboard text is the header followed by each row, CR LF after every line.
    const auto* copied = static_cast<const wchar_t*>(GlobalLock(GetClipboardData(CF_UNICODETEXT)));
    const std::string text = copied ? base::Narrow(copied) : "";
    if (copied) GlobalUnlock(GetClipboardData(CF_UNICODETEXT));
    CloseClipboard();
    EXPECT_EQ(text, "v\r\n1\r\n2\r\n3\r\n");

    // Enter, Insert and Delete on the list are the row commands, through the same gate: the
    // editor opens twice and is closed, the question to delete is answered No.
    int editors = 0;
    // Enter and Insert open the row editor, which is closed at once; Delete asks first.
    w.onDialogOpened = [&](dialogs::DialogWindow& d) {
        ++editors;
        PostMessageW(d.Hwnd(), WM_CLOSE, 0, 0);
    };
    // The delete question is answered No, so all three rows stay.
    errors_.answers.push_back(IDNO);
    commands.clear();
    SetFocus(list);
    for (const UINT key : {VK_RETURN, VK_INSERT, VK_DELETE}) PressKey(list, key);
    Pump();
    EXPECT_EQ(commands, (std::vector{app::kCmdEditRow, app::kCmdInsertRow, app::kCmdDeleteRow}));
    EXPECT_EQ(editors, 2);
    EXPECT_EQ(errors_.asked.size(), 1u);
    EXPECT_EQ(DataRows(), 3);
}
