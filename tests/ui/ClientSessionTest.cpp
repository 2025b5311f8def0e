// The whole client in one piece: the real main window driven through a session with menu
// commands, keys, right clicks on the tree and the connect and creation dialogs.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>
#include <shlobj.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "TreeItems.h"
#include "UiTest.h"
#include "app/MainWindow.h"
#include "base/Text.h"
#include "data/ConfigStore.h"
#include "data/Platform.h"
#include "data/SqliteLibrary.h"
#include "dialogs/ConnectDialog.h"
#include "dialogs/CreateIndexDialog.h"

namespace {

using app::Command;
using app::MainEvent;
using app::MainWindow;
using model::PopupKind;

// Exact text of the question asked before pending writes would be lost, compared verbatim with
// what the fake reporter records, so any change to the window's wording must be made here too. Its
// three lines pair with the Yes, No and Cancel buttons that the MB_YESNOCANCEL check expects.
constexpr const char* kQuestion =
    "当前事务中有尚未提交的修改。\n是：提交后继续\n否：回滚后继续\n取消：返回，继续工作";
// Exact text of the two-button question asked when the window is closed while a statement runs. It
// is checked together with MB_YESNO and MB_DEFBUTTON2, so No is the default answer.
constexpr const char* kCloseQuestion = "语句正在执行。\n是：停止执行并关闭窗口\n否：继续执行";

// An AUTOINCREMENT table with a NULL among its rows, a plain table, and one object of each other
// kind; the catalog lists sqlite_sequence right after the first AUTOINCREMENT table.
constexpr const char* kShopSql = R"(
create table items(id integer primary key autoincrement, name text, price real);
insert into items(name, price) values ('pen', 1.5), ('ink', null), ('pad', 3);
create table "plain table"(x);
create view cheap as select * from items where price < 2;
create index items_name on items(name);
create trigger items_log after insert on items begin select 1; end;
)";


// Holds at most one MainWindow at a time, with the temporary directory dir_ as its data directory,
// so config and bare database names land there. Start must run before any helper that reads
// window_. Popups are recorded into popups_, and any dialog a test has not claimed through
// onDialogOpened fails the test.
class ClientSessionTest : public UiTest {
protected:
    // The window is destroyed before the base class tears down, so the window goes while the
    // UiTest state it was registered with still exists.
    void TearDown() override {
        window_.reset();
        UiTest::TearDown();
    }

    // The popup and dialog hooks are set before Create, so nothing shown during creation escapes
    // them. A non-empty startupFile is handed over as a command-line file would be. The returned
    // reference stays valid only until window_ is reset or Start is called again.
    MainWindow& Start(const std::string& startupFile = {}) {
        window_ = std::make_unique<MainWindow>(
            errors_, app::ProgramPaths{data::ProgramDirectory(), dir_.Str()});
        window_->onPopup = [this](model::PopupKind kind) { popups_.push_back(kind); };
        window_->onDialogOpened = [this](dialogs::DialogWindow& d) { CloseUnexpected(d); };
        if (!startupFile.empty()) window_->SetStartupFile(startupFile);
        EXPECT_TRUE(window_->Create(SW_SHOWNORMAL));
        // Passes the window and its accelerator table to the UiTest helpers, so PressKey and the
        // pumps act on this window.
        UseMainWindow(window_->Hwnd(), window_->Accelerators());
        // Once this returns, the last database or the startup file is already open, or its failure
        // has been logged.
        Pump();  // the start-up open is posted
        return *window_;
    }

    // Returns the full path of the database name inside dir_. The switching test calls this again
    // on an existing shop.db to delete rows, so sql also runs against a file that is already
    // there.
    std::string MakeDatabase(const std::string& name, const std::string& sql) {
        return MakeDatabaseIn(dir_, name, sql);
    }

    // A dialog the test did not ask for is closed again, so its modal loop cannot hang the test.
    void CloseUnexpected(dialogs::DialogWindow& d) {
        // ADD_FAILURE marks the test failed but lets it continue, so the posted WM_CLOSE still
        // ends the dialog's modal loop and the test does not hang.
        ADD_FAILURE() << "unexpected dialog " << d.Text();
        PostMessageW(d.Hwnd(), WM_CLOSE, 0, 0);
    }

    // 连接数据库, the name typed and Enter pressed in the modal dialog; closed if it stays open.
    // The menu command rather than Ctrl+N: the key's Ctrl would still be held in the dialog.
    void Connect(const std::string& typed) {
        // The dialog's loop handles posted messages in order: Enter down and up reach the name box
        // first, and the queued WM_CLOSE only matters if Enter left the dialog open. typed is
        // captured by reference, and the handler is replaced before Connect returns, so it never
        // outlives its argument.
        window_->onDialogOpened = [&](dialogs::DialogWindow& d) {
            auto& dialog = dynamic_cast<dialogs::ConnectDialog&>(d);
            dialog.NameBox().SetText(typed);
            const HWND box = dialog.NameBox().Hwnd();
            PostMessageW(box, WM_KEYDOWN, VK_RETURN, KeyLParam(VK_RETURN, false, false));
            PostMessageW(box, WM_KEYUP, VK_RETURN, KeyLParam(VK_RETURN, true, false));
            PostMessageW(d.Hwnd(), WM_CLOSE, 0, 0);
            // Counts the dialogs that really opened through Connect; tests compare it to prove the
            // dialog appeared and was not skipped.
            ++dialogs_;
        };
        // Send blocks inside the dialog's modal loop. Only after it returns is the default handler
        // put back, which again fails the test on any further dialog.
        Send(app::kCmdConnect);
        window_->onDialogOpened = [this](dialogs::DialogWindow& d) { CloseUnexpected(d); };
    }

