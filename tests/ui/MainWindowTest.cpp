/*
 * Drives the main window through Win32 messages and simulated keys, then checks its layout,
 * caption, menus, shortcuts, focus movement, file drops and the saving of the last SQL text to the
 * config database. Each test builds a fresh window with the fixture's Open, which wires the
 * onEvent, onCommand and onFilesDropped callbacks into vectors that the test inspects afterwards;
 * TearDown destroys the window before the base teardown runs. Layout tests force a DPI before
 * opening, so the exact pixel boxes at 96 and 144 DPI can be compared. Config tests prepare the
 * database file first, sometimes with foreign content or with a second SQLite connection holding a
 * lock. They then send the save timer message by hand, so each save attempt happens at a known
 * moment.
 */
#include <windows.h>
#include <shlobj.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "UiTest.h"
#include "app/CommandIds.h"
#include "app/MainWindow.h"
#include "app/WindowShadow.h"
#include "base/Text.h"
#include "data/ConfigStore.h"
#include "data/Platform.h"
#include "dialogs/DialogWindow.h"
#include "win/Dpi.h"

namespace {

using app::Command;
using app::MainEvent;
using app::MainWindow;
using app::ProgramPaths;
using model::PopupKind;
using win::Box;

// Gets a window's box in its parent's client coordinates. GetWindowRect gives screen coordinates,
// and mapping both corners (the RECT read as two POINTs) into the parent puts them in the same
// frame that the layout code uses to place children. For example, a window at screen
// (110,220)-(341,520) under a parent whose client origin is at (100,200) gives {10,20,231,300}.
base::Box BoxOf(HWND hwnd) {
    RECT rc{};
    GetWindowRect(hwnd, &rc);
    MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&rc), 2);
    return {rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top};
}

// Reads an item's label by position, including any tab-separated shortcut text. The zeroed buffer
// means a separator, which has no text, reads as an empty string.
std::string MenuText(HMENU menu, int position) {
    wchar_t buffer[128] = {};
    GetMenuStringW(menu, static_cast<UINT>(position), buffer, static_cast<int>(std::size(buffer)),
                   MF_BYPOSITION);
    return base::Narrow(buffer);
}

// Asks the control for its current font with WM_GETFONT and reads back its logical description. If
// no font was set, the handle is null, GetObjectW fails and the zeroed structure is returned.
LOGFONTW FontOf(HWND hwnd) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)), sizeof(font), &font);
    return font;
}

// A shell drop of the given paths, as the shell hands it over in WM_DROPFILES.
HDROP MakeDrop(const std::vector<std::wstring>& paths) {
    // Builds the double-null-terminated list that the DROPFILES layout expects: each path with its
    // own terminator, then one more at the end. For example, {"C:\\a","C:\\b"} becomes a\0b\0\0
    // after the header.
    std::wstring list;
    for (const std::wstring& p : paths) list += p + L'\0';
    list += L'\0';
    // The block holds the header followed directly by the wide list. pFiles is the offset of the
    // list from the start of the block, and fWide marks the list as UTF-16.
    const size_t bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
    const HGLOBAL memory = GlobalAlloc(GHND, bytes);
    auto* files = static_cast<DROPFILES*>(GlobalLock(memory));
    files->pFiles = sizeof(DROPFILES);
    files->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), list.data(),
                list.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

// Reads lastSql through a second ConfigStore on the same file, so checks see what reached the file
// rather than what the window holds. The two marker strings keep an unopenable file and a missing
// row apart from an empty saved text.
std::string LoadLastSql(const std::string& configPath) {
    data::ConfigStore store(data::ProgramDirectory());
    if (!store.OpenAt(configPath)) return "<not open>";
    const auto values = store.Load();
    return values ? values->lastSql : "<no row>";
}

class MainWindowTest : public UiTest {
protected:
    // The window is destroyed first, so its close-time save and any message it reports through
    // errors_ happen while the base fixture is still set up.
    void TearDown() override {
        window_.reset();
        UiTest::TearDown();
    }

    // The window with sqlite3.dll from the test program's directory and Dorvel.db in dir_.
    MainWindow& Open(ProgramPaths paths = {}) {
        // An empty libraryDirectory means the defaults: the program's directory for the library
        // and the temporary directory for the config file. Tests that pass the temp directory
        // twice make the library load fail.
        if (paths.libraryDirectory.empty()) paths = {data::ProgramDirectory(), dir_.Str()};
        window_ = std::make_unique<MainWindow>(errors_, paths);
        // Callbacks are set before Create so that the start-up events are recorded too. Each
        // callback appends in order, and later tests compare these vectors exactly.
        window_->onEvent = [this](MainEvent e) { events_.push_back(e); };
        window_->onCommand = [this](Command c) { commands_.push_back(c); };
        window_->onFilesDropped = [this](const std::string& t) { dropped_.push_back(t); };
        EXPECT_TRUE(window_->Create(SW_SHOWNORMAL));
        // Hands the window and its accelerator table to the harness, which the shortcut tests rely
        // on when they press keys.
        UseMainWindow(window_->Hwnd(), window_->Accelerators());
        // Lets messages posted during creation be handled before the test looks at the window.
        Pump();
        return *window_;
    }

    RECT Client() const {
        RECT rc{};
        GetClientRect(window_->Hwnd(), &rc);
        return rc;
    }

    // Holds the config database and any database a test opens, so no run touches a real user's
    // files.
    TempDir dir_;
    // Tests reset this themselves to destroy the window partway through and trigger the close-time
    // save.
    std::unique_ptr<MainWindow> window_;
    std::vector<MainEvent> events_;
    std::vector<Command> commands_;
    std::vector<std::string> dropped_;
};

