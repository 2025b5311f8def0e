// The connect, create-table, create-index and create-trigger dialogs, created for real and
// driven through posted input and their units; creation checked against fakes and against a
// real database file.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "UiTest.h"
#include "base/Text.h"
#include "data/Platform.h"
#include "data/SqliteLibrary.h"
#include "dialogs/ConnectDialog.h"
#include "dialogs/CreateIndexDialog.h"
#include "dialogs/CreateTableDialog.h"
#include "dialogs/CreateTriggerDialog.h"
#include "dialogs/EditFilters.h"
#include "model/CreateIndexSql.h"
#include "model/Session.h"

namespace {

using base::Box;
using Rows = std::vector<std::vector<std::string>>;

// --- helpers --------------------------------------------------------------------------------

RECT WindowRectOf(HWND hwnd) {
    // Zero-initialised, so a failed GetWindowRect yields an empty rectangle rather than garbage.
    RECT rc{};
    GetWindowRect(hwnd, &rc);
    return rc;
}

// Caption, outer size, centring on the whole primary display and the fixed frame.
void ExpectDialogWindow(HWND hwnd, const char* caption, int w, int h) {
    // An ASSERT here only returns from this helper; the calling test goes on.
    ASSERT_TRUE(IsWindow(hwnd));
    std::wstring title(256, L'\0');
    // GetWindowTextW returns the number of characters it copied, which trims the 256-character
    // buffer to the caption's real length.
    title.resize(static_cast<size_t>(GetWindowTextW(hwnd, title.data(), 256)));
    EXPECT_EQ(base::Narrow(title), caption);
    const RECT rc = WindowRectOf(hwnd);
    EXPECT_EQ(rc.right - rc.left, w);
    EXPECT_EQ(rc.bottom - rc.top, h);
    // Centring is measured against the whole primary screen, using integer division. For example,
    // a 1920-pixel-wide screen and a width of 366 give a left edge of (1920 - 366) / 2 = 777.
    EXPECT_EQ(rc.left, (GetSystemMetrics(SM_CXSCREEN) - w) / 2);
    EXPECT_EQ(rc.top, (GetSystemMetrics(SM_CYSCREEN) - h) / 2);
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX),
              WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    // A fixed frame: no resizing border and no maximise box.
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MAXIMIZEBOX), 0);
    EXPECT_TRUE(style & WS_VISIBLE);
}

// One expected control: the control itself, its expected box in client coordinates, and its text
// if that is checked.
struct UnitCase {
    const win::Control* unit;
    base::Box want;
    const char* text;  // nullptr: not checked
};

// Positions at 96 DPI in the dialog's client area. A combo box's window is only as tall as its
// closed box, so its height is not compared.
void ExpectUnits(const std::vector<UnitCase>& units) {
    // The running index goes into the trace, so a failure names which entry of the list went
    // wrong.
    int i = 0;
    for (const UnitCase& u : units) {
        SCOPED_TRACE("unit " + std::to_string(i++) + (u.text ? std::string(" ") + u.text : ""));
        const base::Box got = u.unit->GetBox();
        wchar_t cls[32] = {};
        // The class name is read only to tell combo boxes apart, because their window height is
        // not compared.
        GetClassNameW(u.unit->Hwnd(), cls, static_cast<int>(std::size(cls)));
        const bool combo = std::wstring(cls) == WC_COMBOBOXW;
        EXPECT_EQ(got.x, u.want.x);
        EXPECT_EQ(got.y, u.want.y);
        EXPECT_EQ(got.w, u.want.w);
        if (!combo) EXPECT_EQ(got.h, u.want.h);
        if (u.text) EXPECT_EQ(u.unit->Text(), u.text);
    }
}

// Tab order is creation order: the tab stops in z order.
std::vector<HWND> TabStops(HWND dialog) {
    // GW_CHILD followed by GW_HWNDNEXT walks the dialog's direct children in z order;
    // grandchildren are not visited.
    std::vector<HWND> stops;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (GetWindowLongPtrW(c, GWL_STYLE) & WS_TABSTOP) stops.push_back(c);
    }
    return stops;
}

LONG_PTR StyleOf(const win::Control& c) {
    return GetWindowLongPtrW(c.Hwnd(), GWL_STYLE);
}
LONG_PTR ExStyleOf(const win::Control& c) {
    return GetWindowLongPtrW(c.Hwnd(), GWL_EXSTYLE);
}

// Reads every item's text in list order, so whole lists can be compared at once.
std::vector<std::string> Items(const win::ComboBox& box) {
    std::vector<std::string> items;
    for (int i = 0; i < box.Count(); ++i) items.push_back(box.ItemText(i));
    return items;
}

void SetClipboardText(HWND owner, const std::wstring& text) {
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    // The size counts the terminating null, which CF_UNICODETEXT data must carry.
    const HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    ASSERT_NE(mem, nullptr);
    auto* chars = static_cast<wchar_t*>(GlobalLock(mem));
    // Copies size() + 1 characters so the terminator goes too.
    std::copy(text.c_str(), text.c_str() + text.size() + 1, chars);
    GlobalUnlock(mem);
    // Once SetClipboardData succeeds the system owns the memory, so it is not freed here.
    EXPECT_NE(SetClipboardData(CF_UNICODETEXT, mem), nullptr);
    CloseClipboard();
}

// A real database file in the temp folder, removed afterwards.
class TempDatabase {
public:
    // lib_ loads sqlite3.dll from the program directory as it is constructed; Open below reports
    // failure if that load did not succeed.
    TempDatabase() : lib_(data::ProgramDirectory()) {
        // GetTempPathW, unlike temp_directory_path, does not require the folder to exist yet
        // (a freshly made Wine prefix may lack it).
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(static_cast<DWORD>(std::size(temp)), temp);
        std::filesystem::create_directories(temp);
        wchar_t name[40];
        // The process id in the name keeps test processes that run at the same time off each
        // other's file.
        wsprintfW(name, L"dorvel-dialogs-%lu.db", GetCurrentProcessId());
        file_ = std::filesystem::path(temp) / name;
        // Starting with no file means Open creates a fresh, empty database.
        std::filesystem::remove(file_);
    }
    ~TempDatabase() {
        // Closed first, so the connection no longer holds the file when it is removed.
        lib_.Close();
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ignored;
        std::filesystem::remove(file_, ignored);
    }
    bool Open() { return lib_.Loaded() && lib_.Open(base::Narrow(file_.wstring())) == 0; }
    // A new connection, which reads the schema afresh.
    bool Reopen() {
        // Closing and opening again gives a connection that reads the schema from the file afresh.
        // This is needed after sqlite_master has been edited directly.
        lib_.Close();
        return Open();
    }

    // What the main window gives the dialogs.
    dialogs::ExecuteFn Execute() {
        // Turns Exec's code and message into a Result: any nonzero code becomes an Error holding
        // the code and SQLite's text, which the dialogs then show.
        return [this](const std::string& sql) -> base::Result<void> {
            std::string error;
            const int rc = lib_.Exec(sql, &error);
            if (rc != 0) return std::unexpected(base::Error{rc, error});
            return {};
        };
    }
    dialogs::ListTablesFn ListTables() {
        // Runs the model's table-list query and keeps the first column of each row. If the query
        // cannot be prepared, Query records a test failure and this returns an empty list, not an
        // error.
        return [this]() -> base::Result<std::vector<std::string>> {
            std::vector<std::string> names;
            for (const auto& row : Query(model::kTableListSql)) names.push_back(row[0]);
            return names;
        };
    }
    dialogs::ListColumnsFn ListColumns() {
        // Only prepares the probe statement and reads its column names; it never steps it. A
        // failed prepare, for example on a virtual table whose module is missing, becomes an Error
        // carrying SQLite's message.
        return [this](const std::string& table) -> base::Result<std::vector<std::string>> {
            std::vector<std::string> names;
            data::Statement stmt;
            if (const int rc = lib_.Prepare(model::ColumnsProbeSql(table), stmt); rc != 0) {
                return std::unexpected(base::Error{rc, lib_.ErrorMessage()});
            }
            for (int c = 0; c < lib_.ColumnCount(stmt); ++c)
                names.push_back(lib_.ColumnName(stmt, c));
            return names;
        };
    }