    // One file dropped on the main window from the shell.
    void DropFile(const std::string& path) {
        // The DROPFILES list holds NUL-terminated paths followed by one more NUL, and std::wstring
        // counts neither, so two are appended. For example, C:\a.db is 7 wide characters plus 2
        // NULs, which makes 9 wchar_t, or 18 bytes after the header.
        const std::wstring wide = base::Widen(path) + L'\0' + L'\0';
        // GHND memory is movable and zeroed, so pt and fNC stay zero. pFiles is the list's offset
        // from the start of the header, so the list sits right after the struct. The size in bytes
        // is the number of UTF-16 units times 2.
        const HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + wide.size() * 2);
        auto* files = static_cast<DROPFILES*>(GlobalLock(memory));
        files->pFiles = sizeof(DROPFILES);
        files->fWide = TRUE;
        std::memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), wide.data(),
                    wide.size() * 2);
        GlobalUnlock(memory);
        // SendMessage rather than PostMessage, so the drop, including any question it asks, is
        // handled before DropFile returns.
        SendMessageW(window_->Hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
    }

    // F8 in the SQL box, as the user runs it.
    void Execute(const std::string& sql) {
        window_->SqlBox().SetText(sql);
        SetFocus(window_->SqlBox().Hwnd());
        PressKey(window_->SqlBox().Hwnd(), VK_F8);
    }

    void Send(Command command) {
        // Notification code 0 and no control handle, as a menu item sends. SendMessage returns
        // once the command is handled, and Pump then drains anything the command posted.
        SendMessageW(window_->Hwnd(), WM_COMMAND, MAKEWPARAM(command, 0), 0);
        Pump();
    }

    // Asks the window's menus object, not the Win32 menu, so this reflects the state the window
    // computed.
    bool Enabled(Command c) { return window_->GetMenus().Enabled(c); }

    // The whole text of the result log; tests that care only about one run's output use NewLines
    // instead.
    std::string Log() const { return window_->Results().LogText(); }
    bool LogHas(const std::string& text) const { return Log().find(text) != std::string::npos; }
    // The log lines added since the last call.
    std::vector<std::string> NewLines() { return LinesAddedSince(Log(), logSeen_); }

    HWND TreeHwnd() const { return window_->Tree().Hwnd(); }
    // Top-level tree items by position: 0 tables, 1 views, 2 indexes, 3 triggers, as the listing
    // checks in the popup test show.
    HTREEITEM Category(int index) const { return TreeRootItem(TreeHwnd(), index); }
    std::string Text(HTREEITEM item) const { return TreeItemText(TreeHwnd(), item); }
    std::vector<std::string> Listed(int category) const {
        return TreeChildTexts(TreeHwnd(), Category(category));
    }
    // Returns nullptr when no child of the category has that text; the drop checks rely on this to
    // see that a node has gone.
    HTREEITEM Object(int category, const std::string& name) const {
        return TreeChildByText(TreeHwnd(), Category(category), name);
    }
    // A real right click on the item's text; the tree selects it and asks for its popup.
    void RightClickOn(HTREEITEM item) {
        // A failed ASSERT here returns only from this helper, not from the calling test, which
        // then carries on without the click.
        ASSERT_NE(item, nullptr);
        const std::optional<POINT> at = TreeItemMiddle(TreeHwnd(), item);
        ASSERT_TRUE(at);
        // A real mouse click at the middle of the item's text, so the tree itself selects the item
        // and raises the popup request.
        RightClick(TreeHwnd(), *at);
    }
    void LeftClickOn(HTREEITEM item) {
        const std::optional<POINT> at = TreeItemMiddle(TreeHwnd(), item);
        ASSERT_TRUE(at);
        Click(TreeHwnd(), *at);
    }

    int DataRows() const { return ListView_GetItemCount(window_->Results().DataList()); }
    // ListView_GetItemText cuts text longer than 255 UTF-16 units to fit the buffer, which is
    // enough for the short values the tests compare.
    std::string Cell(int row, int col) const {
        wchar_t buffer[256] = {};
        ListView_GetItemText(window_->Results().DataList(), row, col, buffer,
                             static_cast<int>(std::size(buffer)));
        return base::Narrow(buffer);
    }
    // With LVCF_TEXT as the only mask bit, just the header text is copied into buffer.
    std::string Caption(int col) const {
        wchar_t buffer[256] = {};
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT;
        column.pszText = buffer;
        column.cchTextMax = static_cast<int>(std::size(buffer));
        ListView_GetColumn(window_->Results().DataList(), col, &column);
        return base::Narrow(buffer);
    }

    // Uses its own ConfigStore on the config file in dir_, separate from the window's. The two
    // bracketed markers tell a missing file apart from a missing row. An empty result means the
    // value was stored but cleared, as after a disconnect.
    std::string LastDb() const {
        data::ConfigStore store(data::ProgramDirectory());
        if (!store.OpenAt(dir_.Str() + data::ConfigFile())) return "<not open>";
        const auto values = store.Load();
        return values ? values->lastDb : "<no row>";
    }

    // Temporary directory used as the window's data directory: the config file, bare database
    // names and the test databases all live here.
    TempDir dir_;
    std::unique_ptr<MainWindow> window_;
    // Kinds reported through onPopup, in order; tests clear it before each click so one click can
    // be checked on its own.
    std::vector<model::PopupKind> popups_;
    // Dialogs that opened through Connect; it is checked against the number of Connect calls that
    // should have shown one.
    int dialogs_ = 0;
    // Length of log text already seen by NewLines; it starts at 0, so the first call returns the
    // whole log.
    std::size_t logSeen_ = 0;
};

TEST_F(ClientSessionTest, ConnectsThroughTheDialogCreatingOpeningAndRefusing) {
    MainWindow& w = Start();
    // Nothing acts before a connection, by key or by menu message.
    w.SqlBox().SetText("create table never(x)");
    // F5 re-reads, F8 runs, F9 rolls back and F10 commits, as the other tests show. Before a
    // connection none of them may log anything or act on the SQL box.
    for (UINT key : {VK_F5, VK_F8, VK_F9, VK_F10}) PressKey(w.SqlBox().Hwnd(), key);
    Send(app::kCmdDisconnect);
    EXPECT_EQ(Log(), "");
    EXPECT_TRUE(w.SqlBox().ReadOnly());
    EXPECT_FALSE(IsWindowVisible(TreeHwnd()));

    // A new bare name is created in the program directory.
    Connect("  新库.db ");
    EXPECT_EQ(dialogs_, 1);
    const std::string created = dir_.File("新库.db");
    EXPECT_TRUE(FileExists(created));
    // The caption is the program title, then " - " and the full path of the open database.
    EXPECT_EQ(w.Text(), "Dorvel3.15.2 - " + created);
    EXPECT_EQ(LastDb(), created);
    EXPECT_TRUE(errors_.shown.empty());
    for (Command c :
         {app::kCmdDisconnect, app::kCmdRefresh, app::kCmdExecute, app::kCmdTransaction}) {
        EXPECT_TRUE(Enabled(c)) << c;
    }
    EXPECT_FALSE(Enabled(app::kCmdRollback));
    EXPECT_FALSE(Enabled(app::kCmdCommit));
    EXPECT_TRUE(w.GetMenus().Checked(app::kCmdTransaction));
    EXPECT_FALSE(w.SqlBox().ReadOnly());
    EXPECT_TRUE(IsWindowVisible(TreeHwnd()));
    EXPECT_EQ(w.SqlBox().Text(), "create table never(x)");  // the text stays for the database

    // A file that is not a database is refused; the open database, caption and lastDB stay.
    {
        // A non-empty file whose first bytes are not an SQLite header. An empty file would open as
        // a new empty database instead of being refused.
        std::ofstream out(std::filesystem::path(base::Widen(dir_.File("notes.db"))),
                          std::ios::binary);
        out << std::string(2048, 'x');
    }
    Connect("notes.db");
    // shown records each error box the fake reporter displayed; exactly one is expected for the
    // refused file.
    ASSERT_EQ(errors_.shown.size(), 1u);
    EXPECT_NE(errors_.shown[0].text.find("数据库连接失败！"), std::string::npos);
    EXPECT_NE(errors_.shown[0].text.find("file is not a database"), std::string::npos);
    EXPECT_EQ(w.Text(), "Dorvel3.15.2 - " + created);
    EXPECT_EQ(LastDb(), created);
    EXPECT_TRUE(w.GetWorkspace().IsOpen());
    EXPECT_EQ(w.GetWorkspace().Path(), created);

    // An existing database opens and is listed.
    const std::string shop = MakeDatabase("shop.db", kShopSql);
    Connect("shop.db");
    EXPECT_EQ(w.Text(), "Dorvel3.15.2 - " + shop);
    EXPECT_EQ(LastDb(), shop);
    // sqlite_sequence is listed straight after items because it is created with the first
    // AUTOINCREMENT table.
    EXPECT_EQ(Listed(0), (std::vector<std::string>{"items", "sqlite_sequence", "plain table"}));
    EXPECT_TRUE(errors_.asked.empty());
}