// At 96 DPI the outer size is 854 by 513. At 144 DPI each side is scaled by 1.5 and rounded:
// 854*1.5 = 1281, and 513*1.5 = 769.5 becomes 770.
TEST_F(MainWindowTest, OpensCentredOnThePrimaryDisplayAtItsOuterSizeWithItsCaption) {
    struct Case {
        int dpi, w, h;
    } cases[] = {{96, 854, 513}, {144, 1281, 770}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        // Forcing the DPI before Open makes the new window size and lay itself out for that scale.
        win::ForceDpiForTests(c.dpi);
        MainWindow& w = Open();
        RECT rc{};
        GetWindowRect(w.Hwnd(), &rc);
        EXPECT_EQ(rc.right - rc.left, c.w);
        EXPECT_EQ(rc.bottom - rc.top, c.h);
        // Halved toward zero over the whole display, not the work area.
        EXPECT_EQ(rc.left, (GetSystemMetrics(SM_CXSCREEN) - c.w) / 2);
        // Integer division drops any half pixel: on a screen 1080 pixels high, (1080-513)/2 = 283.
        EXPECT_EQ(rc.top, (GetSystemMetrics(SM_CYSCREEN) - c.h) / 2);
        EXPECT_EQ(w.Text(), "Dorvel3.15.2");
        const LONG_PTR style = GetWindowLongPtrW(w.Hwnd(), GWL_STYLE);
        // All four frame bits must be set, not just some, so the window can be resized, minimised
        // and maximised and has a system menu.
        EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_SYSMENU),
                  WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_SYSMENU);
        EXPECT_EQ(GetWindowLongPtrW(w.Hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
        // Destroyed inside the loop so that the next case opens a fresh window at its own DPI.
        window_.reset();
    }
}

// The caption appends " - " and the path, with the UTF-8 non-ASCII characters kept intact. Passing
// nullopt goes back to the bare name.
TEST_F(MainWindowTest, CaptionNamesTheOpenDatabaseAndGoesBackWithoutOne) {
    MainWindow& w = Open();
    w.SetDatabaseCaption("C:\\数据\\学生.db");
    EXPECT_EQ(w.Text(), "Dorvel3.15.2 - C:\\数据\\学生.db");
    w.SetDatabaseCaption(std::nullopt);
    EXPECT_EQ(w.Text(), "Dorvel3.15.2");
}

TEST_F(MainWindowTest, UnitsKeepTheirDesignPlacesAndFillTheClientArea) {
    // A zero in a design box means that field is checked another way: the frame heights against
    // client.bottom and the SQL frame width against client.right. The 144-DPI numbers are the
    // 96-DPI ones times 1.5, with halves rounded away from zero: 231 gives 347, 7 gives 11 and -2
    // gives -3.
    struct Case {
        int dpi;
        base::Box treeFrame, tree, sqlFrame, sqlBoxAt, tabsAt;  // sqlBoxAt/tabsAt: x, y only
        int sqlFrameH;
    } cases[] = {
        {96, {1, -2, 231, 0}, {7, 12, 217, 0}, {234, -2, 0, 226}, {242, 11}, {234, 312}, 226},
        {144, {2, -3, 347, 0}, {11, 18, 326, 0}, {351, -3, 0, 339}, {363, 17}, {351, 468}, 339},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        win::ForceDpiForTests(c.dpi);
        MainWindow& w = Open();
        const RECT client = Client();

        const base::Box frame = BoxOf(w.TreeFrame());
        // Height is zeroed in the comparison because it follows the client area, which the next
        // line checks against client.bottom.
        EXPECT_EQ((base::Box{frame.x, frame.y, frame.w, 0}), c.treeFrame);
        EXPECT_EQ(frame.y + frame.h, client.bottom);  // full height

        const base::Box tree = BoxOf(w.Tree().Hwnd());
        EXPECT_EQ((base::Box{tree.x, tree.y, tree.w, 0}), c.tree);
        EXPECT_GT(tree.h, 0);
        // The tree sits inside its frame, starting lower and never running past the frame's
        // bottom.
        EXPECT_LE(tree.y + tree.h, frame.y + frame.h);

        const base::Box sqlFrame = BoxOf(w.SqlFrame());
        // The negative design y places the frame's top edge above the client area's top.
        EXPECT_EQ((base::Box{sqlFrame.x, sqlFrame.y, 0, sqlFrame.h}), c.sqlFrame);
        EXPECT_EQ(sqlFrame.x + sqlFrame.w, client.right);

        const base::Box sqlBox = BoxOf(w.SqlBox().Hwnd());
        EXPECT_EQ(sqlBox.x, c.sqlBoxAt.x);
        EXPECT_EQ(sqlBox.y, c.sqlBoxAt.y);
        EXPECT_LE(sqlBox.x + sqlBox.w, sqlFrame.x + sqlFrame.w);
        EXPECT_LE(sqlBox.y + sqlBox.h, sqlFrame.y + sqlFrame.h);
        // More than nine tenths of the frame's width, so the box is shown to stretch rather than
        // keep a fixed design width.
        EXPECT_GT(sqlBox.w, sqlFrame.w * 9 / 10);  // fills its frame

        // The tab control runs from its design corner to the client's bottom-right corner, and the
        // result box must lie wholly inside it.
        const base::Box tabs = BoxOf(w.Results().Tabs());
        EXPECT_EQ(tabs.x, c.tabsAt.x);
        EXPECT_EQ(tabs.y, c.tabsAt.y);
        EXPECT_EQ(tabs.x + tabs.w, client.right);
        EXPECT_EQ(tabs.y + tabs.h, client.bottom);
        const base::Box result = BoxOf(w.Results().ResultBox());
        EXPECT_GE(result.x, tabs.x);
        EXPECT_GE(result.y, tabs.y);
        EXPECT_LE(result.x + result.w, tabs.x + tabs.w);
        EXPECT_LE(result.y + result.h, tabs.y + tabs.h);
        window_.reset();
    }
}