    int Exec(const std::string& sql) { return lib_.Exec(sql); }
    // Collects every row as text. A NULL column reads as the string "NULL", so expected rows can
    // name it.
    Rows Query(const std::string& sql) {
        Rows rows;
        data::Statement stmt;
        if (lib_.Prepare(sql, stmt) != 0) {
            ADD_FAILURE() << lib_.ErrorMessage() << ": " << sql;
            return rows;
        }
        // 100 is SQLITE_ROW; any other result, whether done or an error, ends the loop.
        while (lib_.Step(stmt) == 100) {
            std::vector<std::string> row;
            for (int c = 0; c < lib_.ColumnCount(stmt); ++c) {
                row.push_back(lib_.ColumnText(stmt, c).value_or("NULL"));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

private:
    data::SqliteLibrary lib_;
    std::filesystem::path file_;
};

// SQLite's refusal, for any callback's result.
std::unexpected<base::Error> Refuse(int code, const std::string& message) {
    return std::unexpected(base::Error{code, message});
}

// Types text into an edit as the keyboard does: one WM_CHAR per UTF-16 unit.
void Type(HWND edit, const std::string& utf8) {
    // The messages are posted, not sent, so they arrive in order only when the queue is pumped, as
    // typed keys would. A character outside the basic plane becomes two surrogate messages.
    for (wchar_t c : base::Widen(utf8)) PostMessageW(edit, WM_CHAR, c, 1);
}

// A drop-down combo box keeps an edit child of its own; GetComboBoxInfo returns that child's
// handle in hwndItem.
HWND ComboEdit(const win::ComboBox& box) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    GetComboBoxInfo(box.Hwnd(), &info);
    return info.hwndItem;
}

// --- common window behaviour ----------------------------------------------------------------

TEST_F(UiTest, EveryDialogOpensCentredAtItsSizeAndClosesOnEsc) {
    // Each dialog is only created, checked and dismissed, so none of the callbacks given here is
    // expected to run.
    dialogs::ConnectDialog connect(
        errors_, [](const std::string&) -> base::Result<std::string> { return std::string(); });
    dialogs::CreateTableDialog table(errors_, nullptr, nullptr);
    dialogs::CreateIndexDialog index(errors_, nullptr, nullptr, nullptr, nullptr);
    dialogs::CreateTriggerDialog trigger(errors_, nullptr, nullptr, nullptr, nullptr);
    // The loop holds DialogWindow pointers, so each case's captureless lambda casts back and calls
    // Create through the concrete type.
    struct Case {
        dialogs::DialogWindow* dialog;
        bool (*create)(dialogs::DialogWindow*, HWND);
        const char* caption;
        int w, h;
    } cases[] = {
        {&connect,
         [](dialogs::DialogWindow* d, HWND o) {
             return static_cast<dialogs::ConnectDialog*>(d)->Create(o);
         },
         "连接数据库", 366, 143},
        {&table,
         [](dialogs::DialogWindow* d, HWND o) {
             return static_cast<dialogs::CreateTableDialog*>(d)->Create(o);
         },
         "创建数据表 ", 496, 313},
        {&index,
         [](dialogs::DialogWindow* d, HWND o) {
             return static_cast<dialogs::CreateIndexDialog*>(d)->Create(o);
         },
         "创建索引", 378, 124},
        {&trigger,
         [](dialogs::DialogWindow* d, HWND o) {
             return static_cast<dialogs::CreateTriggerDialog*>(d)->Create(o);
         },
         "创建触发器", 455, 313},
    };
    // For each dialog: create it owned by owner_, check its frame and owner, check that no button
    // is a default push button, then press Esc on the focused control and expect the dialog gone
    // with IDCANCEL.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        ASSERT_TRUE(c.create(c.dialog, owner_.Hwnd()));
        ExpectDialogWindow(c.dialog->Hwnd(), c.caption, c.w, c.h);
        EXPECT_EQ(GetWindow(c.dialog->Hwnd(), GW_OWNER), owner_.Hwnd());
        // No default button anywhere.
        for (HWND child = GetWindow(c.dialog->Hwnd(), GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT)) {
            // A buffer of 32 characters is ample for the class names compared here.
            wchar_t cls[32] = {};
            GetClassNameW(child, cls, 32);
            if (std::wstring(cls) == WC_BUTTONW) {
                EXPECT_NE(GetWindowLongPtrW(child, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
            }
        }
        // Esc goes to whichever control has the focus, so this also proves that creating the
        // dialog put the focus inside it.
        const HWND focus = GetFocus();
        ASSERT_TRUE(focus && IsChild(c.dialog->Hwnd(), focus));
        PressKey(focus, VK_ESCAPE);
        EXPECT_FALSE(c.dialog->Exists());
        EXPECT_EQ(c.dialog->Result(), IDCANCEL);
    }
}

// At 144 DPI the 96-DPI design is scaled by 1.5: a width of 496 becomes 744, and a column width of
// 120 becomes 180.
TEST_F(UiTest, DialogsScaleTheirDesignForTheDpi) {
    win::ForceDpiForTests(144);
    dialogs::CreateTableDialog table(errors_, nullptr, nullptr);
    ASSERT_TRUE(table.Create(owner_.Hwnd()));
    const RECT rc = WindowRectOf(table.Hwnd());
    EXPECT_EQ(rc.right - rc.left, 744);
    EXPECT_EQ(rc.bottom - rc.top, 470);  // 313 * 1.5, rounded half away from zero
    // The design box 369, 41, 112, 24 times 1.5 is 553.5, 61.5, 168, 36; the halves round away
    // from zero to 554 and 62.
    EXPECT_EQ(table.LengthBox().GetBox(), (base::Box{554, 62, 168, 36}));
    EXPECT_EQ(table.FieldListView().ColumnWidth(0), 180);

    // Moved to a 96-DPI monitor: the suggested frame, every unit at its design place again.
    const RECT suggested{100, 100, 100 + 496, 100 + 313};
    // WM_DPICHANGED carries the new DPI in both halves of wParam and a pointer to the suggested
    // window rectangle in lParam. The dialog must take that rectangle, so its right edge becomes
    // 100 + 496 = 596.
    SendMessageW(table.Hwnd(), WM_DPICHANGED, MAKEWPARAM(96, 96),
                 reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(WindowRectOf(table.Hwnd()).right, 596);
    EXPECT_EQ(table.LengthBox().GetBox(), (base::Box{369, 41, 112, 24}));
    EXPECT_EQ(table.FieldListView().GetBox(), (base::Box{0, 106, 488, 176}));
    EXPECT_EQ(table.FieldListView().ColumnWidth(0), 120);
}

// The columns callback records whether the owner is enabled at the moment it runs, which is inside
// RunModal's loop.
TEST_F(UiTest, ModalRunDisablesTheOwnerUntilTheDialogEnds) {
    std::vector<bool> ownerEnabled;
    dialogs::CreateIndexDialog dlg(
        errors_, [] { return std::vector<std::string>{"t"}; },
        [&](const std::string&) {
            ownerEnabled.push_back(IsWindowEnabled(owner_.Hwnd()) != FALSE);
            return std::vector<std::string>{"c"};
        },
        nullptr, nullptr);
    ASSERT_TRUE(dlg.Create(owner_.Hwnd()));
    // Both arrive through the modal loop: a table chosen, then Esc.
    const HWND tables = dlg.Tables().Hwnd();
    // CB_SETCURSEL changes the selection without notifying anyone, so the CBN_SELCHANGE is posted
    // by hand to make the dialog react as it would to a user's choice.
    SendMessageW(tables, CB_SETCURSEL, 0, 0);
    PostMessageW(dlg.Hwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(tables), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(tables));
    // Both messages are queued before RunModal starts. Its loop delivers the selection change
    // first, then the Esc that ends it.
    PostMessageW(tables, WM_KEYDOWN, VK_ESCAPE, KeyLParam(VK_ESCAPE, false, false));
    EXPECT_EQ(dlg.RunModal(), IDCANCEL);
    // Exactly one call, made while the owner was disabled.
    EXPECT_EQ(ownerEnabled, std::vector<bool>{false});
    EXPECT_FALSE(dlg.Exists());
    // Ending the modal run enables the owner again.
    EXPECT_TRUE(IsWindowEnabled(owner_.Hwnd()));
}

// --- connect dialog -------------------------------------------------------------------------

class ConnectDialogTest : public UiTest {
protected:
    // Every name passed to the connect callback, in order.
    std::vector<std::string> asked_;
    // What the connect callback returns. A path on success becomes the dialog's ConnectedPath.
    base::Result<std::string> answer_ = std::string("C:\\db\\my.db");
    // Declared after asked_ and answer_, so it is destroyed before them and its callback never
    // outlives what it touches.
    dialogs::ConnectDialog dlg_{errors_, [this](const std::string& name) {
                                    asked_.push_back(name);
                                    return answer_;
                                }};
};

TEST_F(ConnectDialogTest, HasItsUnitsAtTheirDesignPlaces) {
    ASSERT_TRUE(dlg_.Create(owner_.Hwnd()));
    ExpectUnits({
        {&dlg_.Notice(),
         {7, 8, 344, 32},
         "输入SQLite文件名，数据库不存在则创建。注意：创建的数据库和读取的数据库默认在软件的运行目"
         "录。"},
        {&dlg_.NameLabel(), {9, 50, 63, 24}, "数据库名："},
        {&dlg_.NameBox(), {72, 50, 280, 24}, ""},
        {&dlg_.ConnectButton(), {270, 87, 80, 24}, "连接"},
    });
    // The notice wraps inside its label; the name label stays on one line.
    EXPECT_EQ(StyleOf(dlg_.Notice()) & (SS_TYPEMASK | SS_CENTERIMAGE), SS_LEFT);
    EXPECT_TRUE(StyleOf(dlg_.NameLabel()) & SS_CENTERIMAGE);
    EXPECT_TRUE(ExStyleOf(dlg_.NameBox()) & WS_EX_CLIENTEDGE);
    EXPECT_TRUE(StyleOf(dlg_.NameBox()) & ES_AUTOHSCROLL);
    // Only the name box and the connect button take Tab; the labels and the notice are skipped.
    EXPECT_EQ(TabStops(dlg_.Hwnd()),
              (std::vector<HWND>{dlg_.NameBox().Hwnd(), dlg_.ConnectButton().Hwnd()}));
    // Creating the dialog puts the focus in the name box.
    EXPECT_EQ(GetFocus(), dlg_.NameBox().Hwnd());
}

TEST_F(ConnectDialogTest, EnterInTheNameBoxConnectsAndCloses) {
    ASSERT_TRUE(dlg_.Create(owner_.Hwnd()));
    Type(dlg_.NameBox().Hwnd(), "测试 it's.db");
    // Type only posts the characters, so Pump delivers them before Enter is pressed.
    Pump();
    PressKey(dlg_.NameBox().Hwnd(), VK_RETURN);
    // The name reaches the callback exactly as typed: the space and the quote are kept and nothing
    // is added.
    EXPECT_EQ(asked_, std::vector<std::string>{"测试 it's.db"});
    EXPECT_FALSE(dlg_.Exists());
    EXPECT_EQ(dlg_.Result(), IDOK);
    // The dialog keeps the path the callback returned, not the name that was typed.
    EXPECT_EQ(dlg_.ConnectedPath(), "C:\\db\\my.db");
    EXPECT_TRUE(errors_.shown.empty());
}

TEST_F(ConnectDialogTest, FailureIsToldAndTheDialogStaysWithTheName) {
    // SQLite's code 14 with its text for a file that cannot be opened.
    answer_ = std::unexpected(base::Error{14, "unable to open database file"});
    ASSERT_TRUE(dlg_.Create(owner_.Hwnd()));
    dlg_.NameBox().SetText("x:\\no\\such.db");
    dlg_.ConnectButton().ClickByUser();
    ASSERT_EQ(asked_.size(), 1u);
    ASSERT_EQ(errors_.shown.size(), 1u);
    // rfind from position 0 can only match at the start, so this checks the message opens with the
    // failure heading. The next two checks find the code and SQLite's text after it.
    EXPECT_EQ(errors_.shown[0].text.rfind("数据库连接失败！", 0), 0u) << errors_.shown[0].text;
    EXPECT_NE(errors_.shown[0].text.find("14"), std::string::npos);
    EXPECT_NE(errors_.shown[0].text.find("unable to open database file"), std::string::npos);
    EXPECT_TRUE(dlg_.Exists());
    // The typed name is kept so the user can correct it.
    EXPECT_EQ(dlg_.NameBox().Text(), "x:\\no\\such.db");
}

// The Enter that dismisses the failure's message box goes down in the box and comes up over the
// name box, which has the focus again. That release alone must not connect again, which would show
// the box again, and so on for ever.
TEST_F(UiTest, ConnectDialogActsOnlyOnAnEnterPressedInTheNameBox) {
    // An error sink that, for each of its first three messages, posts an Enter release to the name
    // box, as dismissing a message box with Enter would leave one behind.
    struct DismissedByEnter : RecordingErrorSink {
        HWND nameBox = nullptr;
        void Show(const std::string& title, const std::string& text) override {
            RecordingErrorSink::Show(title, text);
            if (shown.size() <= 3) {  // bounded, so that the loop ends if it comes back
                PostMessageW(nameBox, WM_KEYUP, VK_RETURN, KeyLParam(VK_RETURN, true, false));
            }
        }
    } errors;
    int attempts = 0;
    dialogs::ConnectDialog dlg(errors, [&](const std::string&) -> base::Result<std::string> {
        ++attempts;
        return std::unexpected(base::Error{26, "file is not a database"});
    });
    ASSERT_TRUE(dlg.Create(owner_.Hwnd()));
    errors.nameBox = dlg.NameBox().Hwnd();
    dlg.NameBox().SetText("notes.txt");
    // One press gives one attempt; the release posted from Show must not give a second.
    PressKey(errors.nameBox, VK_RETURN);
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(errors.shown.size(), 1u);

    // A release with no press before it does nothing; a press in the box connects again.
    PostMessageW(errors.nameBox, WM_KEYUP, VK_RETURN, KeyLParam(VK_RETURN, true, false));
    // Pump delivers the lone release, which must be ignored.
    Pump();
    EXPECT_EQ(attempts, 1);
    PressKey(errors.nameBox, VK_RETURN);
    EXPECT_EQ(attempts, 2);
    EXPECT_TRUE(dlg.Exists());
}

// A name of spaces counts as empty, like an empty name. Both are refused with a message box before
// the callback is called.
TEST_F(ConnectDialogTest, EmptyNameIsRefusedBeforeConnecting) {
    ASSERT_TRUE(dlg_.Create(owner_.Hwnd()));
    for (const char* name : {"", "   "}) {
        SCOPED_TRACE(name);
        errors_.shown.clear();
        dlg_.NameBox().SetText(name);
        dlg_.ConnectButton().ClickByUser();
        ASSERT_EQ(errors_.shown.size(), 1u);
        EXPECT_EQ(errors_.shown[0].text, "请输入数据库文件名！");
    }
    EXPECT_TRUE(asked_.empty());
    EXPECT_TRUE(dlg_.Exists());
}

// Replacing nameKeyReleased before Create takes over every release in the name box. The handler's
// bits differ from the MOD_ constants passed to PressKey: Ctrl with Shift arrives as 3, and Alt
// alone as 4.
TEST_F(ConnectDialogTest, KeyReleaseHandlerGetsTheKeyAndModifierBits) {
    std::vector<std::pair<unsigned, unsigned>> seen;
    dlg_.nameKeyReleased = [&](unsigned vk, unsigned modifiers) {
        seen.emplace_back(vk, modifiers);
        return true;
    };
    ASSERT_TRUE(dlg_.Create(owner_.Hwnd()));
    const HWND box = dlg_.NameBox().Hwnd();
    PressKey(box, 'A', MOD_CONTROL | MOD_SHIFT);
    PressKey(box, VK_F2, MOD_ALT);
    PressKey(box, VK_RETURN);
    EXPECT_EQ(seen, (std::vector<std::pair<unsigned, unsigned>>{
                        {'A', 1u | 2u}, {VK_F2, 4u}, {VK_RETURN, 0u}}));
    EXPECT_TRUE(asked_.empty());  // the replaced handler does not connect
    EXPECT_TRUE(dlg_.Exists());
}

// The filter the name box uses, on a window that records what reaches it.
class KeyRecorder : public win::Window {
public:
    // The key code of each WM_KEYUP or WM_SYSKEYUP that got past any filter attached to the
    // window.
    std::vector<WPARAM> releases;
    // Registers and creates a small visible child window, so key messages can be sent to it and
    // observed.
    bool Create(HWND parent) {
        win::WindowClass cls;
        cls.name = L"DorvelTestKeyRecorder";
        win::WindowSpec request;
        request.style = WS_CHILD | WS_VISIBLE;
        request.x = request.y = 0;
        request.w = request.h = 50;
        request.owner = parent;
        return CreateWindowOf(cls, request);
    }

private:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        // Records the release, then lets the base class handle the message as usual.
        if (msg == WM_KEYUP || msg == WM_SYSKEYUP) releases.push_back(wp);
        return Window::HandleMessage(msg, wp, lp);
    }
};

// The attached handler sees every release. Returning false swallows it, so the window records only
// 'B', whose handler returned true.
TEST_F(UiTest, FalseFromTheKeyReleasedHandlerKeepsTheReleaseFromTheBox) {
    KeyRecorder box;
    ASSERT_TRUE(box.Create(owner_.Hwnd()));
    std::vector<unsigned> handled;
    ASSERT_TRUE(dialogs::AttachKeyReleased(box.Hwnd(), [&](unsigned vk, unsigned) {
        handled.push_back(vk);
        return vk != VK_RETURN;
    }));
    PressKey(box.Hwnd(), VK_RETURN);
    PressKey(box.Hwnd(), 'B');
    EXPECT_EQ(handled, (std::vector<unsigned>{VK_RETURN, 'B'}));
    EXPECT_EQ(box.releases, std::vector<WPARAM>{'B'});
}

// --- create-table dialog --------------------------------------------------------------------

class CreateTableDialogTest : public UiTest {
protected:
    std::vector<std::string> executed_;
    std::vector<std::string> created_;
    // A default-constructed Result<void> holds success, so the execute callback succeeds unless a
    // test sets a refusal.
    base::Result<void> answer_;
    dialogs::CreateTableDialog dlg_{errors_,
                                    [this](const std::string& sql) {
                                        executed_.push_back(sql);
                                        return answer_;
                                    },
                                    [this](const std::string& name) { created_.push_back(name); }};

    // Every test in this fixture starts with the dialog already created and owned by owner_.
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(dlg_.Create(owner_.Hwnd()));
    }
    // The dialog's red label carries both its refusals and its success messages.
    std::string Said() { return dlg_.ErrorLabel().Text(); }
    // Chooses an item by its text, so tests do not depend on where it sits in the list; an unknown
    // type records a failure and chooses nothing.
    void ChooseType(const char* type) {
        const auto items = Items(dlg_.TypeBox());
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            if (items[static_cast<size_t>(i)] == type) return dlg_.TypeBox().ChooseByUser(i);
        }
        ADD_FAILURE() << "no type " << type;
    }
    // Fills the field editor and presses 保存 as a user would. The length and default boxes keep
    // whatever they held.
    void Save(const char* name, const char* type, bool primaryKey = false, bool notNull = false) {
        dlg_.FieldName().SetText(name);
        ChooseType(type);
        dlg_.PrimaryKey().SetChecked(primaryKey);
        dlg_.NotNull().SetChecked(notNull);
        dlg_.SaveButton().ClickByUser();
    }
    std::vector<std::string> Row(int row) {
        std::vector<std::string> cells;
        // The list view has seven columns, read left to right.
        for (int c = 0; c < 7; ++c) cells.push_back(dlg_.FieldListView().ItemText(row, c));
        return cells;
    }
    void ClickRow(int row) {
        RECT rc{};
        // LVM_GETITEMRECT reads the wanted part from rc.left on input; LVIR_BOUNDS asks for the
        // whole row.
        rc.left = LVIR_BOUNDS;
        SendMessageW(dlg_.FieldListView().Hwnd(), LVM_GETITEMRECT, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&rc));
        // The click lands 10 pixels into the row at its vertical middle, which is inside the first
        // column.
        Click(dlg_.FieldListView().Hwnd(), {rc.left + 10, (rc.top + rc.bottom) / 2});
    }
};