TEST_F(ClientSessionTest, TreeListsEachKindAndItsPopupCommandsDropAndEmpty) {
    const std::string shop = MakeDatabase("shop.db", kShopSql);
    MainWindow& w = Start();
    Connect("shop.db");
    EXPECT_EQ(Listed(0), (std::vector<std::string>{"items", "sqlite_sequence", "plain table"}));
    EXPECT_EQ(Listed(1), std::vector<std::string>{"cheap"});
    EXPECT_EQ(Listed(2), std::vector<std::string>{"items_name"});
    EXPECT_EQ(Listed(3), std::vector<std::string>{"items_log"});

    // Category 1, the views, is the only category whose own node shows no creation popup.
    struct Case {
        int category;
        const char* object;  // nullptr: the category itself
        model::PopupKind want;  // None: no popup at all
    } cases[] = {
        {0, "items", model::PopupKind::Table},       {1, "cheap", model::PopupKind::View},
        {2, "items_name", model::PopupKind::Index},  {3, "items_log", model::PopupKind::Trigger},
        {0, nullptr, model::PopupKind::CreateTable}, {1, nullptr, model::PopupKind::None},
        {2, nullptr, model::PopupKind::CreateIndex}, {3, nullptr, model::PopupKind::CreateTrigger},
    };
    for (const Case& c : cases) {
        // Labels each failure with the object's name, or with the category's text when the case is
        // for the category node itself.
        SCOPED_TRACE(c.object ? c.object : Text(Category(c.category)));
        popups_.clear();
        // Each case clears popups_ first, so exactly one popup kind, or none, must result from
        // this one click.
        RightClickOn(c.object ? Object(c.category, c.object) : Category(c.category));
        if (c.want == model::PopupKind::None) {
            EXPECT_TRUE(popups_.empty());
        } else {
            EXPECT_EQ(popups_, std::vector<model::PopupKind>{c.want});
        }
    }

    // From the keyboard: Shift+F10 or the menu key on the tree opens the current item's popup.
    TreeView_SelectItem(TreeHwnd(), Object(2, "items_name"));
    popups_.clear();
    // Shift+F10 and the menu key are the keyboard forms of a right click; both must give the popup
    // of the selected item.
    PressKey(TreeHwnd(), VK_F10, MOD_SHIFT);
    EXPECT_EQ(popups_, std::vector<model::PopupKind>{model::PopupKind::Index});
    popups_.clear();
    PressKey(TreeHwnd(), VK_APPS);
    EXPECT_EQ(popups_, std::vector<model::PopupKind>{model::PopupKind::Index});

    // Emptying resets the AUTOINCREMENT counter: the next row gets id 1.
    RightClickOn(Object(0, "items"));
    NewLines();
    Send(app::kCmdEmptyTable);
    // The first line is the delete of the 3 rows. The second, with one row, goes with resetting
    // the counter, which the next insert's id of 1 confirms.
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"Code:0. Message:not an error. Row:3",
                                                    "Code:0. Message:not an error. Row:1"}));
    // Without the reset the new id would be 4, because AUTOINCREMENT does not reuse ids up to the
    // stored maximum of 3.
    Execute("insert into items(name) values ('new'); select id, name from items");
    EXPECT_EQ(DataRows(), 1);
    EXPECT_EQ(Cell(0, 0), "1");

    // Each drop acts on the node the popup was shown for, at once, and the tree follows.
    struct Drop {
        int category;
        const char* object;
        Command command;
    } drops[] = {
        {1, "cheap", app::kCmdDropView},
        {2, "items_name", app::kCmdDropIndex},
        {3, "items_log", app::kCmdDropTrigger},
        {0, "plain table", app::kCmdDropTable},
    };
    for (const Drop& d : drops) {
        SCOPED_TRACE(d.object);
        // The right click both selects the node and makes it the target of the drop command sent
        // next.
        RightClickOn(Object(d.category, d.object));
        NewLines();
        Send(d.command);
        // A drop reports 0 changed rows, and the node must be gone from the tree at once, without
        // a refresh.
        EXPECT_EQ(NewLines(), std::vector<std::string>{"Code:0. Message:not an error. Row:0"});
        EXPECT_EQ(Object(d.category, d.object), nullptr);
    }
    // plain table is dropped last, leaving items and the sqlite_sequence that items' AUTOINCREMENT
    // keeps.
    EXPECT_EQ(Listed(0), (std::vector<std::string>{"items", "sqlite_sequence"}));
    EXPECT_TRUE(Listed(1).empty());
    // Column reads the file through a separate connection, which sees only committed data, so the
    // drops and the reset are committed first.
    Send(app::kCmdCommit);
    EXPECT_EQ(Column(shop, "select name from sqlite_master order by name"),
              (std::vector<std::string>{"items", "sqlite_sequence"}));
    EXPECT_EQ(Column(shop, "select id from items"), std::vector<std::string>{"1"});
}