TEST_F(MainWindowTest, UnitsStartAsDesigned) {
    MainWindow& w = Open();
    EXPECT_FALSE(IsWindowVisible(w.Tree().Hwnd()));  // the tree starts hidden
    EXPECT_TRUE(IsWindowVisible(w.SqlBox().Hwnd()));
    EXPECT_TRUE(IsWindowVisible(w.Results().ResultBox()));
    // The data list lives on the second result page, so it stays hidden while page 0 shows.
    EXPECT_FALSE(IsWindowVisible(w.Results().DataList()));

    const HWND sql = w.SqlBox().Hwnd();
    const LONG_PTR style = GetWindowLongPtrW(sql, GWL_STYLE);
    // Read-only, yet multiline with both scroll bars, auto-scrolling and a tab stop. Every one of
    // these bits must be present.
    const LONG_PTR wanted = ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN |
                            ES_READONLY | WS_HSCROLL | WS_VSCROLL | WS_TABSTOP;
    EXPECT_EQ(style & wanted, wanted);
    // Neither case folding nor a border may be set, and ES_NOHIDESEL must be off, so the selection
    // is hidden when focus leaves.
    EXPECT_EQ(style & (ES_NOHIDESEL | WS_BORDER | ES_UPPERCASE | ES_LOWERCASE), 0);
    EXPECT_EQ(GetWindowLongPtrW(sql, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
    // The text limit must be at least 0x7FFFFFFE, so a long script is not cut at the edit
    // control's default limit of 30000 characters.
    EXPECT_GE(static_cast<unsigned long>(SendMessageW(sql, EM_GETLIMITTEXT, 0, 0)), 0x7FFFFFFEul);
    EXPECT_EQ(w.SqlBox().Text(), "");
    EXPECT_TRUE(app::HasShadow(w.Hwnd()));

    const LOGFONTW font = FontOf(sql);
    // A negative height is a character height in pixels: 19 at 96 DPI. The DPI-change test expects
    // -29 at 144 DPI.
    EXPECT_EQ(font.lfHeight, -19);
    EXPECT_EQ(font.lfWeight, FW_BOLD);

    // A read-only edit asks its colours with WM_CTLCOLORSTATIC.
    const win::WindowDc screen(nullptr);
    // A screen DC is enough, because only the colours that the handler sets on it are read back.
    const HDC dc = screen.Get();
    // The parent window answers for the child: it must return a non-null brush and set the text
    // and background colours on the DC.
    const LRESULT brush =
        SendMessageW(w.Hwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(sql));
    EXPECT_NE(brush, 0);
    EXPECT_EQ(GetTextColor(dc), RGB(49, 0, 0));
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
}

TEST_F(MainWindowTest, RaisesCreationFinishedThenPositionChangedThenSizeChanged) {
    Open();
    // Only the first three events are fixed. More may follow, so the size is checked with a lower
    // bound.
    ASSERT_GE(events_.size(), 3u);
    EXPECT_EQ(events_[0], MainEvent::kCreationFinished);
    EXPECT_EQ(events_[1], MainEvent::kPositionChanged);
    EXPECT_EQ(events_[2], MainEvent::kSizeChanged);
}

// Destroying the window inside the kCreationFinished handler makes Create return false. The only
// event after that is kAboutToBeDestroyed, with no position or size event.
TEST_F(MainWindowTest, AHandlerThatDestroysTheWindowStopsTheStartUpEvents) {
    window_ = std::make_unique<MainWindow>(errors_, ProgramPaths{data::ProgramDirectory(), dir_.Str()});
    window_->onEvent = [this](MainEvent e) {
        events_.push_back(e);
        if (e == MainEvent::kCreationFinished) window_->Destroy();
    };
    EXPECT_FALSE(window_->Create(SW_SHOWNORMAL));
    EXPECT_EQ(events_, (std::vector<MainEvent>{MainEvent::kCreationFinished,
                                                MainEvent::kAboutToBeDestroyed}));
}

// Every change of show state must raise kSizeChanged and lay the units out again. After a restore,
// the tab box must equal its design box exactly.
TEST_F(MainWindowTest, SizeChangedFollowsMinimiseMaximiseAndRestore) {
    MainWindow& w = Open();
    const RECT designClient = Client();
    const base::Box designTabs = BoxOf(w.Results().Tabs());

    events_.clear();
    ShowWindow(w.Hwnd(), SW_MINIMIZE);
    Pump();
    // Counted rather than checked at a fixed index, since other events may come before or after
    // it.
    EXPECT_NE(std::count(events_.begin(), events_.end(), MainEvent::kSizeChanged), 0);
    EXPECT_TRUE(IsIconic(w.Hwnd()));

    events_.clear();
    ShowWindow(w.Hwnd(), SW_MAXIMIZE);
    Pump();
    EXPECT_NE(std::count(events_.begin(), events_.end(), MainEvent::kSizeChanged), 0);
    const RECT maxClient = Client();
    // Maximised, the client area is wider than at design size, and the tabs still reach its
    // bottom-right corner.
    EXPECT_GT(maxClient.right, designClient.right);
    const base::Box maxTabs = BoxOf(w.Results().Tabs());
    EXPECT_EQ(maxTabs.x + maxTabs.w, maxClient.right);
    EXPECT_EQ(maxTabs.y + maxTabs.h, maxClient.bottom);

    events_.clear();
    ShowWindow(w.Hwnd(), SW_RESTORE);
    Pump();
    EXPECT_NE(std::count(events_.begin(), events_.end(), MainEvent::kSizeChanged), 0);
    EXPECT_EQ(BoxOf(w.Results().Tabs()), designTabs);
}

TEST_F(MainWindowTest, EscapeClosesNothing) {
    MainWindow& w = Open();
    // Escape and Return go to the SQL box, the result box and the window itself. Neither key may
    // close the window or make it ask a question through errors_.
    for (HWND target : {w.SqlBox().Hwnd(), w.Results().ResultBox(), w.Hwnd()}) {
        SetFocus(target);
        PressKey(target, VK_ESCAPE);
        PressKey(target, VK_RETURN);
    }
    Pump();
    EXPECT_TRUE(IsWindow(w.Hwnd()));
    EXPECT_TRUE(errors_.asked.empty());
}

// A single path arrives as it is. Two or more arrive each followed by CRLF, so the second case
// ends with \r\n.
TEST_F(MainWindowTest, DroppedFilesGiveOnePathOrEachPathFollowedByCrLf) {
    MainWindow& w = Open();
    // Longer than MAX_PATH: the name must be read at its real length.
    const std::wstring longPath = L"C:\\" + std::wstring(300, L'长') + L".db";
    // The long path has 306 characters (drive, 300 characters, extension), more than MAX_PATH's
    // 260, so a fixed-size read would truncate it.
    struct Case {
        std::vector<std::wstring> paths;
        std::string want;
    } cases[] = {
        {{L"C:\\数据\\学生.db"}, "C:\\数据\\学生.db"},
        {{L"C:\\a.db", L"C:\\文件夹"}, "C:\\a.db\r\nC:\\文件夹\r\n"},
        {{longPath}, base::Narrow(longPath)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want.substr(0, 40));
        dropped_.clear();
        SendMessageW(w.Hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(c.paths)), 0);
        // Each drop raises onFilesDropped exactly once, with the whole text.
        ASSERT_EQ(dropped_.size(), 1u);
        EXPECT_EQ(dropped_[0], c.want);
    }
    // WS_EX_ACCEPTFILES is what lets the shell send WM_DROPFILES at all. The test sent the message
    // directly, so the style is checked on its own.
    EXPECT_NE(GetWindowLongPtrW(w.Hwnd(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
}

// The three top-level menus and each tree and data-list popup are compared item by item: the text
// with its tab-separated shortcut, and whether the item is a separator, grayed or checked.
TEST_F(MainWindowTest, MenuBarHoldsFileEditAndToolsWithTheirItemsAndStartStates) {
    MainWindow& w = Open();
    const HMENU bar = GetMenu(w.Hwnd());
    ASSERT_EQ(GetMenuItemCount(bar), 3);
    EXPECT_EQ(MenuText(bar, 0), "文件");
    EXPECT_EQ(MenuText(bar, 1), "编辑");
    EXPECT_EQ(MenuText(bar, 2), "工具");

    // Bit flags, so one item can be both grayed and checked, as the transaction toggle is at
    // start.
    enum { kOn = 0, kGray = 1, kCheck = 2, kSep = 4 };
    struct Item {
        const char* text;
        int state;
    };
    const std::vector<Item> file = {{"连接数据库\tCtrl+N", kOn}, {"断开连接", kGray}, {"", kSep},
                                    {"刷新表内容\tF5", kGray},   {"", kSep},          {"退出\tCtrl+Q", kOn}};
    const std::vector<Item> edit = {{"执行\tF8", kGray}, {"回滚\tF9", kGray}, {"提交\tF10", kGray},
                                    {"", kSep},          {"开启事务", kGray | kCheck}};
    // Items that need an open database are disabled without one, like 执行.
    const std::vector<Item> tools = {{"打开数据库文件…\tCtrl+O", kOn}, {"最近的数据库", kOn},
                                     {"", kSep}, {"执行当前语句\tCtrl+Enter", kGray},
                                     {"查看执行计划\tCtrl+L", kGray}, {"查询历史…\tCtrl+H", kOn},
                                     {"", kSep}, {"导出查询结果…", kGray},
                                     {"执行 SQL 文件…", kGray}};
    const std::vector<Item> dataList = {
        {"复制\tCtrl+C", kOn},  {"复制为 INSERT 语句", kOn}, {"全选\tCtrl+A", kOn},
        {"", kSep},              {"编辑行…\tEnter", kOn},    {"新增行\tInsert", kOn},
        {"删除行\tDelete", kOn}, {"", kSep},                 {"导出查询结果…", kOn}};
    struct MenuCase {
        HMENU menu;
        std::vector<Item> items;
    } menus[] = {
        {GetSubMenu(bar, 0), file},
        {GetSubMenu(bar, 1), edit},
        {GetSubMenu(bar, 2), tools},
        {w.GetMenus().Popup(model::PopupKind::Table),
         {{"清空表", kOn}, {"删除表", kOn}, {"", kSep}, {"导出…", kOn}, {"导入 CSV…", kOn},
          {"复制 CREATE 语句", kOn}}},
        {w.GetMenus().Popup(model::PopupKind::CreateTable), {{"创建表", kOn}, {"导入 CSV…", kOn}}},
        {w.GetMenus().Popup(model::PopupKind::View),
         {{"删除视图", kOn}, {"", kSep}, {"导出…", kOn}, {"复制 CREATE 语句", kOn}}},
        {w.GetMenus().Popup(model::PopupKind::Index), {{"删除索引", kOn}, {"复制 CREATE 语句", kOn}}},
        {w.GetMenus().Popup(model::PopupKind::CreateIndex), {{"创建索引", kOn}}},
        {w.GetMenus().Popup(model::PopupKind::Trigger),
         {{"删除触发器", kOn}, {"复制 CREATE 语句", kOn}}},
        {w.GetMenus().Popup(model::PopupKind::CreateTrigger), {{"创建触发器", kOn}}},
        {w.GetMenus().Popup(model::PopupKind::DataList), dataList},
    };
    for (const MenuCase& m : menus) {
        ASSERT_NE(m.menu, nullptr);
        // Item counts are asserted first, so indexing by position below stays within each menu.
        ASSERT_EQ(GetMenuItemCount(m.menu), static_cast<int>(m.items.size()));
        for (size_t i = 0; i < m.items.size(); ++i) {
            const Item& want = m.items[i];
            SCOPED_TRACE(want.text);
            const UINT state = GetMenuState(m.menu, static_cast<UINT>(i), MF_BYPOSITION);
            // Separators must match in both directions. For a separator nothing else is compared.
            EXPECT_EQ((state & MF_SEPARATOR) != 0, (want.state & kSep) != 0);
            if (want.state & kSep) continue;
            EXPECT_EQ(MenuText(m.menu, static_cast<int>(i)), want.text);
            EXPECT_EQ((state & MF_GRAYED) != 0, (want.state & kGray) != 0);
            EXPECT_EQ((state & MF_CHECKED) != 0, (want.state & kCheck) != 0);
        }
    }
    // PopupKind::None has no menu, so it yields null.
    EXPECT_EQ(w.GetMenus().Popup(model::PopupKind::None), nullptr);
}

// The items show the workspace's state of the moment each menu opens, whatever changed it.
TEST_F(MainWindowTest, AMenuShowsTheWorkspacesStatesWhenItOpens) {
    MainWindow& w = Open();
    const HMENU bar = GetMenu(w.Hwnd());
    const HMENU file = GetSubMenu(bar, 0), edit = GetSubMenu(bar, 1);
    // Looks an item up by command id, so the check does not depend on where the item sits in its
    // menu.
    const auto grayed = [](HMENU menu, UINT command) {
        return (GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED) != 0;
    };
    model::Workspace& workspace = w.GetWorkspace();
    model::ResultStore rows;
    // The database is opened and the transaction begun through the workspace, not through menu
    // commands. The menus must therefore read these states when they open, not keep them from the
    // last command.
    ASSERT_TRUE(workspace.Open(dir_.File("menus.db"), true));
    ASSERT_FALSE(workspace.Run("begin", rows).Failed());
    // WM_INITMENU and then WM_INITMENUPOPUP, the order in which the system sends them when the bar
    // opens. The lParam is the submenu's position on the bar.
    SendMessageW(w.Hwnd(), WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
    SendMessageW(w.Hwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    SendMessageW(w.Hwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(edit), 1);
    for (UINT c : {app::kCmdDisconnect, app::kCmdRefresh}) EXPECT_FALSE(grayed(file, c)) << c;
    for (UINT c : {app::kCmdExecute, app::kCmdRollback, app::kCmdCommit, app::kCmdTransaction})
        EXPECT_FALSE(grayed(edit, c)) << c;
    // The tree's popup menus take the same states when they open.
    const HMENU table = w.GetMenus().Popup(model::PopupKind::Table);
    SendMessageW(w.Hwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(table), 0);
    for (UINT c : {app::kCmdEmptyTable, app::kCmdExportObject, app::kCmdImportCsv,
                   app::kCmdCopyCreate})
        EXPECT_FALSE(grayed(table, c)) << c;

    // A typed COMMIT ends the transaction: the next opening grays its items again.
    ASSERT_FALSE(workspace.Run("commit", rows).Failed());
    // Transaction mode is switched off on the workspace directly, and the toggle must then show no
    // check.
    workspace.SetTransactionMode(false);
    SendMessageW(w.Hwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(edit), 1);
    EXPECT_TRUE(grayed(edit, app::kCmdRollback));
    EXPECT_TRUE(grayed(edit, app::kCmdCommit));
    // Execute needs only an open database, so it stays enabled after the commit.
    EXPECT_FALSE(grayed(edit, app::kCmdExecute));
    EXPECT_EQ(GetMenuState(edit, app::kCmdTransaction, MF_BYCOMMAND) & MF_CHECKED, 0u);
}

// With no database open, F5, F8, F9 and F10, and even a direct WM_COMMAND for Execute, must not
// reach onCommand.
TEST_F(MainWindowTest, ShortcutsOfDisabledItemsDoNothingAndCtrlNConnects) {
    MainWindow& w = Open();
    const HWND sql = w.SqlBox().Hwnd();
    SetFocus(sql);
    for (UINT key : {VK_F5, VK_F8, VK_F9, VK_F10}) PressKey(sql, key);
    // A grayed item is inert even when its WM_COMMAND arrives.
    SendMessageW(w.Hwnd(), WM_COMMAND, MAKEWPARAM(app::kCmdExecute, 1), 0);
    EXPECT_TRUE(commands_.empty());

    std::vector<std::string> opened;
    // The connect dialog is modal. The hook records its caption and posts WM_CLOSE, so the modal
    // loop returns and the key press can finish.
    w.onDialogOpened = [&](dialogs::DialogWindow& d) {
        opened.push_back(d.Text());
        PostMessageW(d.Hwnd(), WM_CLOSE, 0, 0);  // ends the modal loop
    };
    PressKey(sql, 'N', MOD_CONTROL);
    EXPECT_EQ(commands_, std::vector<Command>{app::kCmdConnect});
    EXPECT_EQ(opened, std::vector<std::string>{"连接数据库"});
    // After the modal dialog has closed, the main window must be enabled again.
    EXPECT_TRUE(IsWindowEnabled(w.Hwnd()));
}

// Once the workspace has a database and an open transaction, each shortcut fires even though the
// focus is in the SQL box.
TEST_F(MainWindowTest, ShortcutsActWhileTypingInTheSqlBoxOnceEnabled) {
    MainWindow& w = Open();
    const HWND sql = w.SqlBox().Hwnd();
    SetFocus(sql);
    // Enabled as the workspace says: a database open and a transaction begun, begun again for
    // F10 once F9 has rolled the first one back.
    model::Workspace& workspace = w.GetWorkspace();
    model::ResultStore rows;
    ASSERT_TRUE(workspace.Open(dir_.File("keys.db"), true));
    ASSERT_FALSE(workspace.Run("begin", rows).Failed());
    for (UINT key : {VK_F5, VK_F8, VK_F9}) PressKey(sql, key);
    ASSERT_FALSE(workspace.Run("begin", rows).Failed());
    PressKey(sql, VK_F10);
    // One command per key, recorded in the order the keys were pressed.
    EXPECT_EQ(commands_, (std::vector<Command>{app::kCmdRefresh, app::kCmdExecute,
                                               app::kCmdRollback, app::kCmdCommit}));
}

// Tab stays in the SQL box, which takes tabs; these keys reach the result pages from anywhere in
// the window, so rows can be copied without a mouse.
TEST_F(MainWindowTest, CtrlTabAndCtrlPageKeysSwitchPagesAndF6GoesRoundTheParts) {
    MainWindow& w = Open();
    app::ResultViews& results = w.Results();
    const HWND tree = w.Tree().Hwnd(), sql = w.SqlBox().Hwnd();
    const HWND box = results.ResultBox(), list = results.DataList();
    SetFocus(sql);
    ASSERT_EQ(results.CurrentPage(), 0);
    // Ctrl+Tab moves to the next page and shows the data list there.
    PressKey(sql, VK_TAB, MOD_CONTROL);
    EXPECT_EQ(results.CurrentPage(), 1);
    EXPECT_TRUE(IsWindowVisible(list));
    EXPECT_EQ(GetFocus(), sql);  // the focus stays where it was
    PressKey(sql, VK_NEXT, MOD_CONTROL);  // round to the first page
    EXPECT_EQ(results.CurrentPage(), 0);
    PressKey(sql, VK_PRIOR, MOD_CONTROL);
    EXPECT_EQ(results.CurrentPage(), 1);
    SetFocus(tree);
    // Ctrl+Shift+Tab pressed in the tree also switches pages, so the keys work from any part of
    // the window.
    PressKey(tree, VK_TAB, MOD_CONTROL | MOD_SHIFT);
    EXPECT_EQ(results.CurrentPage(), 0);
    // The SQL box would have taken a tab character if Ctrl+Tab had reached it as typing.
    EXPECT_EQ(w.SqlBox().Text(), "");  // no tab went into the SQL box

    struct Step {
        UINT modifiers;
        HWND to;
    };
    // Focus starts in the tree. F6 goes tree, SQL box, result box and back to the tree; Shift+F6
    // walks the same ring backwards.
    const Step round[] = {{0, sql}, {0, box}, {0, tree}, {MOD_SHIFT, box}, {MOD_SHIFT, sql}};
    for (const Step& step : round) {
        PressKey(GetFocus(), VK_F6, step.modifiers);
        EXPECT_EQ(GetFocus(), step.to);
    }
    // The focus in the page that goes moves to the page that comes, and F6 goes on from there.
    PressKey(sql, VK_F6);
    ASSERT_EQ(GetFocus(), box);
    PressKey(box, VK_NEXT, MOD_CONTROL);
    EXPECT_EQ(results.CurrentPage(), 1);
    EXPECT_EQ(GetFocus(), list);
    PressKey(list, VK_F6);
    // From the data list, F6 goes on to the tree as it would from the result box, and Shift+F6
    // comes back to the list rather than the result box.
    EXPECT_EQ(GetFocus(), tree);
    PressKey(tree, VK_F6, MOD_SHIFT);
    EXPECT_EQ(GetFocus(), list);
    EXPECT_TRUE(commands_.empty());  // none of them is a menu command
}

// Ctrl+Q and a direct Exit command both destroy the window. PumpUntil keeps handling messages
// until the window no longer exists.
TEST_F(MainWindowTest, ExitAndCtrlQCloseWithoutAQuestion) {
    MainWindow& w = Open();
    PressKey(w.SqlBox().Hwnd(), 'Q', MOD_CONTROL);
    EXPECT_TRUE(PumpUntil([&] { return !w.Exists(); }));
    EXPECT_EQ(commands_, std::vector<Command>{app::kCmdExit});

    // Open replaces window_, so this second window is built after the first one is gone.
    MainWindow& again = Open();
    SendMessageW(again.Hwnd(), WM_COMMAND, MAKEWPARAM(app::kCmdExit, 0), 0);
    EXPECT_TRUE(PumpUntil([&] { return !again.Exists(); }));
    // No question was asked at either close.
    EXPECT_TRUE(errors_.asked.empty());
}

// The last SQL is written into the config file before Open, so the window must show it at start
// with CRLF and non-ASCII text intact.
TEST_F(MainWindowTest, RestoresTheLastSqlAndSavesItOnTheTimerAndAtTheEnd) {
    {
        data::ConfigStore store(data::ProgramDirectory());
        ASSERT_TRUE(store.OpenAt(dir_.ConfigPath()));
        ASSERT_TRUE(store.EnsureTable());
        ASSERT_TRUE(store.SetLastSql("select * from \"学生\";\r\n-- 注释"));
    }
    MainWindow& w = Open();
    EXPECT_EQ(w.SqlBox().Text(), "select * from \"学生\";\r\n-- 注释");

    w.SqlBox().SetText("select 1");
    // Sending WM_TIMER with the save timer's id runs a save at once, without waiting for the
    // timer.
    SendMessageW(w.Hwnd(), WM_TIMER, MainWindow::kTimerSaveSql, 0);
    EXPECT_EQ(LoadLastSql(dir_.ConfigPath()), "select 1");

    w.SqlBox().SetText("select 2");
    window_.reset();  // about to be destroyed saves too
    EXPECT_EQ(LoadLastSql(dir_.ConfigPath()), "select 2");
    EXPECT_TRUE(errors_.shown.empty());
}

// A config file that is not a database must never be overwritten, not at a tick and not at close.
// The problem is told in the result box only.
TEST_F(MainWindowTest, AForeignDorvelDbIsLeftAloneAndTheUserIsToldOnce) {
    const std::string garbage = "not a database at all, but a file of the user's";
    {
        std::ofstream out(std::filesystem::path(base::Widen(dir_.ConfigPath())), std::ios::binary);
        out << garbage;
    }
    MainWindow& w = Open();
    w.SqlBox().SetText("select 1");
    SendMessageW(w.Hwnd(), WM_TIMER, MainWindow::kTimerSaveSql, 0);
    // Two ticks and then the close all pass without changing the file's bytes.
    SendMessageW(w.Hwnd(), WM_TIMER, MainWindow::kTimerSaveSql, 0);
    window_.reset();

    std::ifstream in(std::filesystem::path(base::Widen(dir_.ConfigPath())), std::ios::binary);
    const std::string contents((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(contents, garbage);
    EXPECT_TRUE(errors_.shown.empty());  // said in the result box, not in a message box
}

// Runs statements on a connection of its own to Dorvel.db, as another program (or the user's
// own session on Dorvel.db) would.
class OtherConnection {
public:
    // A zero busy timeout makes this connection's statements fail at once on a lock instead of
    // waiting.
    explicit OtherConnection(const std::string& path) : db_(data::ProgramDirectory()) {
        EXPECT_EQ(db_.Open(path, false), SQLITE_OK);
        db_.BusyTimeout(0);
    }
    int Exec(const std::string& sql) { return db_.Exec(sql); }

private:
    data::SqliteLibrary db_;
};

// quote() keeps NULL, empty text and text apart. A row of empty strings reads '' '' '', and a
// quote inside a value shows doubled.
std::vector<std::string> ConfigRows(const std::string& configPath) {
    return Column(configPath,
                  "select quote(lastDB) || ' ' || quote(lastSQL) || ' ' || "
                  "quote(lastXm) from config");
}

// A table named config with other columns is not the program's own table. A message box titled
// with the caption says so once and names the columns it found.
TEST_F(MainWindowTest, AConfigTableOfAnotherShapeIsLeftAloneAndSaidOnceInAMessageBox) {
    {
        data::SqliteLibrary db(data::ProgramDirectory());
        ASSERT_EQ(db.Open(dir_.ConfigPath(), true), SQLITE_OK);
        ASSERT_EQ(db.Exec("create table config(name, value); "
                          "insert into config values('lastSQL', 'the user''s own')"),
                  SQLITE_OK);
    }
    MainWindow& w = Open();
    ASSERT_EQ(errors_.shown.size(), 1u);
    EXPECT_EQ(errors_.shown[0].title, "Dorvel3.15.2");
    EXPECT_TRUE(errors_.shown[0].text.starts_with("Dorvel.db 中的 config 不是 Dorvel 的设置表"))
        << errors_.shown[0].text;
    EXPECT_NE(errors_.shown[0].text.find("(name, value)"), std::string::npos)
        << errors_.shown[0].text;
    // Nothing is loaded from the foreign table, so the SQL box starts empty.
    EXPECT_EQ(w.SqlBox().Text(), "");

    // Nothing is remembered, and nothing more is said: not at a tick, not at the end.
    w.SqlBox().SetText("select 1");
    SendMessageW(w.Hwnd(), WM_TIMER, MainWindow::kTimerSaveSql, 0);
    SendMessageW(w.Hwnd(), WM_TIMER, MainWindow::kTimerSaveSql, 0);
    window_.reset();
    EXPECT_EQ(errors_.shown.size(), 1u);
    // The user's table keeps its one row and its two columns: nothing was altered or added.
    EXPECT_EQ(Column(dir_.ConfigPath(), "select name || '=' || value from config"),
              std::vector<std::string>{"lastSQL=the user's own"});
    EXPECT_EQ(Column(dir_.ConfigPath(), "select name from pragma_table_info('config')"),
              (std::vector<std::string>{"name", "value"}));
}

// A config table with the right columns but no row gets one row of empty strings at start, so the
// save tick has a row to update.
TEST_F(MainWindowTest, DorvelsTableWithoutItsRowGetsTheRowBackAndKeepsTheSql) {
    {
        data::SqliteLibrary db(data::ProgramDirectory());
        ASSERT_EQ(db.Open(dir_.ConfigPath(), true), SQLITE_OK);
        ASSERT_EQ(db.Exec("create table config(lastDB, lastSQL, lastXm)"), SQLITE_OK);
    }
    MainWindow& w = Open();
    EXPECT_EQ(ConfigRows(dir_.ConfigPath()), std::vector<std::string>{"'' '' ''"});
    w.SqlBox().SetText("select 1");
    SendMessageW(w.Hwnd(), WM_TIMER, MainWindow::kTimerSaveSql, 0);
    EXPECT_EQ(ConfigRows(dir_.ConfigPath()), std::vector<std::string>{"'' 'select 1' ''"});
    window_.reset();
    EXPECT_TRUE(errors_.shown.empty());
}

TEST_F(MainWindowTest, DorvelDbOpenedAsTheDatabaseNeverStallsTheSaveAndLosesNoText) {
    // The user opens Dorvel.db itself and empties config in a transaction, as a new user might.
    window_ =
        std::make_unique<MainWindow>(errors_, ProgramPaths{data::ProgramDirectory(), dir_.Str()});
    // The config file is opened as the working database, so the window's own session and the
    // config saving share one file.
    window_->SetStartupFile(dir_.ConfigPath());
    ASSERT_TRUE(window_->Create(SW_SHOWNORMAL));
    UseMainWindow(window_->Hwnd(), window_->Accelerators());
    Pump();
    MainWindow& w = *window_;
    ASSERT_EQ(w.GetWorkspace().Path(), data::FullPath(dir_.ConfigPath()));
    // seen marks how much of the log has already been read. Calling LinesAddedSince moves it on,
    // so later checks see only new lines.
    std::size_t seen = w.Results().LogText().size();

    w.SqlBox().SetText("delete from config");
    SendMessageW(w.Hwnd(), WM_COMMAND, MAKEWPARAM(app::kCmdExecute, 0), 0);
    Pump();
    // The delete is left uncommitted, so the session holds a write lock on the file.
    ASSERT_TRUE(w.GetWorkspace().HasPendingWrites());
    LinesAddedSince(w.Results().LogText(), seen);

    // Locked by the window's own session: the tick gives up at once and says nothing.
    w.SqlBox().SetText("select 'kept'");
    SendMessageW(w.Hwnd(), WM_TIMER, MainWindow::kTimerSaveSql, 0);
    SendMessageW(w.Hwnd(), WM_TIMER, MainWindow::kTimerSaveSql, 0);
    EXPECT_TRUE(LinesAddedSince(w.Results().LogText(), seen).empty());
    EXPECT_TRUE(errors_.shown.empty());

    // Committed: the row is gone, and the next tick puts it back with the text.
    SendMessageW(w.Hwnd(), WM_COMMAND, MAKEWPARAM(app::kCmdCommit, 0), 0);
    Pump();
    // After the commit the delete has reached the file and no row is left.
    EXPECT_TRUE(ConfigRows(dir_.ConfigPath()).empty());
    LinesAddedSince(w.Results().LogText(), seen);
    SendMessageW(w.Hwnd(), WM_TIMER, MainWindow::kTimerSaveSql, 0);
    // quote() doubles the inner quotes, so select 'kept' reads back as 'select ''kept'''.
    EXPECT_EQ(ConfigRows(dir_.ConfigPath()), std::vector<std::string>{"'' 'select ''kept''' ''"});
    EXPECT_TRUE(LinesAddedSince(w.Results().LogText(), seen).empty());
    window_.reset();
    EXPECT_TRUE(errors_.shown.empty());
}

// A lock held by another connection stops a tick from saving or logging anything, and the tick
// after the lock is released saves. A lock still held at close is told once in a message box.
TEST_F(MainWindowTest, ALockedDorvelDbIsTriedAgainAtTheNextTickAndAFailedCloseSaveIsToldInABox) {
    MainWindow& w = Open();
    OtherConnection other(dir_.ConfigPath());
    // begin immediate takes the write lock at once without writing anything.
    ASSERT_EQ(other.Exec("begin immediate"), SQLITE_OK);
    std::size_t seen = w.Results().LogText().size();

    w.SqlBox().SetText("select 1");
    SendMessageW(w.Hwnd(), WM_TIMER, MainWindow::kTimerSaveSql, 0);
    // An empty string rather than <no row>: the row has existed since start, with an empty
    // lastSQL.
    EXPECT_EQ(LoadLastSql(dir_.ConfigPath()), "");
    EXPECT_TRUE(LinesAddedSince(w.Results().LogText(), seen).empty());  // no note for a lock
    ASSERT_EQ(other.Exec("rollback"), SQLITE_OK);
    SendMessageW(w.Hwnd(), WM_TIMER, MainWindow::kTimerSaveSql, 0);
    EXPECT_EQ(LoadLastSql(dir_.ConfigPath()), "select 1");

    // Still locked at close, after the brief wait: told in a message box, once, over the
    // window, which the close has not yet taken away.
    ASSERT_EQ(other.Exec("begin immediate"), SQLITE_OK);
    w.SqlBox().SetText("select 2");
    bool windowStood = false;
    // The hook runs when the message box is shown and records whether the main window is still
    // visible at that moment.
    errors_.onShow = [&] { windowStood = IsWindowVisible(w.Hwnd()) != FALSE; };
    PostMessageW(w.Hwnd(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return !w.Exists(); }));
    errors_.onShow = nullptr;
    window_.reset();
    ASSERT_EQ(errors_.shown.size(), 1u);
    EXPECT_EQ(errors_.shown[0].text, "无法保存设置到 Dorvel.db：database is locked");
    EXPECT_TRUE(windowStood);
    ASSERT_EQ(other.Exec("rollback"), SQLITE_OK);
    // The tick's select 1 is still the saved text; select 2 never reached the file.
    EXPECT_EQ(LoadLastSql(dir_.ConfigPath()), "select 1");

    // The same when the window is torn down without a close.
    errors_.shown.clear();
    MainWindow& again = Open();
    ASSERT_EQ(other.Exec("begin immediate"), SQLITE_OK);
    again.SqlBox().SetText("select 3");
    // Destroying the window without WM_CLOSE also tries the save and reports the lock the same
    // way.
    window_.reset();
    ASSERT_EQ(errors_.shown.size(), 1u);
    EXPECT_EQ(errors_.shown[0].text, "无法保存设置到 Dorvel.db：database is locked");
    ASSERT_EQ(other.Exec("rollback"), SQLITE_OK);
}

// A config file that is not a database produces the note at start, and a later tick must not add
// it a second time.
TEST_F(MainWindowTest, ConfigNoteAppearsOnceInTheResultBox) {
    {
        std::ofstream out(std::filesystem::path(base::Widen(dir_.ConfigPath())), std::ios::binary);
        out << "not a database";
    }
    MainWindow& w = Open();
    SendMessageW(w.Hwnd(), WM_TIMER, MainWindow::kTimerSaveSql, 0);
    const std::string log = w.Results().LogText();
    const std::string note = "无法打开配置数据库 Dorvel.db，本次运行不会记住设置：";
    const size_t at = log.find(note);
    ASSERT_NE(at, std::string::npos) << log;
    // Searching from just past the first match must find no second copy.
    EXPECT_EQ(log.find(note, at + 1), std::string::npos);
}

// The library directory points at the temp directory, which holds no sqlite3.dll. The window still
// opens and logs the full path it tried.
TEST_F(MainWindowTest, StartsWithoutSqliteAndSaysWhichLibraryItTried) {
    MainWindow& w = Open({dir_.Str(), dir_.Str()});  // no sqlite3.dll there
    ASSERT_TRUE(w.Exists());
    const std::string log = w.Results().LogText();
    EXPECT_NE(log.find("sqlite3.dll"), std::string::npos) << log;
    EXPECT_NE(log.find(dir_.Str() + "\\sqlite3.dll"), std::string::npos) << log;
}

// The reason is taken from a library object that failed the same way, so the expected note carries
// the exact text. The config note then ends with the whole load note as its cause.
TEST_F(MainWindowTest, StartUpNotesWordTheMissingLibraryInChinese) {
    const std::string path = dir_.Str() + "\\sqlite3.dll";
    const std::string reason = data::SqliteLibrary(dir_.Str()).WhyNotLoaded().reason;
    ASSERT_FALSE(reason.empty());
    MainWindow& w = Open({dir_.Str(), dir_.Str()});
    const std::string log = w.Results().LogText();
    const std::string loadNote = "无法加载 sqlite3.dll：" + path + "（" + reason + "）";
    EXPECT_NE(log.find(loadNote), std::string::npos) << log;
    EXPECT_NE(log.find("无法打开配置数据库 Dorvel.db，本次运行不会记住设置：" + loadNote),
              std::string::npos)
        << log;
}

TEST_F(MainWindowTest, DpiChangeTakesTheSuggestedRectangleAndScalesTheUnits) {
    MainWindow& w = Open();
    // 1281 by 770 is the 144-DPI outer size that the first test checks.
    const RECT suggested{10, 20, 10 + 1281, 20 + 770};
    win::ForceDpiForTests(144);
    // The window takes the rectangle passed in lParam as its new bounds and lays out again at 144
    // DPI, giving the same boxes as opening at 144.
    SendMessageW(w.Hwnd(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
    RECT rc{};
    GetWindowRect(w.Hwnd(), &rc);
    EXPECT_EQ(rc.left, 10);
    EXPECT_EQ(rc.top, 20);
    EXPECT_EQ(rc.right - rc.left, 1281);
    const base::Box frame = BoxOf(w.TreeFrame());
    EXPECT_EQ((base::Box{frame.x, frame.y, frame.w, 0}), (base::Box{2, -3, 347, 0}));
    EXPECT_EQ(BoxOf(w.Results().Tabs()).y, 468);
    // -19 at 96 DPI becomes -29 at 144, since 19*1.5 = 28.5 is rounded away from zero.
    EXPECT_EQ(FontOf(w.SqlBox().Hwnd()).lfHeight, -29);
}

}  // namespace