TEST_F(CreateTableDialogTest, HasItsUnitsAtTheirDesignPlaces) {
    auto& d = dlg_;
    ExpectUnits({
        {&d.TableLabel(), {7, 4, 41, 24}, "表名："},
        {&d.TableName(), {46, 4, 170, 24}, ""},
        {&d.ErrorLabel(), {224, 4, 168, 24}, ""},
        {&d.CreateButton(), {404, 3, 80, 24}, "创建"},
        {&d.Frame(), {2, 31, 486, 73}, ""},
        {&d.FieldLabel(), {11, 42, 53, 22}, "字段名："},
        {&d.FieldName(), {65, 41, 119, 24}, ""},
        {&d.TypeLabel(), {189, 42, 35, 24}, "类型："},
        {&d.TypeBox(), {224, 41, 100, 0}, ""},
        {&d.LengthLabel(), {328, 42, 38, 24}, "长度："},
        {&d.LengthBox(), {369, 41, 112, 24}, ""},
        {&d.DefaultLabel(), {11, 70, 53, 24}, "默认值："},
        {&d.DefaultBox(), {65, 69, 119, 24}, ""},
        {&d.PrimaryKey(), {192, 70, 56, 24}, "主键"},
        {&d.NotNull(), {245, 70, 51, 24}, "非空"},
        {&d.AutoIncrement(), {298, 70, 51, 24}, "自增"},
        {&d.DeleteButton(), {362, 71, 56, 24}, "删除"},
        {&d.SaveButton(), {424, 70, 56, 24}, "保存"},
        {&d.FieldListView(), {0, 106, 488, 176}, nullptr},
    });
    // Tab runs across the top row, then through the field editor in reading order, then into the
    // list.
    EXPECT_EQ(TabStops(d.Hwnd()),
              (std::vector<HWND>{d.TableName().Hwnd(), d.CreateButton().Hwnd(),
                                 d.FieldName().Hwnd(), d.TypeBox().Hwnd(), d.LengthBox().Hwnd(),
                                 d.DefaultBox().Hwnd(), d.PrimaryKey().Hwnd(), d.NotNull().Hwnd(),
                                 d.AutoIncrement().Hwnd(), d.DeleteButton().Hwnd(),
                                 d.SaveButton().Hwnd(), d.FieldListView().Hwnd()}));
    // Only the length box and 自增 start disabled.
    EXPECT_FALSE(d.LengthBox().Enabled());
    EXPECT_FALSE(d.AutoIncrement().Enabled());
    EXPECT_TRUE(d.PrimaryKey().Enabled());

    // Captions and widths at 96 DPI, in column order.
    const std::vector<std::pair<std::string, int>> columns = {
        {"字段名", 120}, {"类型", 60}, {"长度", 50}, {"默认值", 120},
        {"主键", 40},    {"非空", 40}, {"自增", 40}};
    ASSERT_EQ(d.FieldListView().ColumnCount(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(d.FieldListView().ColumnCaption(i), columns[static_cast<size_t>(i)].first);
        EXPECT_EQ(d.FieldListView().ColumnWidth(i), columns[static_cast<size_t>(i)].second);
    }
    const LONG_PTR listStyle = StyleOf(d.FieldListView());
    EXPECT_TRUE(listStyle & LVS_SINGLESEL);
    EXPECT_FALSE(listStyle & (LVS_NOSORTHEADER | LVS_SHOWSELALWAYS));
    EXPECT_TRUE(SendMessageW(d.FieldListView().Hwnd(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) &
                LVS_EX_FULLROWSELECT);
    EXPECT_TRUE(ExStyleOf(d.FieldListView()) & WS_EX_CLIENTEDGE);
    // The low two style bits hold the combo kind. CBS_DROPDOWN lets a type be typed as well as
    // picked.
    EXPECT_EQ(StyleOf(d.TypeBox()) & 3, CBS_DROPDOWN);
}

TEST_F(CreateTableDialogTest, TypeBoxOffersTheTypeNamesAndGovernsLengthAndAutoincrement) {
    // Exactly these names in this order, with none chosen at first.
    EXPECT_EQ(Items(dlg_.TypeBox()),
              (std::vector<std::string>{"VARCHAR", "INTEGER", "DECIMAL", "BIT", "BYTE", "TEXT",
                                        "BLOB", "SMALLINT", "BIGINT", "DATETIME", "DOUBLE"}));
    // -1 means no item is selected.
    EXPECT_EQ(dlg_.TypeBox().Current(), -1);

    // VARCHAR takes a length but cannot autoincrement.
    ChooseType("VARCHAR");
    EXPECT_TRUE(dlg_.LengthBox().Enabled());
    EXPECT_FALSE(dlg_.AutoIncrement().Enabled());

    // Typed, in any letter case, through the box's own edit field.
    const HWND typed = ComboEdit(dlg_.TypeBox());
    ASSERT_NE(typed, nullptr);
    // Cleared first, so the box holds only the typed text; the dialog must follow edits, not just
    // list choices.
    SetWindowTextW(typed, L"");
    Type(typed, "integer");
    Pump();
    EXPECT_EQ(dlg_.TypeBox().Text(), "integer");
    EXPECT_FALSE(dlg_.LengthBox().Enabled());
    // Lower-case integer disables the length box and enables 自增, as INTEGER does.
    ASSERT_TRUE(dlg_.AutoIncrement().Enabled());

    // Ticking 自增 ticks 主键; clearing 主键 clears 自增.
    dlg_.AutoIncrement().ClickByUser();
    EXPECT_TRUE(dlg_.AutoIncrement().Checked());
    EXPECT_TRUE(dlg_.PrimaryKey().Checked());
    // Clicking 主键 unticks it, and that unticks 自增 with it.
    dlg_.PrimaryKey().ClickByUser();
    EXPECT_FALSE(dlg_.AutoIncrement().Checked());

    // Ticked again before the type changes, so the checks below show that a change of type clears
    // the box as well as disabling it.
    dlg_.AutoIncrement().ClickByUser();
    ChooseType("TEXT");
    EXPECT_FALSE(dlg_.AutoIncrement().Enabled());
    EXPECT_FALSE(dlg_.AutoIncrement().Checked());
}

TEST_F(CreateTableDialogTest, LengthBoxTakesOnlyDigitsAndMinusTypedOrPasted) {
    ChooseType("DECIMAL");
    const HWND box = dlg_.LengthBox().Hwnd();
    // Characters other than digits and '-' are dropped as they are typed, so "1a-2 b" leaves
    // "1-2".
    Type(box, "1a-2 b");
    Pump();
    EXPECT_EQ(dlg_.LengthBox().Text(), "1-2");
    PostMessageW(box, WM_CHAR, VK_BACK, 1);  // editing keys still work
    Pump();
    EXPECT_EQ(dlg_.LengthBox().Text(), "1-");

    // Pasted text is filtered too: of "x9,8\r\n七-7" only "98-7" survives, and it is inserted at
    // the caret after "1-".
    SetClipboardText(owner_.Hwnd(), L"x9,8\r\n七-7");
    SendMessageW(box, WM_PASTE, 0, 0);
    EXPECT_EQ(dlg_.LengthBox().Text(), "1-98-7");
}

// The checks come in the dialog's order: an empty table name before missing fields. An empty field
// name keeps a row from being added.
TEST_F(CreateTableDialogTest, SaveDeleteAndCreateGiveTheirMessages) {
    dlg_.CreateButton().ClickByUser();
    EXPECT_EQ(Said(), "表名不能为空");
    dlg_.TableName().SetText("t");
    dlg_.CreateButton().ClickByUser();
    EXPECT_EQ(Said(), "无字段信息");
    dlg_.DeleteButton().ClickByUser();
    EXPECT_EQ(Said(), "无要删除的字段！");
    dlg_.SaveButton().ClickByUser();
    EXPECT_EQ(Said(), "字段名不能为空！");
    EXPECT_EQ(dlg_.FieldListView().ItemCount(), 0);

    // A new name adds a row. The ticks show as √ and ×, and 自增 stays unticked.
    Save("id", "INTEGER", true, true);
    EXPECT_EQ(Said(), "增加成功");
    EXPECT_EQ(Row(0), (std::vector<std::string>{"id", "INTEGER", "", "", "√", "√", "×"}));
    // Saving under a name already listed changes that row instead of adding one.
    Save("id", "BIGINT", true, true);
    EXPECT_EQ(Said(), "修改成功");
    EXPECT_EQ(dlg_.FieldListView().ItemCount(), 1);
    EXPECT_EQ(Row(0)[1], "BIGINT");

    // Save presses 保存 at once, adding "name" with no length. Setting the length and default and
    // saving again changes the same row, hence 修改成功.
    Save("name", "VARCHAR");
    dlg_.LengthBox().SetText("20");
    dlg_.DefaultBox().SetText("it's");
    dlg_.SaveButton().ClickByUser();
    EXPECT_EQ(Said(), "修改成功");
    EXPECT_EQ(Row(1), (std::vector<std::string>{"name", "VARCHAR", "20", "it's", "×", "×", "×"}));
    // Saving edits only the dialog's own list; nothing goes to the execute callback before 创建.
    EXPECT_TRUE(executed_.empty());
}

TEST_F(CreateTableDialogTest, ClickingARowLoadsItAndDeleteRemovesIt) {
    // Saving id as an INTEGER primary key enables 自增; ticking it and saving again stores it on the
    // row.
    Save("id", "INTEGER", true);
    dlg_.AutoIncrement().ClickByUser();
    dlg_.SaveButton().ClickByUser();
    Save("v", "VARCHAR");
    dlg_.LengthBox().SetText("8");
    dlg_.SaveButton().ClickByUser();
    ASSERT_EQ(dlg_.FieldListView().ItemCount(), 2);

    // Clicking a row selects it and loads its values back into the editor. The length box and 自增
    // are enabled as the row's type allows.
    ClickRow(0);
    ASSERT_EQ(dlg_.SelectedRow(), std::optional<std::size_t>(0));
    EXPECT_EQ(dlg_.FieldName().Text(), "id");
    EXPECT_EQ(dlg_.TypeBox().Text(), "INTEGER");
    EXPECT_TRUE(dlg_.PrimaryKey().Checked());
    EXPECT_TRUE(dlg_.AutoIncrement().Checked());
    EXPECT_TRUE(dlg_.AutoIncrement().Enabled());
    EXPECT_FALSE(dlg_.LengthBox().Enabled());

    ClickRow(1);
    EXPECT_EQ(dlg_.FieldName().Text(), "v");
    EXPECT_EQ(dlg_.LengthBox().Text(), "8");
    EXPECT_TRUE(dlg_.LengthBox().Enabled());
    EXPECT_FALSE(dlg_.AutoIncrement().Checked());

    // A new name with the row selected renames it.
    dlg_.FieldName().SetText("title");
    dlg_.SaveButton().ClickByUser();
    EXPECT_EQ(Said(), "修改成功");
    EXPECT_EQ(Row(1)[0], "title");

    // With a row selected, 删除 removes that row, whatever name the field box holds.
    ClickRow(0);
    dlg_.DeleteButton().ClickByUser();
    EXPECT_EQ(Said(), "删除成功");
    ASSERT_EQ(dlg_.FieldListView().ItemCount(), 1);
    EXPECT_EQ(Row(0)[0], "title");

    // Nothing selected: the row named in the field-name box goes.
    dlg_.FieldName().SetText("title");
    dlg_.DeleteButton().ClickByUser();
    EXPECT_EQ(Said(), "删除成功");
    EXPECT_EQ(dlg_.FieldListView().ItemCount(), 0);
}

TEST_F(CreateTableDialogTest, CreatesThroughTheCallbackAndCloses) {
    // The name holds a space, which works because the dialog double-quotes names.
    dlg_.TableName().SetText("学 生");
    Save("id", "INTEGER", true);
    dlg_.AutoIncrement().ClickByUser();
    dlg_.SaveButton().ClickByUser();
    dlg_.CreateButton().ClickByUser();
    ASSERT_EQ(executed_.size(), 1u);
    // The generated statement ends with a space after the closing parenthesis.
    EXPECT_EQ(executed_[0], R"(CREATE TABLE "学 生" ("id" INTEGER PRIMARY KEY AUTOINCREMENT) )");
    // After success the dialog closes, and the created callback receives the table name as it was
    // entered.
    EXPECT_FALSE(dlg_.Exists());
    EXPECT_EQ(created_, std::vector<std::string>{"学 生"});
}

TEST_F(CreateTableDialogTest, RefusalShowsCodeAndTextAndKeepsEverything) {
    // Code 1 with SQLite's text for a name already in use.
    answer_ = Refuse(1, "table \"t\" already exists");
    dlg_.TableName().SetText("t");
    Save("a", "TEXT");
    dlg_.CreateButton().ClickByUser();
    EXPECT_EQ(executed_.size(), 1u);
    EXPECT_TRUE(dlg_.Exists());
    // The label shows 错误码, the code and SQLite's text. The name, the fields and the dialog all
    // stay for another try.
    EXPECT_EQ(Said(), "错误码：1，table \"t\" already exists");
    EXPECT_EQ(dlg_.TableName().Text(), "t");
    EXPECT_EQ(dlg_.FieldListView().ItemCount(), 1);
    EXPECT_TRUE(created_.empty());
}

// A real file: a keyword and a Chinese word as names, a length, defaults that need their quote
// doubled, and AUTOINCREMENT, which makes SQLite create sqlite_sequence.
TEST_F(UiTest, CreateTableDialogCreatesARealTable) {
    TempDatabase db;
    ASSERT_TRUE(db.Open());
    std::vector<std::string> created;
    dialogs::CreateTableDialog dlg(errors_, db.Execute(),
                                   [&](const std::string& name) { created.push_back(name); });
    ASSERT_TRUE(dlg.Create(owner_.Hwnd()));
    // type is an index into the type box: 0 VARCHAR, 1 INTEGER, 5 TEXT, following the list order
    // checked earlier.
    auto save = [&](const char* name, int type, const char* length, const char* def, bool pk,
                    bool nn, bool ai) {
        dlg.FieldName().SetText(name);
        dlg.TypeBox().ChooseByUser(type);
        dlg.LengthBox().SetText(length);
        dlg.DefaultBox().SetText(def);
        dlg.PrimaryKey().SetChecked(pk);
        dlg.NotNull().SetChecked(nn);
        if (ai) dlg.AutoIncrement().ClickByUser();
        dlg.SaveButton().ClickByUser();
    };
    // order and select are SQL keywords, usable here only because the dialog quotes every name.
    dlg.TableName().SetText("order");
    save("id", 1, "", "", true, false, true);            // INTEGER 主键 自增
    save("select", 0, "20", "abc", false, true, false);  // VARCHAR(20) NOT NULL DEFAULT 'abc'
    save("备注", 5, "", "it's", false, false, false);    // TEXT DEFAULT 'it''s'
    dlg.CreateButton().ClickByUser();
    ASSERT_FALSE(dlg.Exists()) << dlg.ErrorLabel().Text();
    EXPECT_EQ(created, std::vector<std::string>{"order"});
    EXPECT_EQ(
        db.Query(R"(select name, type, "notnull", dflt_value, pk from pragma_table_info('order'))"),
        (Rows{{"id", "INTEGER", "0", "NULL", "1"},
              {"select", "VARCHAR(20)", "1", "'abc'", "0"},
              {"备注", "TEXT", "0", "'it''s'", "0"}}));
    // SQLite creates sqlite_sequence the first time a table uses AUTOINCREMENT.
    EXPECT_EQ(db.Query("select name from sqlite_master where name = 'sqlite_sequence'"),
              (Rows{{"sqlite_sequence"}}));

    // A second table of that name: SQLite's refusal in the label, the dialog open.
    dialogs::CreateTableDialog again(errors_, db.Execute(), nullptr);
    ASSERT_TRUE(again.Create(owner_.Hwnd()));
    // SQLite compares table names without ASCII case, so ORDER collides with order.
    again.TableName().SetText("ORDER");
    again.FieldName().SetText("x");
    // A field has to be saved before 创建 will run.
    again.SaveButton().ClickByUser();
    again.CreateButton().ClickByUser();
    EXPECT_TRUE(again.Exists());
    EXPECT_NE(again.ErrorLabel().Text().find("already exists"), std::string::npos)
        << again.ErrorLabel().Text();
}

// --- create-index dialog --------------------------------------------------------------------

class CreateIndexDialogTest : public UiTest {
protected:
    std::vector<std::string> executed_;
    std::vector<std::string> created_;
    base::Result<void> answer_;
    // Two tables, the second with a space in its name; table "a" has columns x and y, and any
    // other table has 名字.
    dialogs::CreateIndexDialog dlg_{errors_,
                                    [] {
                                        return std::vector<std::string>{"a", "b c"};
                                    },
                                    [](const std::string& table) {
                                        return table == "a" ? std::vector<std::string>{"x", "y"}
                                                            : std::vector<std::string>{"名字"};
                                    },
                                    [this](const std::string& sql) {
                                        executed_.push_back(sql);
                                        return answer_;
                                    },
                                    [this](const std::string& name) { created_.push_back(name); }};
};

TEST_F(CreateIndexDialogTest, HasItsUnitsAtTheirDesignPlaces) {
    ASSERT_TRUE(dlg_.Create(owner_.Hwnd()));
    ExpectUnits({
        {&dlg_.TableLabel(), {7, 7, 32, 24}, "表："},
        {&dlg_.Tables(), {40, 8, 144, 0}, nullptr},
        {&dlg_.ColumnLabel(), {192, 7, 32, 24}, "字段："},
        {&dlg_.Columns(), {225, 8, 144, 0}, nullptr},
        {&dlg_.NameLabel(), {7, 39, 49, 24}, "索引名："},
        {&dlg_.Name(), {57, 39, 207, 24}, ""},
        {&dlg_.CreateButton(), {285, 38, 80, 24}, "创建"},
        {&dlg_.ErrorLabel(), {7, 67, 358, 24}, ""},
    });
    // Both lists are pick-only and keep the order in which they were filled.
    for (const win::ComboBox* box : {&dlg_.Tables(), &dlg_.Columns()}) {
        EXPECT_EQ(StyleOf(*box) & 3, CBS_DROPDOWNLIST);  // pick only
        EXPECT_FALSE(StyleOf(*box) & CBS_SORT);
    }
}

// No table is chosen at first, so the column list is empty. Choosing a table fills it and selects
// its first column.
TEST_F(CreateIndexDialogTest, ChoosingATableOffersItsColumnsWithTheFirstChosen) {
    ASSERT_TRUE(dlg_.Create(owner_.Hwnd()));
    EXPECT_EQ(Items(dlg_.Tables()), (std::vector<std::string>{"a", "b c"}));
    EXPECT_EQ(dlg_.Tables().Current(), -1);
    EXPECT_EQ(dlg_.Columns().Count(), 0);
    dlg_.Tables().ChooseByUser(0);
    EXPECT_EQ(Items(dlg_.Columns()), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(dlg_.Columns().Current(), 0);
    // Choosing another table replaces the columns instead of adding to them.
    dlg_.Tables().ChooseByUser(1);
    EXPECT_EQ(Items(dlg_.Columns()), (std::vector<std::string>{"名字"}));
}

// Without a table the refusal is 请选择表！ even when a name is given; with a table, an empty name is
// refused. Both refusals go to the error sink, and nothing runs.
TEST_F(CreateIndexDialogTest, MissingInputIsRefusedBeforeRunning) {
    ASSERT_TRUE(dlg_.Create(owner_.Hwnd()));
    dlg_.Name().SetText("ix");
    dlg_.CreateButton().ClickByUser();
    dlg_.Tables().ChooseByUser(0);
    dlg_.Name().SetText("");
    dlg_.CreateButton().ClickByUser();
    ASSERT_EQ(errors_.shown.size(), 2u);
    EXPECT_EQ(errors_.shown[0].text, "请选择表！");
    EXPECT_EQ(errors_.shown[1].text, "索引名不能为空！");
    EXPECT_TRUE(executed_.empty());
    EXPECT_TRUE(dlg_.Exists());
}

TEST_F(CreateIndexDialogTest, KeepsInputWhenStatementFails) {
    answer_ = Refuse(1, "index ix already exists");
    ASSERT_TRUE(dlg_.Create(owner_.Hwnd()));
    dlg_.Tables().ChooseByUser(1);
    dlg_.Name().SetText("ix");
    dlg_.CreateButton().ClickByUser();
    ASSERT_EQ(executed_.size(), 1u);
    // Index, table and column names are all double-quoted.
    EXPECT_EQ(executed_[0], R"(CREATE INDEX "ix" ON "b c"("名字"))");
    EXPECT_TRUE(dlg_.Exists());
    EXPECT_EQ(dlg_.Name().Text(), "ix");
    // A refusal keeps the name and the chosen table for another try.
    EXPECT_EQ(dlg_.Tables().Current(), 1);
    ASSERT_EQ(errors_.shown.size(), 1u);
    EXPECT_NE(errors_.shown[0].text.find("index ix already exists"), std::string::npos);
    EXPECT_TRUE(created_.empty());

    // Success this time, so the same press now closes the dialog and reports the index name.
    answer_ = {};
    dlg_.CreateButton().ClickByUser();
    EXPECT_FALSE(dlg_.Exists());
    EXPECT_EQ(created_, std::vector<std::string>{"ix"});
}

TEST_F(UiTest, CreateIndexDialogCreatesARealIndex) {
    TempDatabase db;
    ASSERT_TRUE(db.Open());
    // The AUTOINCREMENT table makes SQLite add sqlite_sequence to the catalog before "b'" is
    // created; the view must not be listed.
    ASSERT_EQ(db.Exec("create table a(id integer primary key autoincrement, c); "
                      "create table \"b'\"(\"x y\"); create view v as select 1"),
              0);
    dialogs::CreateIndexDialog dlg(errors_, db.ListTables(), db.ListColumns(), db.Execute(),
                                   nullptr);
    ASSERT_TRUE(dlg.Create(owner_.Hwnd()));
    // Tables only, in the catalog's order, SQLite's own counter table included.
    EXPECT_EQ(Items(dlg.Tables()), (std::vector<std::string>{"a", "sqlite_sequence", "b'"}));
    // Item 2 is "b'", whose quote must survive the quoting of names.
    dlg.Tables().ChooseByUser(2);
    EXPECT_EQ(Items(dlg.Columns()), std::vector<std::string>{"x y"});
    dlg.Name().SetText("ix");
    dlg.CreateButton().ClickByUser();
    ASSERT_FALSE(dlg.Exists());
    EXPECT_EQ(db.Query("select type, name, tbl_name from sqlite_master where name = 'ix'"),
              (Rows{{"index", "ix", "b'"}}));

    // The same name again: refused, nothing changes.
    dialogs::CreateIndexDialog again(errors_, db.ListTables(), db.ListColumns(), db.Execute(),
                                     nullptr);
    ASSERT_TRUE(again.Create(owner_.Hwnd()));
    again.Tables().ChooseByUser(0);
    // Table a's second column, c.
    again.Columns().ChooseByUser(1);
    again.Name().SetText("ix");
    again.CreateButton().ClickByUser();
    EXPECT_TRUE(again.Exists());
    ASSERT_EQ(errors_.shown.size(), 1u);
    EXPECT_NE(errors_.shown[0].text.find("already exists"), std::string::npos);
    // The earlier index is still the only one of that name.
    EXPECT_EQ(db.Query("select count(*) from sqlite_master where type = 'index' and name = 'ix'"),
              (Rows{{"1"}}));
}

TEST_F(UiTest, CreateIndexDialogWithoutTablesOffersNothing) {
    dialogs::CreateIndexDialog dlg(
        errors_, [] { return std::vector<std::string>{}; }, nullptr, nullptr, nullptr);
    // An empty table list leaves the table box empty.
    ASSERT_TRUE(dlg.Create(owner_.Hwnd()));
    EXPECT_EQ(dlg.Tables().Count(), 0);
}

// --- create-trigger dialog ------------------------------------------------------------------

class CreateTriggerDialogTest : public UiTest {
protected:
    std::vector<std::string> executed_;
    std::vector<std::string> created_;
    base::Result<void> answer_;
    // Two tables: t with columns c and d; any other table has the single column what.
    dialogs::CreateTriggerDialog dlg_{
        errors_,
        [] {
            return std::vector<std::string>{"t", "log"};
        },
        [](const std::string& table) {
            return table == "t" ? std::vector<std::string>{"c", "d"}
                                : std::vector<std::string>{"what"};
        },
        [this](const std::string& sql) {
            executed_.push_back(sql);
            return answer_;
        },
        [this](const std::string& name) { created_.push_back(name); }};

    // Every test in this fixture starts with the dialog already created and owned by owner_.
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(dlg_.Create(owner_.Hwnd()));
    }
    std::string Said() { return dlg_.ErrorLabel().Text(); }
};

TEST_F(CreateTriggerDialogTest, HasItsUnitsAtTheirDesignPlaces) {
    auto& d = dlg_;
    ExpectUnits({
        {&d.NameLabel(), {6, 3, 64, 24}, "触发器名："},
        {&d.Name(), {72, 4, 272, 24}, ""},
        {&d.CreateButton(), {364, 5, 80, 24}, "创建"},
        {&d.Frame(), {2, 32, 445, 224}, ""},
        {&d.WhenLabel(), {10, 45, 30, 24}, "当表"},
        {&d.Tables(), {41, 46, 79, 0}, nullptr},
        {&d.Column(), {122, 46, 118, 0}, ""},
        {&d.Event(), {243, 46, 79, 0}, "添加"},
        {&d.Timing(), {325, 46, 59, 0}, "之前"},
        {&d.SqlLabel(), {391, 45, 48, 24}, "执行SQL："},
        {&d.Body(), {7, 76, 433, 172}, ""},
        {&d.ErrorLabel(), {8, 257, 432, 24}, ""},
    });
    // The event and timing lists start on their first items, which the default trigger below
    // relies on.
    EXPECT_EQ(Items(d.Event()), (std::vector<std::string>{"添加", "修改", "删除"}));
    EXPECT_EQ(Items(d.Timing()), (std::vector<std::string>{"之前", "之后"}));
    // The column box can be typed in; the table box is pick-only.
    EXPECT_EQ(StyleOf(d.Column()) & 3, CBS_DROPDOWN);
    EXPECT_EQ(StyleOf(d.Tables()) & 3, CBS_DROPDOWNLIST);
    // Not the sunken border of the other boxes. (An edit takes WS_BORDER out of its style and
    // draws that plain border inside its client area, so it cannot be read back.)
    EXPECT_FALSE(ExStyleOf(d.Body()) & WS_EX_CLIENTEDGE);
    EXPECT_EQ(TabStops(d.Hwnd()),
              (std::vector<HWND>{d.Name().Hwnd(), d.CreateButton().Hwnd(), d.Tables().Hwnd(),
                                 d.Column().Hwnd(), d.Event().Hwnd(), d.Timing().Hwnd(),
                                 d.Body().Hwnd()}));
}

// The body box keeps a single line. Enter, CR and LF neither add a line nor close the dialog, and
// each pasted line break becomes one space: "\r\nSELECT 2;\r\nSELECT 3;" appended to "SELECT 1;"
// gives "SELECT 1; SELECT 2; SELECT 3;".
TEST_F(CreateTriggerDialogTest, BodyBoxHoldsOneLineAtItsMiddle) {
    const HWND body = dlg_.Body().Hwnd();
    dlg_.Body().Focus();
    Type(body, "SELECT 1;");
    Pump();
    // Pressed after pumping, so it follows the typed text.
    PressKey(body, VK_RETURN);
    PostMessageW(body, WM_CHAR, L'\r', 1);
    PostMessageW(body, WM_CHAR, L'\n', 1);
    Pump();
    EXPECT_EQ(dlg_.Body().Text(), "SELECT 1;");
    EXPECT_TRUE(dlg_.Exists());

    SetClipboardText(owner_.Hwnd(), L"\r\nSELECT 2;\r\nSELECT 3;");
    SendMessageW(body, WM_PASTE, 0, 0);
    EXPECT_EQ(dlg_.Body().Text(), "SELECT 1; SELECT 2; SELECT 3;");
    EXPECT_EQ(SendMessageW(body, EM_GETLINECOUNT, 0, 0), 1);

    // The formatting rectangle must be centred on the client area to within 2 pixels and be less
    // than half its height, so the one line shows in the middle of the box.
    RECT client{}, format{};
    GetClientRect(body, &client);
    SendMessageW(body, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    EXPECT_LE(std::abs((format.top + format.bottom) - (client.top + client.bottom)), 2);
    EXPECT_LT(format.bottom - format.top, (client.bottom - client.top) / 2);

    // Tab leaves the box as it would a one-line box, and Esc still closes the dialog.
    PressKey(body, VK_TAB);
    EXPECT_NE(GetFocus(), body);
    EXPECT_EQ(dlg_.Body().Text(), "SELECT 1; SELECT 2; SELECT 3;");
    dlg_.Body().Focus();
    PressKey(body, VK_ESCAPE);
    EXPECT_FALSE(dlg_.Exists());
}

// The name is checked before the body, and a body of blanks counts as empty.
TEST_F(CreateTriggerDialogTest, NameAndBodyAreRequired) {
    dlg_.Body().SetText("SELECT 1;");
    dlg_.CreateButton().ClickByUser();
    EXPECT_EQ(Said(), "触发器名不能为空！");
    dlg_.Name().SetText("tr");
    dlg_.Body().SetText("  ");
    dlg_.CreateButton().ClickByUser();
    EXPECT_EQ(Said(), "没有要执行的SQL！");
    EXPECT_TRUE(executed_.empty());
}

TEST_F(CreateTriggerDialogTest, DefaultsGiveBeforeInsertAndChoosingATableOffersColumns) {
    dlg_.Tables().ChooseByUser(0);
    EXPECT_EQ(Items(dlg_.Column()), (std::vector<std::string>{"c", "d"}));
    // Choosing a table fills the column list but leaves its text empty.
    EXPECT_EQ(dlg_.Column().Text(), "");
    dlg_.Name().SetText("tr");
    dlg_.Body().SetText("INSERT INTO log VALUES (1)");
    dlg_.CreateButton().ClickByUser();
    ASSERT_EQ(executed_.size(), 1u);
    EXPECT_EQ(executed_[0],
              R"(CREATE TRIGGER "tr" BEFORE INSERT ON "t" BEGIN INSERT INTO log VALUES (1); END )");
    EXPECT_FALSE(dlg_.Exists());
    EXPECT_EQ(created_, std::vector<std::string>{"tr"});
}

// With 删除, the chosen column d is left out of the statement and the label notes that before
// SQLite's error. With 修改, the same column gives UPDATE OF "d", and only the error remains.
TEST_F(CreateTriggerDialogTest, ColumnCountsForUpdateOnlyAndIsReportedOtherwise) {
    answer_ = Refuse(1, "no such table: main.log2");
    dlg_.Tables().ChooseByUser(0);
    dlg_.Column().ChooseByUser(1);
    dlg_.Name().SetText("tr");
    dlg_.Body().SetText("DELETE FROM log2;");
    dlg_.Event().ChooseByUser(2);
    dlg_.Timing().ChooseByUser(1);
    dlg_.CreateButton().ClickByUser();
    ASSERT_EQ(executed_.size(), 1u);
    // A body that already ends in a semicolon gets no second one.
    EXPECT_EQ(executed_[0],
              R"(CREATE TRIGGER "tr" AFTER DELETE ON "t" BEGIN DELETE FROM log2; END )");
    EXPECT_NE(Said().find("只有“修改”可以指定字段，已忽略字段"), std::string::npos) << Said();
    EXPECT_NE(Said().find("错误码：1，no such table: main.log2"), std::string::npos) << Said();
    EXPECT_TRUE(dlg_.Exists());
    EXPECT_EQ(dlg_.Body().Text(), "DELETE FROM log2;");

    dlg_.Event().ChooseByUser(1);
    dlg_.CreateButton().ClickByUser();
    ASSERT_EQ(executed_.size(), 2u);
    EXPECT_EQ(executed_[1],
              R"(CREATE TRIGGER "tr" AFTER UPDATE OF "d" ON "t" BEGIN DELETE FROM log2; END )");
    EXPECT_EQ(Said(), "错误码：1，no such table: main.log2");
}

// A typed column name is trimmed and must match a column of the chosen table. A name in quotes
// does not match.
TEST_F(CreateTriggerDialogTest, UpdateColumnIsTrimmedAndMustBeTheTables) {
    dlg_.Tables().ChooseByUser(0);  // t(c, d)
    dlg_.Name().SetText("tr");
    dlg_.Body().SetText("SELECT 1");
    dlg_.Event().ChooseByUser(1);  // 修改

    // A misspelt column: SQLite would take it and the trigger would never fire.
    for (const char* typed : {"cc", " e ", "\"c\""}) {
        SCOPED_TRACE(typed);
        dlg_.Column().SetText(typed);
        dlg_.CreateButton().ClickByUser();
        // TriggerColumn gives the form of each typed name that the refusal shows.
        EXPECT_EQ(Said(), std::string("表中没有字段 ") + model::TriggerColumn({.column = typed}));
        EXPECT_TRUE(executed_.empty());
        EXPECT_TRUE(dlg_.Exists());
    }
    // The last try was the quoted name, shown with its quotes.
    EXPECT_EQ(Said(), "表中没有字段 \"c\"");

    // Typed with blanks (or chosen, then a blank added): the table's own column.
    dlg_.Column().SetText("c ");
    // A refusal from SQLite leaves the dialog open, while the built statement can still be
    // checked.
    answer_ = Refuse(1, "stop here");
    dlg_.CreateButton().ClickByUser();
    ASSERT_EQ(executed_.size(), 1u);
    EXPECT_EQ(executed_[0],
              R"(CREATE TRIGGER "tr" BEFORE UPDATE OF "c" ON "t" BEGIN SELECT 1; END )");
    dlg_.Column().SetText(" D\t");  // SQLite compares names without ASCII case
    answer_ = {};
    dlg_.CreateButton().ClickByUser();
    ASSERT_EQ(executed_.size(), 2u);
    EXPECT_EQ(executed_[1],
              R"(CREATE TRIGGER "tr" BEFORE UPDATE OF "D" ON "t" BEGIN SELECT 1; END )");
    // The statement keeps the case of the typed name, D.
    EXPECT_FALSE(dlg_.Exists());
}

// With 删除, an unknown column is not checked against the table; it is only left out, with a note.
TEST_F(CreateTriggerDialogTest, AColumnForInsertOrDeleteIsStillOnlyIgnored) {
    dlg_.Tables().ChooseByUser(0);
    dlg_.Name().SetText("tr");
    dlg_.Body().SetText("SELECT 1");
    dlg_.Column().SetText("nope");
    dlg_.Event().ChooseByUser(2);  // 删除
    answer_ = Refuse(1, "stop here");
    dlg_.CreateButton().ClickByUser();
    ASSERT_EQ(executed_.size(), 1u);
    EXPECT_EQ(executed_[0], R"(CREATE TRIGGER "tr" BEFORE DELETE ON "t" BEGIN SELECT 1; END )");
    EXPECT_NE(Said().find("已忽略字段"), std::string::npos) << Said();
}

// --- listing failures in the index and trigger dialogs --------------------------------------

base::Result<std::vector<std::string>> NoSuchModule() {
    return Refuse(1, "no such module: nosuchmodule");
}

// What each dialog's red label says after the lists were asked for.
struct ListingCase {
    const char* name;
    dialogs::ListTablesFn tables;
    dialogs::ListColumnsFn columns;
    const char* label;  // after creation and choosing the first table, if any
};

// Three failures: reading the table list itself, and reading the columns of a chosen table for two
// different reasons. The label text is 无法读取表 or 无法读取字段, followed by the code and message.
std::vector<ListingCase> ListingCases() {
    return {
        {"tables locked", [] { return Refuse(5, "database is locked"); }, nullptr,
         "无法读取表：错误码：5，database is locked"},
        {"columns of a virtual table without its module",
         [] { return base::Result<std::vector<std::string>>(std::vector<std::string>{"ghost"}); },
         [](const std::string&) { return NoSuchModule(); },
         "无法读取字段：错误码：1，no such module: nosuchmodule"},
        {"columns locked",
         [] { return base::Result<std::vector<std::string>>(std::vector<std::string>{"t"}); },
         [](const std::string&) { return Refuse(5, "database is locked"); },
         "无法读取字段：错误码：5，database is locked"},
    };
}

TEST_F(UiTest, IndexDialogShowsAFailedListingInsteadOfAskingForAField) {
    for (const ListingCase& c : ListingCases()) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> executed;
        dialogs::CreateIndexDialog dlg(
            errors_, c.tables, c.columns,
            [&](const std::string& sql) -> base::Result<void> {
                executed.push_back(sql);
                return {};
            },
            nullptr);
        ASSERT_TRUE(dlg.Create(owner_.Hwnd()));
        // Only the cases where the table list was read have a table to choose.
        if (dlg.Tables().Count() > 0) dlg.Tables().ChooseByUser(0);
        EXPECT_EQ(dlg.ErrorLabel().Text(), c.label);
        EXPECT_EQ(dlg.Columns().Count(), 0);
        // Create: the failure stays the reason, not "请选择字段！" in a message box.
        dlg.Name().SetText("ix");
        dlg.CreateButton().ClickByUser();
        EXPECT_EQ(dlg.ErrorLabel().Text(), c.label);
        // The message after << is built only when the check fails, that is when shown is not
        // empty, so shown[0] is in range.
        EXPECT_TRUE(errors_.shown.empty()) << errors_.shown[0].text;
        EXPECT_TRUE(executed.empty());
        EXPECT_TRUE(dlg.Exists());
        // Ends the dialog here, so the next case starts with no window left over.
        dlg.End(IDCANCEL);
    }
}

TEST_F(UiTest, TriggerDialogShowsAFailedListingInItsRedLabel) {
    for (const ListingCase& c : ListingCases()) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> executed;
        dialogs::CreateTriggerDialog dlg(
            errors_, c.tables, c.columns,
            [&](const std::string& sql) -> base::Result<void> {
                executed.push_back(sql);
                return {};
            },
            nullptr);
        ASSERT_TRUE(dlg.Create(owner_.Hwnd()));
        if (dlg.Tables().Count() > 0) dlg.Tables().ChooseByUser(0);
        EXPECT_EQ(dlg.ErrorLabel().Text(), c.label);
        EXPECT_EQ(dlg.Column().Count(), 0);
        // An UPDATE OF a column cannot be checked against columns that cannot be read, and
        // without tables "请选择表！" would point the wrong way.
        dlg.Name().SetText("tr");
        dlg.Body().SetText("SELECT 1");
        // 修改 with a column would need the unreadable columns to check against.
        dlg.Column().SetText("c");
        dlg.Event().ChooseByUser(1);
        dlg.CreateButton().ClickByUser();
        EXPECT_EQ(dlg.ErrorLabel().Text(), c.label);
        EXPECT_TRUE(executed.empty());
        EXPECT_TRUE(errors_.shown.empty());
        dlg.End(IDCANCEL);
    }
}

// writable_schema lets a row go straight into sqlite_master, describing a virtual table whose
// module this SQLite lacks.
TEST_F(UiTest, ListingErrorsComeFromSqliteForAVirtualTableWithoutItsModule) {
    TempDatabase db;
    ASSERT_TRUE(db.Open());
    // A virtual table whose module this SQLite does not have, as another program may leave one.
    ASSERT_EQ(db.Exec("create table t(c); pragma writable_schema = on; "
                      "insert into sqlite_master(type, name, tbl_name, rootpage, sql) values "
                      "('table', 'ghost', 'ghost', 0, "
                      "'CREATE VIRTUAL TABLE ghost USING nosuchmodule(x)'); "
                      "pragma writable_schema = off"),
              0);
    // The open connection had already read the schema, so it must be reopened to see ghost.
    ASSERT_TRUE(db.Reopen());
    dialogs::CreateIndexDialog index(errors_, db.ListTables(), db.ListColumns(), db.Execute(),
                                     nullptr);
    ASSERT_TRUE(index.Create(owner_.Hwnd()));
    // ghost is listed because its row has type 'table'; only reading its columns fails.
    ASSERT_EQ(Items(index.Tables()), (std::vector<std::string>{"t", "ghost"}));
    index.Tables().ChooseByUser(1);
    EXPECT_EQ(index.ErrorLabel().Text(), "无法读取字段：错误码：1，no such module: nosuchmodule");
    index.Tables().ChooseByUser(0);  // a readable table again: its columns, no error
    EXPECT_EQ(index.ErrorLabel().Text(), "");
    EXPECT_EQ(Items(index.Columns()), std::vector<std::string>{"c"});
    index.End(IDCANCEL);

    dialogs::CreateTriggerDialog trigger(errors_, db.ListTables(), db.ListColumns(), db.Execute(),
                                         nullptr);
    ASSERT_TRUE(trigger.Create(owner_.Hwnd()));
    trigger.Tables().ChooseByUser(1);
    EXPECT_EQ(trigger.ErrorLabel().Text(), "无法读取字段：错误码：1，no such module: nosuchmodule");
    trigger.End(IDCANCEL);
    // Listing failures reached only the labels, never the error sink.
    EXPECT_TRUE(errors_.shown.empty());
}

// Three triggers made through dialogs, then fired. Inserting (2, 2) logs "ins 2". Setting d does
// not fire upd, which is UPDATE OF c. Setting c where c = 1 logs "upd". Deleting the row with c =
// 2 leaves one row, so the AFTER DELETE trigger logs "left 1".
TEST_F(UiTest, CreateTriggerDialogCreatesTriggersThatFire) {
    TempDatabase db;
    ASSERT_TRUE(db.Open());
    ASSERT_EQ(db.Exec("create table t(c, d); create table log(what); create view v as select 1; "
                      "insert into t values (1, 1)"),
              0);
    // event and timing are list indices: 0 添加, 1 修改, 2 删除; then 0 之前, 1 之后.
    auto create = [&](const char* name, int event, int timing, const char* column,
                      const char* body) {
        dialogs::CreateTriggerDialog dlg(errors_, db.ListTables(), db.ListColumns(), db.Execute(),
                                         nullptr);
        ASSERT_TRUE(dlg.Create(owner_.Hwnd()));
        // The view is left out; only tables are offered.
        EXPECT_EQ(Items(dlg.Tables()), (std::vector<std::string>{"t", "log"}));  // no view
        dlg.Name().SetText(name);
        dlg.Tables().ChooseByUser(0);
        dlg.Column().SetText(column);
        dlg.Event().ChooseByUser(event);
        dlg.Timing().ChooseByUser(timing);
        dlg.Body().SetText(body);
        dlg.CreateButton().ClickByUser();
        // On failure, the red label's text explains why the dialog stayed open.
        EXPECT_FALSE(dlg.Exists()) << dlg.ErrorLabel().Text();
    };
    create("ins", 0, 0, "", "INSERT INTO log VALUES ('ins ' || NEW.c);");
    create("upd", 1, 0, "c", "INSERT INTO log VALUES ('upd')");
    create("del", 2, 1, "", "INSERT INTO log SELECT 'left ' || count(*) FROM t");
    ASSERT_EQ(db.Exec("insert into t values (2, 2); update t set d = 9; update t set c = 5 "
                      "where c = 1; delete from t where c = 2"),
              0);
    EXPECT_EQ(db.Query("select what from log order by rowid"),
              (Rows{{"ins 2"}, {"upd"}, {"left 1"}}));
    EXPECT_EQ(db.Query("select name from sqlite_master where type = 'trigger' order by name"),
              (Rows{{"del"}, {"ins"}, {"upd"}}));
}

}  // namespace