TEST_F(ClientSessionTest, AMillionRowsReadToTheEndWithTheTrueCountAndTheLastRowLast) {
    // One million rows built by a recursive CTE. Every seventh note is NULL, and raw holds 8
    // random bytes, so each column kind is shown.
    const std::string path = MakeDatabase(
        "big.db",
        "create table big(id integer primary key, name text, price real, note text, raw blob);"
        "insert into big select i, '名' || i, i / 3.0, case when i % 7 = 0 then null else "
        "printf('%08d', i) end, randomblob(8) from (with recursive c(i) as (select 1 union all "
        "select i + 1 from c where i < 1000000) select i from c);");
    Start();
    Connect("big.db");
    NewLines();
    Execute("select * from big");
    // The log gives the true count of rows read, not a cut-off count.
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"Query Count : 1000000",
                                                    "Code:0. Message:not an error. Row:0"}));
    ASSERT_EQ(DataRows(), 1000000);
    // Reads the row with the highest id straight from the file. Concatenation turns price into its
    // text form, and ifnull turns a NULL into "null", which is how the data list shows a NULL.
    const std::vector<std::string> last = Column(
        path, "select id || '|' || name || '|' || price || '|' || ifnull(note, 'null') from big "
              "order by id desc limit 1");
    ASSERT_EQ(last.size(), 1u);
    // Row 999999 is the last of one million; matching it proves every row was read and the order
    // was kept.
    EXPECT_EQ(Cell(999999, 0) + "|" + Cell(999999, 1) + "|" + Cell(999999, 2) + "|" +
                  Cell(999999, 3),
              last[0]);
}

TEST_F(ClientSessionTest, ExecuteReportsEachStatementAndFillsTheDataList) {
    MakeDatabase("shop.db", kShopSql);
    MainWindow& w = Start();
    Connect("shop.db");

    NewLines();
    Execute("select * from items");
    EXPECT_EQ(NewLines(),
              (std::vector<std::string>{"Query Count : 3", "Code:0. Message:not an error. Row:0"}));
    EXPECT_EQ(w.Results().CurrentPage(), app::ResultViews::kDataPage);
    ASSERT_EQ(DataRows(), 3);
    EXPECT_EQ(Caption(1), "name");
    EXPECT_EQ(Cell(1, 1), "ink");
    // A NULL cell shows as the text null, as ink's missing price proves.
    EXPECT_EQ(Cell(1, 2), "null");

    // Statements run in turn and stop at the syntax error; the rows on show stay.
    Execute(
        "create table t(a);\r\ninsert into t values (1);\r\nselec oops;\r\n"
        "insert into t values (2);");
    // Row is the count of changed rows: 0 for the create and 1 for the insert. The run stops at
    // the syntax error, so the second insert never runs.
    EXPECT_EQ(NewLines(),
              (std::vector<std::string>{"Code:0. Message:not an error. Row:0",
                                        "Code:0. Message:not an error. Row:1",
                                        "Code:1. Message:near \"selec\": syntax error. Row:0"}));
    // The outcome page comes forward because no statement returned rows, but the data list keeps
    // the earlier select's rows.
    EXPECT_EQ(w.Results().CurrentPage(), app::ResultViews::kOutcomePage);
    EXPECT_EQ(DataRows(), 3);
    EXPECT_EQ(Cell(0, 1), "pen");
    EXPECT_NE(Object(0, "t"), nullptr);  // the tree follows what the run created

    // A selection runs alone; its positions count UTF-16 units, so Chinese before it counts.
    w.SqlBox().SetText("select '甲' as 名;\r\nselect 2 as b, '乙' as c");
    // "select '甲' as 名;" is 16 UTF-16 units, since each Chinese character is one unit, and the CR
    // LF adds 2, giving 18. In UTF-8 bytes the same text would be 22, which would cut into the
    // second statement at the wrong place.
    const int from = 18;  // after "select '甲' as 名;" and the line break
    // The selection runs from the start of the second statement to the end of the text, so only
    // that statement runs, as the single Query Count line shows.
    w.SqlBox().Select(from, -1);
    SetFocus(w.SqlBox().Hwnd());
    PressKey(w.SqlBox().Hwnd(), VK_F8);
    EXPECT_EQ(NewLines(),
              (std::vector<std::string>{"Query Count : 1", "Code:0. Message:not an error. Row:0"}));
    EXPECT_EQ(Caption(0), "b");
    EXPECT_EQ(Cell(0, 1), "乙");

    // A click on a table shows its rows; F5 reads them again after a change.
    LeftClickOn(Object(0, "t"));
    EXPECT_EQ(DataRows(), 1);
    Execute("insert into t values (5)");
    // Running an insert does not re-read the rows on show; only F5 does, after which the new row
    // appears.
    EXPECT_EQ(DataRows(), 1);
    PressKey(w.SqlBox().Hwnd(), VK_F5);
    EXPECT_EQ(DataRows(), 2);
    EXPECT_EQ(Cell(1, 0), "5");
}

TEST_F(ClientSessionTest, TransactionCommandsFollowSqlitesOwnState) {
    const std::string shop = MakeDatabase("shop.db", kShopSql);
    MainWindow& w = Start();
    Connect("shop.db");
    const std::string count = "select count(*) from items";

    // With the transaction mode on, a write leaves a transaction open, which enables both rollback
    // and commit.
    Execute("insert into items(name) values ('a')");
    EXPECT_TRUE(Enabled(app::kCmdRollback));
    EXPECT_TRUE(Enabled(app::kCmdCommit));
    // The separate connection still sees the 3 original rows, so nothing has been committed yet.
    EXPECT_EQ(Column(shop, count), std::vector<std::string>{"3"});  // not committed yet
    NewLines();
    // F9 rolls back: one log line, and both commands are disabled again.
    PressKey(w.SqlBox().Hwnd(), VK_F9);
    EXPECT_EQ(NewLines(), std::vector<std::string>{"Code:0. Message:not an error. Row:0"});
    EXPECT_FALSE(Enabled(app::kCmdRollback));
    EXPECT_FALSE(Enabled(app::kCmdCommit));
    Execute(count);
    EXPECT_EQ(Cell(0, 0), "3");

    Execute("insert into items(name) values ('b')");
    // F10 commits, so the separate connection sees the fourth row at once.
    PressKey(w.SqlBox().Hwnd(), VK_F10);
    EXPECT_EQ(Column(shop, count), std::vector<std::string>{"4"});
    EXPECT_FALSE(Enabled(app::kCmdCommit));

    // A typed BEGIN counts as much as the mode.
    Execute("begin");
    EXPECT_TRUE(Enabled(app::kCmdCommit));
    Execute("insert into items(name) values ('c')");
    // Unchecking the mode commits what is open.
    NewLines();
    // Unchecking the mode commits the open transaction; its one log line belongs to that commit.
    Send(app::kCmdTransaction);
    EXPECT_EQ(NewLines(), std::vector<std::string>{"Code:0. Message:not an error. Row:0"});
    EXPECT_FALSE(w.GetMenus().Checked(app::kCmdTransaction));
    EXPECT_EQ(Column(shop, count), std::vector<std::string>{"5"});
    EXPECT_FALSE(Enabled(app::kCmdRollback));
    // Without the mode a write is committed at once.
    Execute("insert into items(name) values ('d')");
    EXPECT_FALSE(Enabled(app::kCmdRollback));
    EXPECT_EQ(Column(shop, count), std::vector<std::string>{"6"});
    // The mode is switched back on and must show as checked again.
    Send(app::kCmdTransaction);
    EXPECT_TRUE(w.GetMenus().Checked(app::kCmdTransaction));
    EXPECT_TRUE(errors_.asked.empty());
}

TEST_F(ClientSessionTest, UncommittedChangesAreAskedAboutBeforeTheyWouldBeLost) {
    const std::string shop = MakeDatabase("shop.db", kShopSql);
    const std::string count = "select count(*) from items";
    MainWindow& w = Start();
    Connect("shop.db");

    // Nothing pending: disconnecting asks nothing.
    Execute(count);
    // With nothing pending, disconnecting asks no question.
    Send(app::kCmdDisconnect);
    EXPECT_TRUE(errors_.asked.empty());
    Connect("shop.db");

    Execute("insert into items(name) values ('kept')");
    // answers is the queue of replies the fake reporter gives, one per question it is asked.
    errors_.answers = {IDCANCEL};
    // Posted and then pumped, so WM_CLOSE arrives through the message loop as a user's close
    // would. Cancel keeps the window alive.
    PostMessageW(w.Hwnd(), WM_CLOSE, 0, 0);
    Pump();
    ASSERT_TRUE(w.Exists());
    ASSERT_EQ(errors_.asked.size(), 1u);
    EXPECT_EQ(errors_.asked[0].title, "Dorvel");
    EXPECT_EQ(errors_.asked[0].text, kQuestion);
    EXPECT_EQ(errors_.asked[0].buttons, static_cast<unsigned>(MB_YESNOCANCEL | MB_ICONQUESTION));
    EXPECT_TRUE(Enabled(app::kCmdCommit));

    // Connecting another database asks too; cancel keeps the old one open.
    errors_.answers = {IDCANCEL};
    // Ctrl+N reaches the connect command. Cancel means no dialog opens; if one did,
    // CloseUnexpected would fail the test.
    PressKey(w.SqlBox().Hwnd(), 'N', MOD_CONTROL);
    EXPECT_EQ(errors_.asked.size(), 2u);
    EXPECT_EQ(w.GetWorkspace().Path(), shop);

    // No rolls back and goes on: the disconnect happens.
    errors_.answers = {IDNO};
    // No rolls back, so the separate connection counts the original 3 rows, and the disconnect
    // goes ahead.
    Send(app::kCmdDisconnect);
    EXPECT_EQ(errors_.asked.size(), 3u);
    EXPECT_EQ(Column(shop, count), std::vector<std::string>{"3"});
    EXPECT_EQ(w.Text(), "Dorvel3.15.2");
    // lastDb is cleared on disconnect, so a restart would not reopen this database.
    EXPECT_EQ(LastDb(), "");
    EXPECT_TRUE(w.SqlBox().ReadOnly());
    // The SQL box keeps its text but becomes read-only while nothing is connected.
    EXPECT_EQ(w.SqlBox().Text(), "insert into items(name) values ('kept')");
    EXPECT_FALSE(IsWindowVisible(TreeHwnd()));
    EXPECT_EQ(TreeView_GetChild(TreeHwnd(), Category(0)), nullptr);
    EXPECT_EQ(DataRows(), 0);
    for (Command c : {app::kCmdDisconnect, app::kCmdRefresh, app::kCmdExecute, app::kCmdRollback,
                      app::kCmdCommit, app::kCmdTransaction}) {
        EXPECT_FALSE(Enabled(c)) << c;
    }

    // Logging off asks as well: Cancel holds the session end, Yes commits and lets it end.
    Connect("shop.db");
    Execute("insert into items(name) values ('kept')");
    errors_.answers = {IDCANCEL};
    // Returning FALSE from WM_QUERYENDSESSION holds the logoff; returning TRUE lets it go on.
    EXPECT_EQ(SendMessageW(w.Hwnd(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), FALSE);
    EXPECT_EQ(errors_.asked.size(), 4u);
    errors_.answers = {IDYES};
    EXPECT_EQ(SendMessageW(w.Hwnd(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    EXPECT_EQ(errors_.asked.size(), 5u);
    // Yes committed the pending row before the session end was allowed, so the file now holds 4
    // rows.
    EXPECT_EQ(Column(shop, count), std::vector<std::string>{"4"});
    Send(app::kCmdDisconnect);
    EXPECT_EQ(errors_.asked.size(), 5u);  // nothing left to ask about

    // Yes commits, then Ctrl+Q closes.
    Connect("shop.db");
    Execute("insert into items(name) values ('kept')");
    errors_.answers = {IDYES};
    // Ctrl+Q asks the question, Yes commits, and the window is destroyed afterwards, so PumpUntil
    // waits for it to go.
    PressKey(w.SqlBox().Hwnd(), 'Q', MOD_CONTROL);
    EXPECT_TRUE(PumpUntil([&] { return !w.Exists(); }));
    EXPECT_EQ(errors_.asked.size(), 6u);
    EXPECT_EQ(Column(shop, count), std::vector<std::string>{"5"});
}

TEST_F(ClientSessionTest, SwitchingDatabasesDoesWhatEachAnswerSaysWhicheverWayItWasAsked) {
    const std::string shop = MakeDatabase("shop.db", kShopSql);
    const std::string other = MakeDatabase("other.db", "create table other(x)");
    const std::string count = "select count(*) from items";
    struct Case {
        const char* how;
        int answer;
        bool switched;
        const char* rowsLeft;  // in shop.db afterwards
    };
    // Each way of switching, the connect dialog and a dropped file, is paired with each answer.
    // Yes commits, leaving 4 rows; No rolls back, leaving 3; Cancel leaves the pending row open
    // and shop.db in use.
    const Case cases[] = {
        {"dialog", IDYES, true, "4"}, {"dialog", IDNO, true, "3"}, {"dialog", IDCANCEL, false, "3"},
        {"drop", IDYES, true, "4"},   {"drop", IDNO, true, "3"},   {"drop", IDCANCEL, false, "3"},
    };
    MainWindow& w = Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " " + std::to_string(c.answer));
        // Deletes the row a Yes case committed earlier, so every case starts from the 3 rows of
        // kShopSql.
        MakeDatabase("shop.db", "delete from items where id > 3");
        Connect("shop.db");
        Execute("insert into items(name) values ('pending')");
        ASSERT_TRUE(w.GetWorkspace().HasPendingWrites());
        // The recorders are cleared so each case counts only its own question and error boxes.
        errors_.asked.clear();
        errors_.answers = {c.answer};
        errors_.shown.clear();
        if (std::string(c.how) == "dialog") {
            // The question answered with Enter: its key's release reaches the dialog's name box
            // first and must not count as a press there.
            int opened = 0;
            // The first posted WM_KEYUP stands in for the release of the Enter that answered the
            // question. The name is typed as WM_CHAR messages, followed by a full Enter press.
            // With Cancel no dialog opens, so opened stays 0.
            w.onDialogOpened = [&](dialogs::DialogWindow& d) {
                auto& dialog = dynamic_cast<dialogs::ConnectDialog&>(d);
                const HWND box = dialog.NameBox().Hwnd();
                PostMessageW(box, WM_KEYUP, VK_RETURN, KeyLParam(VK_RETURN, true, false));
                for (char ch : std::string("other.db")) PostMessageW(box, WM_CHAR, ch, 1);
                PostMessageW(box, WM_KEYDOWN, VK_RETURN, KeyLParam(VK_RETURN, false, false));
                PostMessageW(box, WM_KEYUP, VK_RETURN, KeyLParam(VK_RETURN, true, false));
                PostMessageW(d.Hwnd(), WM_CLOSE, 0, 0);
                ++opened;
            };
            Send(app::kCmdConnect);
            w.onDialogOpened = [this](dialogs::DialogWindow& d) { CloseUnexpected(d); };
            EXPECT_EQ(opened, c.switched ? 1 : 0);
            EXPECT_TRUE(errors_.shown.empty()) << errors_.shown[0].text;
        } else {
            // A drop asks the same question and then opens other.db directly.
            DropFile(other);
        }
        EXPECT_EQ(errors_.asked.size(), 1u);
        EXPECT_EQ(w.GetWorkspace().Path(), c.switched ? other : shop);
        EXPECT_EQ(w.Text(), "Dorvel3.15.2 - " + (c.switched ? other : shop));
        // After Cancel the pending row is still open; disconnecting with No rolls it back, so the
        // count reads 3 and the next case starts without a pending write.
        if (!c.switched) {
            errors_.answers = {IDNO};
            Send(app::kCmdDisconnect);
        }
        EXPECT_EQ(Column(shop, count), std::vector<std::string>{c.rowsLeft});
    }
}

TEST_F(ClientSessionTest, ARestartReopensTheLastDatabaseButNeverRecreatesADeletedOne) {
    const std::string shop = MakeDatabase("shop.db", kShopSql);
    Start();
    Connect("shop.db");
    // The text is set but not run; the restart must bring it back along with the database.
    window_->SqlBox().SetText("select name from items");
    // Destroying the window ends the first session; the next Start must find the database and the
    // box's text again.
    window_.reset();

    MainWindow& again = Start();
    EXPECT_EQ(again.Text(), "Dorvel3.15.2 - " + shop);
    EXPECT_EQ(again.SqlBox().Text(), "select name from items");
    EXPECT_FALSE(again.SqlBox().ReadOnly());
    EXPECT_TRUE(IsWindowVisible(TreeHwnd()));
    PressKey(again.SqlBox().Hwnd(), VK_F8);
    EXPECT_EQ(DataRows(), 3);
    window_.reset();

    // With the file deleted, the start-up open only writes a note to the log: no error box, no new
    // file, and no database in the caption.
    ASSERT_TRUE(std::filesystem::remove(std::filesystem::path(base::Widen(shop))));
    MainWindow& third = Start();
    EXPECT_EQ(third.Text(), "Dorvel3.15.2");
    EXPECT_FALSE(FileExists(shop));
    EXPECT_TRUE(LogHas("上次使用的数据库已不存在：" + shop)) << Log();
    EXPECT_TRUE(errors_.shown.empty());
}

TEST_F(ClientSessionTest, AFileGivenOnTheCommandLineOrDroppedOpensWithoutBeingCreated) {
    const std::string shop = MakeDatabase("shop.db", kShopSql);
    const std::string other = MakeDatabase("other.db", "create table other(x)");
    // shop is passed as the startup file, so it is open as soon as Start returns.
    MainWindow& w = Start(shop);
    EXPECT_EQ(w.Text(), "Dorvel3.15.2 - " + shop);

    auto drop = [&](const std::string& path) { DropFile(path); };
    drop(other);
    EXPECT_EQ(w.Text(), "Dorvel3.15.2 - " + other);
    EXPECT_EQ(Listed(0), std::vector<std::string>{"other"});

    // A directory and a missing file are both refused with the connection-failed error. The open
    // database stays, and the missing file is not created.
    for (const std::string& refused : {dir_.Str(), dir_.File("gone.db")}) {
        SCOPED_TRACE(refused);
        errors_.shown.clear();
        drop(refused);
        ASSERT_EQ(errors_.shown.size(), 1u);
        EXPECT_NE(errors_.shown[0].text.find("数据库连接失败！"), std::string::npos);
        EXPECT_EQ(w.Text(), "Dorvel3.15.2 - " + other);
    }
    EXPECT_FALSE(FileExists(dir_.File("gone.db")));
}

TEST_F(ClientSessionTest, CreateIndexFromThePopupListsAndSelectsTheNewIndex) {
    MakeDatabase("shop.db", kShopSql);
    MainWindow& w = Start();
    Connect("shop.db");
    RightClickOn(Category(2));
    ASSERT_EQ(popups_, std::vector<model::PopupKind>{model::PopupKind::CreateIndex});

    // The handler picks items and then price through ChooseByUser, so the dialog reacts as it
    // would to the user. It then names the index and clicks Create. The WM_CLOSE that follows
    // closes the dialog if it stayed open.
    w.onDialogOpened = [&](dialogs::DialogWindow& d) {
        auto& dialog = dynamic_cast<dialogs::CreateIndexDialog&>(d);
        for (int i = 0; i < dialog.Tables().Count(); ++i)
            if (dialog.Tables().ItemText(i) == "items") dialog.Tables().ChooseByUser(i);
        for (int i = 0; i < dialog.Columns().Count(); ++i)
            if (dialog.Columns().ItemText(i) == "price") dialog.Columns().ChooseByUser(i);
        dialog.Name().SetText("按价格");
        PostMessageW(dialog.CreateButton().Hwnd(), BM_CLICK, 0, 0);
        PostMessageW(d.Hwnd(), WM_CLOSE, 0, 0);
    };
    NewLines();
    Send(app::kCmdCreateIndex);
    // From here on no dialog is expected, and no handler is set to close one.
    w.onDialogOpened = nullptr;
    EXPECT_EQ(NewLines(), std::vector<std::string>{"Code:0. Message:not an error. Row:0"});
    EXPECT_EQ(Listed(2), (std::vector<std::string>{"items_name", "按价格"}));
    // The new index is both listed and made the tree's current item.
    const auto current = w.Tree().Current();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->name, "按价格");
    // The index was created under the transaction mode, so it is pending until a commit.
    EXPECT_TRUE(Enabled(app::kCmdCommit));  // made under the transaction mode
    EXPECT_TRUE(errors_.shown.empty());
}

TEST_F(ClientSessionTest, EscKeepsTheRowsReadAndACloseDuringTheRunAsksFirst) {
    MainWindow& w = Start();
    // count.db does not exist yet, so Connect creates it as a fresh empty database.
    Connect("count.db");
    Execute("select 1 as one");
    ASSERT_EQ(DataRows(), 1);

    // The first rows show while the query reads; stopped, the rows read stay on show with their
    // column, and the running note leaves the log.
    int ticks = 0;
    int rowsWhileRunning = 0;
    // onProgress is called during the run. Only the first tick acts: it records the rows already
    // shown and posts Esc.
    w.onProgress = [&] {
        if (++ticks > 1) return;
        rowsWhileRunning = DataRows();
        PostMessageW(w.Hwnd(), WM_KEYDOWN, VK_ESCAPE, KeyLParam(VK_ESCAPE, false, false));
    };
    NewLines();
    // Fifty million rows, far more than can be read before the Esc at the first tick, so the run
    // is stopped partway.
    Execute(
        "with recursive c(n) as (select 1 union all select n + 1 from c where n < 50000000) "
        "select n from c");
    const int read = DataRows();
    // The stop note names the rows read, and Code 9 is SQLite's interrupt result.
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"查询已停止，已读取 " + std::to_string(read) + " 行",
                                                    "Code:9. Message:interrupted. Row:0"}));
    EXPECT_FALSE(LogHas("正在执行"));
    EXPECT_EQ(ticks, 1);
    EXPECT_GE(rowsWhileRunning, 100);
    EXPECT_GE(read, rowsWhileRunning);
    EXPECT_FALSE(w.Running());
    EXPECT_EQ(w.Results().CurrentPage(), app::ResultViews::kDataPage);
    EXPECT_EQ(Caption(0), "n");
    // n counts from 1, so the last row read holds the count itself. If 1234 rows were read, row
    // 1233 shows 1234.
    EXPECT_EQ(Cell(read - 1, 0), std::to_string(read));

    // A close during the run asks; yes stops the statement, and the close is honoured once the
    // run has ended.
    std::string logAtEnd;
    // The log is captured just before the window is destroyed, so it can be checked after the
    // window has gone.
    w.onEvent = [&](MainEvent e) {
        if (e == MainEvent::kAboutToBeDestroyed) logAtEnd = Log();
    };
    ticks = 0;
    // This time the first tick posts WM_CLOSE; the reply queued below answers the question it
    // raises with Yes.
    w.onProgress = [&] {
        if (++ticks > 1) return;
        PostMessageW(w.Hwnd(), WM_CLOSE, 0, 0);
    };
    errors_.answers = {IDYES};
    // count(*) returns nothing until the end, so the run is long and can only be stopped, not
    // partly read.
    Execute(
        "with recursive c(n) as (select 1 union all select n + 1 from c where n < 50000000) "
        "select count(*) from c");
    EXPECT_TRUE(PumpUntil([&] { return !w.Exists(); }));
    ASSERT_EQ(errors_.asked.size(), 1u);
    EXPECT_EQ(errors_.asked[0].text, kCloseQuestion);
    EXPECT_EQ(errors_.asked[0].buttons,
              static_cast<unsigned>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_NE(logAtEnd.find("Code:9. Message:interrupted. Row:0"), std::string::npos);
}

TEST_F(ClientSessionTest, ACloseDuringARunThatTheUserKeepsRunningIsDroppedOnce) {
    MainWindow& w = Start();
    Connect("count.db");
    // Each close while running asks once; no lets the statement finish and the window stays.
    int ticks = 0;
    // Closes are posted at ticks 1 and 2, and both are answered No, so the statement keeps running
    // after each.
    w.onProgress = [&] {
        ++ticks;
        if (ticks == 1 || ticks == 2) PostMessageW(w.Hwnd(), WM_CLOSE, 0, 0);
    };
    errors_.answers = {IDNO, IDNO};
    NewLines();
    Execute(
        "with recursive c(n) as (select 1 union all select n + 1 from c where n < 3000000) "
        "select count(*) from c");
    // At least three ticks show the run went on after both refused closes.
    ASSERT_GE(ticks, 3);
    EXPECT_EQ(errors_.asked.size(), 2u);
    Pump();
    EXPECT_TRUE(w.Exists());
    const std::vector<std::string> lines = NewLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "Query Count : 1");
    EXPECT_EQ(lines.back(), "Code:0. Message:not an error. Row:0");
    // The statement ran to its end, so the full count is on show and the window still exists.
    EXPECT_EQ(Cell(0, 0), "3000000");
}

TEST_F(ClientSessionTest, EscOnAWriteThatWouldUndoEarlierChangesAsksFirst) {
    MainWindow& w = Start();
    Connect("big.db");
    // Both tables are committed here, so only the later insert and fills are pending.
    Execute("create table t(a); create table big(x)");
    Send(app::kCmdCommit);
    // A pending write means that stopping a later write would roll back the whole transaction,
    // which is what triggers the warning.
    Execute("insert into t values(42)");  // pending
    const std::string fill =
        "insert into big select i from (with recursive c(i) as (select 1 union all select i + 1 "
        "from c where i < 1000000) select i from c)";
    int ticks = 0;
    // Only the first tick of each run posts Esc; ticks is reset before each Execute.
    w.onProgress = [&] {
        if (++ticks == 1)
            PostMessageW(w.Hwnd(), WM_KEYDOWN, VK_ESCAPE, KeyLParam(VK_ESCAPE, false, false));
    };

    // A read is stopped at once, whatever is pending.
    NewLines();
    // A read is stopped without a question even while a write is pending; count(*) had returned no
    // rows yet, so 0 rows were read.
    Execute("with recursive c(n) as (select 1 union all select n + 1 from c where n < 50000000) "
            "select count(*) from c");
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"查询已停止，已读取 0 行",
                                                    "Code:9. Message:interrupted. Row:0"}));
    EXPECT_TRUE(errors_.asked.empty());

    // No keeps the write running to its end.
    ticks = 0;
    errors_.answers = {IDNO};
    Execute(fill);
    ASSERT_EQ(errors_.asked.size(), 1u);
    EXPECT_EQ(errors_.asked[0].text, "停止这条语句会撤销本事务中所有未提交的更改。仍要停止吗？");
    EXPECT_EQ(errors_.asked[0].buttons,
              static_cast<unsigned>(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
    // No lets the fill finish: one million rows are inserted, and the transaction is still open.
    EXPECT_EQ(NewLines(), std::vector<std::string>{"Code:0. Message:not an error. Row:1000000"});
    EXPECT_TRUE(Enabled(app::kCmdCommit));

    // Yes stops it, and the log says what went with it.
    ticks = 0;
    errors_.answers = {IDYES};
    Execute(fill);
    EXPECT_EQ(errors_.asked.size(), 2u);
    // Yes interrupts the fill, and the log states that the whole transaction, including the
    // earlier insert and the first fill, was rolled back.
    EXPECT_EQ(NewLines(), (std::vector<std::string>{
                              "Code:9. Message:interrupted. Row:0",
                              "事务已被回滚：本事务中所有未提交的更改都已丢失。"}));
    EXPECT_FALSE(Enabled(app::kCmdCommit));
    EXPECT_FALSE(Enabled(app::kCmdRollback));
    w.onProgress = nullptr;
    // Both counts are 0: the insert of 42 and both fills are gone, while the tables themselves,
    // committed earlier, remain.
    Execute("select (select count(*) from t), (select count(*) from big)");
    EXPECT_EQ(Cell(0, 0), "0");
    EXPECT_EQ(Cell(0, 1), "0");
}

// Counts the edits of the log's text.
LRESULT CALLBACK CountReplaceSel(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                 DWORD_PTR counter) {
    if (msg == EM_REPLACESEL) ++*reinterpret_cast<int*>(counter);
    return DefSubclassProc(hwnd, msg, wp, lp);
}

TEST_F(ClientSessionTest, AScriptOfManyShortStatementsIsLoggedInBatchesAndStopsOnEsc) {
    MainWindow& w = Start();
    Connect("many.db");
    Execute("create table t(a)");
    // One insert per line, each separated by CR LF as typed text would be.
    auto script = [](int statements) {
        std::string sql;
        for (int i = 0; i < statements; ++i)
            sql += "insert into t values(" + std::to_string(i) + ");\r\n";
        return sql;
    };

    int ticks = 0, edits = 0;
    w.onProgress = [&] { ++ticks; };
    const HWND log = w.Results().ResultBox();
    // Counts edits to the log box during the run only; the subclass is removed right after.
    ASSERT_TRUE(SetWindowSubclass(log, CountReplaceSel, 1, reinterpret_cast<DWORD_PTR>(&edits)));
    NewLines();
    Execute(script(1500));
    RemoveWindowSubclass(log, CountReplaceSel, 1);
    const std::vector<std::string> lines = NewLines();
    // One log line for each statement, but written in batches, as the edit count checked next
    // shows.
    EXPECT_EQ(lines.size(), 1500u);
    EXPECT_EQ(lines.back(), "Code:0. Message:not an error. Row:1");
    // A few edits at each tick and at the end, never one a statement.
    EXPECT_LE(edits, 3 * ticks + 4);

    // Each statement does too little for SQLite's own progress handler to fire.
    Execute("create view few as with recursive c(i) as (select 1 union all select i + 1 from c "
            "where i < 200) select i from c");
    std::string sums;
    // 12000 statements, each reading 200 rows through the view; each is too short for SQLite's
    // progress handler, so ticks must come from the window's own checks between statements.
    for (int i = 0; i < 12000; ++i) sums += "insert into t select count(*) from few;\r\n";
    ticks = 0;
    // The first tick posts Esc, and exactly one tick must occur, so the run stops at the next
    // statement.
    w.onProgress = [&] {
        if (++ticks == 1)
            PostMessageW(w.Hwnd(), WM_KEYDOWN, VK_ESCAPE, KeyLParam(VK_ESCAPE, false, false));
    };
    Execute(sums);
    EXPECT_EQ(ticks, 1);
    const std::string text = Log();
    // The last log line is the interrupt, and the running note has been removed.
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), "Code:9. Message:interrupted. Row:0");
    EXPECT_FALSE(LogHas("正在执行"));
    w.onProgress = nullptr;
    Execute("select count(*) from t");
    // Fewer rows than the 1500 plus 12000 inserts, so the run stopped before the end of the
    // script.
    EXPECT_LT(std::stoi(Cell(0, 0)), 1500 + 12000);
}

TEST_F(ClientSessionTest, EmptyingABigTableShowsProgressAndStopsOnEsc) {
    MakeDatabase("big.db",
                 "create table big(x); insert into big select i from (with recursive c(i) as "
                 "(select 1 union all select i + 1 from c where i < 300000) select i from c); "
                 // Row by row, as SQLite empties a table with a delete trigger.
                 "create trigger watch before delete on big begin select 1; end;");
    MainWindow& w = Start();
    Connect("big.db");
    int ticks = 0;
    bool noted = false;
    // At the second tick the running note must already be in the log, since it is written from the
    // first tick on; then Esc is posted.
    w.onProgress = [&] {
        if (++ticks != 2) return;
        noted = LogHas("正在执行…（按 Esc 取消）");  // from the first tick on
        PostMessageW(w.Hwnd(), WM_KEYDOWN, VK_ESCAPE, KeyLParam(VK_ESCAPE, false, false));
    };
    // Right-clicking big makes it the target of kCmdEmptyTable.
    RightClickOn(Object(0, "big"));
    NewLines();
    Send(app::kCmdEmptyTable);
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(noted);
    EXPECT_EQ(NewLines(), std::vector<std::string>{"Code:9. Message:interrupted. Row:0"});
    // Emptying runs inside a transaction of its own, which the stop rolls back, so nothing is
    // pending afterwards.
    EXPECT_FALSE(Enabled(app::kCmdCommit));  // the transaction begun for it is gone again
    w.onProgress = nullptr;
    Execute("select count(*) from big");
    // All 300000 rows remain because the interrupted delete was rolled back.
    EXPECT_EQ(Cell(0, 0), "300000");
}

TEST_F(ClientSessionTest, ALockedDatabaseKeepsTheWindowAliveAndEscStopsTheWait) {
    const std::string shop = MakeDatabase("shop.db", kShopSql);
    MainWindow& w = Start();
    Connect("shop.db");
    // A second connection to the same file; its exclusive transaction locks the database against
    // the window's reads.
    data::SqliteLibrary other(data::ProgramDirectory());
    ASSERT_EQ(other.Open(shop, false), SQLITE_OK);
    ASSERT_EQ(other.Exec("begin exclusive"), SQLITE_OK);

    const std::string locked = "数据库被其他程序锁定，正在等待…（按 Esc 停止等待）";
    int ticks = 0;
    bool told = false;
    // By the third tick the waiting note must be in the log; Esc then stops the wait.
    w.onProgress = [&] {
        if (++ticks != 3) return;
        told = LogHas(locked);
        PostMessageW(w.Hwnd(), WM_KEYDOWN, VK_ESCAPE, KeyLParam(VK_ESCAPE, false, false));
    };
    NewLines();
    Execute("select * from items");
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(told);
    // The waiting note comes before the busy result, Code 5, and no question is asked.
    EXPECT_EQ(NewLines(),
              (std::vector<std::string>{locked, "Code:5. Message:database is locked. Row:0"}));
    EXPECT_TRUE(errors_.asked.empty());

    // Committing releases the lock, so the same select now succeeds and shows all 3 rows.
    ASSERT_EQ(other.Exec("commit"), SQLITE_OK);
    w.onProgress = nullptr;
    Execute("select * from items");
    EXPECT_EQ(DataRows(), 3);
}

}  // namespace
