// The three creation dialogs on the real main window: opened by a right click on their category
// and the popup's command, driven inside their modal loop, and creating in a real database.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TestFiles.h"
#include "TreeItems.h"
#include "UiTest.h"
#include "app/MainWindow.h"
#include "base/Text.h"
#include "data/Platform.h"
#include "data/SqliteLibrary.h"
#include "dialogs/CreateIndexDialog.h"
#include "dialogs/CreateTableDialog.h"
#include "dialogs/CreateTriggerDialog.h"

namespace {

using app::Command;
using app::MainWindow;
using model::ObjectKind;
using model::PopupKind;

constexpr const char* kTwoTablesSql = R"(
create table t(a, c);
create table log(x);
insert into t values (1, 2);
)";


// A recorder that also tells the test when the next message is shown, which happens inside a
// modal loop the test cannot otherwise step into.
struct SignallingErrorSink : RecordingErrorSink {
    std::function<void()> onNextShow;  // called once, then dropped
    void Show(const std::string& title, const std::string& text) override {
        RecordingErrorSink::Show(title, text);
        if (const auto call = std::exchange(onNextShow, nullptr)) call();
    }
};

// A dialog left open by a fault would keep its modal loop, and the test, running for ever: this
// thread timer closes it instead and says so. It runs only when the test has already failed.
std::atomic<HWND> watchedDialog{nullptr};
std::atomic<bool> watchdogFired{false};
void CALLBACK CloseWatchedDialog(HWND, UINT, UINT_PTR, DWORD) {
    watchdogFired = true;
    if (const HWND dialog = watchedDialog.exchange(nullptr)) PostMessageW(dialog, WM_CLOSE, 0, 0);
}
constexpr UINT kWatchdogMs = 10000;

// What a creation dialog opened from the tree looks like, and how it is reached.
struct DialogCase {
    int category;  // index of the category node: 表, 视图, 索引, 触发器
    model::PopupKind popup;
    Command command;
    const char* caption;
    int w, h;  // outer size at 96 DPI
};
constexpr DialogCase kTableDialog{
    0, model::PopupKind::CreateTable, app::kCmdCreateTable, "创建数据表 ", 496, 313};
constexpr DialogCase kIndexDialog{
    2, model::PopupKind::CreateIndex, app::kCmdCreateIndex, "创建索引", 378, 124};
constexpr DialogCase kTriggerDialog{
    3, model::PopupKind::CreateTrigger, app::kCmdCreateTrigger, "创建触发器", 455, 313};

// Esc as the keyboard delivers it to a unit, posted so that the dialog's own loop handles it.
void PostEsc(HWND unit) {
    PostMessageW(unit, WM_KEYDOWN, VK_ESCAPE, KeyLParam(VK_ESCAPE, false, false));
    PostMessageW(unit, WM_KEYUP, VK_ESCAPE, KeyLParam(VK_ESCAPE, true, false));
}

// A real click on the button, taken by the dialog's own loop.
void PostClick(const win::Button& button) {
    PostMessageW(button.Hwnd(), BM_CLICK, 0, 0);
}

int IndexOf(const win::ComboBox& box, const std::string& item) {
    for (int i = 0; i < box.Count(); ++i)
        if (box.ItemText(i) == item) return i;
    return -1;
}

// Picks the item as the user does; a missing item fails the test.
void Choose(win::ComboBox& box, const std::string& item) {
    const int index = IndexOf(box, item);
    ASSERT_GE(index, 0) << item;
    box.ChooseByUser(index);
}

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

bool Contains(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

class CreateFromTreeTest : public UiTest {
protected:
    void TearDown() override {
        window_.reset();
        UiTest::TearDown();
    }

    // The main window with its own settings directory, opening the database on start-up.
    MainWindow& Start(const std::string& database) {
        window_ = std::make_unique<MainWindow>(
            sink_, app::ProgramPaths{data::ProgramDirectory(), dir_.Str()});
        window_->onPopup = [this](model::PopupKind kind) { popups_.push_back(kind); };
        window_->onDialogOpened = [](dialogs::DialogWindow& d) {
            ADD_FAILURE() << "unexpected dialog " << d.Text();
            PostMessageW(d.Hwnd(), WM_CLOSE, 0, 0);
        };
        window_->SetStartupFile(database);
        EXPECT_TRUE(window_->Create(SW_SHOWNORMAL));
        UseMainWindow(window_->Hwnd(), window_->Accelerators());
        Pump();  // the start-up open is posted
        EXPECT_EQ(window_->GetWorkspace().Path(), database);
        NewLines();
        return *window_;
    }

    std::string MakeDatabase(const std::string& name, const std::string& sql) {
        return MakeDatabaseIn(dir_, name, sql);
    }

    // What the main window's own connection sees, open transaction included.
    std::vector<std::string> Seen(const std::string& sql) {
        return SeenBy(window_->GetWorkspace(), sql);
    }
    // A statement on the same connection: SQLite's message when it fails, "" when it succeeds.
    std::string Exec(const std::string& sql) {
        model::ResultStore rows;
        const model::RunReport report = window_->GetWorkspace().Run(sql, rows);
        return report.Failed() ? report.lastMessage : "";
    }

    void Send(Command command) {
        SendMessageW(window_->Hwnd(), WM_COMMAND, MAKEWPARAM(command, 0), 0);
        Pump();
    }

    // Right-clicks the category, expects its creation popup, then runs the popup's command as
    // the chosen menu item would. The dialog's caption, size and place are checked before
    // drive() fills it; drive() must post what ends the modal loop. Afterwards the dialog is
    // gone and the main window enabled again.
    void OpenFromTree(const DialogCase& c,
                      const std::function<void(dialogs::DialogWindow&)>& drive) {
        popups_.clear();
        RightClickOn(Category(c.category));
        ASSERT_EQ(popups_, std::vector<model::PopupKind>{c.popup});

        HWND opened = nullptr;
        UINT_PTR watchdog = 0;
        window_->onDialogOpened = [&](dialogs::DialogWindow& d) {
            opened = d.Hwnd();
            watchedDialog = d.Hwnd();
            watchdogFired = false;
            watchdog = SetTimer(nullptr, 0, kWatchdogMs, &CloseWatchedDialog);
            ExpectPlacedDialog(d, c);
            EXPECT_EQ(GetWindow(d.Hwnd(), GW_OWNER), window_->Hwnd());
            drive(d);
        };
        Send(c.command);
        if (watchdog) KillTimer(nullptr, watchdog);
        watchedDialog = nullptr;
        window_->onDialogOpened = [](dialogs::DialogWindow& d) {
            ADD_FAILURE() << "unexpected dialog " << d.Text();
            PostMessageW(d.Hwnd(), WM_CLOSE, 0, 0);
        };
        ASSERT_NE(opened, nullptr) << "no dialog opened";
        EXPECT_FALSE(watchdogFired) << "the dialog stayed open until the watchdog closed it";
        EXPECT_FALSE(IsWindow(opened));
        EXPECT_TRUE(IsWindowEnabled(window_->Hwnd()));
    }

    static void ExpectPlacedDialog(dialogs::DialogWindow& d, const DialogCase& c) {
        EXPECT_EQ(d.Text(), c.caption);
        RECT rc{};
        GetWindowRect(d.Hwnd(), &rc);
        EXPECT_EQ(rc.right - rc.left, c.w);
        EXPECT_EQ(rc.bottom - rc.top, c.h);
        EXPECT_EQ(rc.left, (GetSystemMetrics(SM_CXSCREEN) - c.w) / 2);
        EXPECT_EQ(rc.top, (GetSystemMetrics(SM_CYSCREEN) - c.h) / 2);
    }

    std::string Log() const { return window_->Results().LogText(); }
    // The log lines added since the last call.
    std::vector<std::string> NewLines() { return LinesAddedSince(Log(), logSeen_); }

    // After a creation: one outcome line of success, and the new object listed and current.
    void ExpectCreatedAndCurrent(model::ObjectKind kind, const std::string& name) {
        const std::vector<std::string> lines = NewLines();
        ASSERT_EQ(lines.size(), 1u) << Log();
        EXPECT_TRUE(StartsWith(lines[0], "Code:0")) << lines[0];
        const auto current = window_->Tree().Current();
        ASSERT_TRUE(current);
        EXPECT_FALSE(current->isCategory);
        EXPECT_EQ(current->kind, kind);
        EXPECT_EQ(current->name, name);
        EXPECT_TRUE(sink_.shown.empty());
    }

    HWND TreeHwnd() const { return window_->Tree().Hwnd(); }
    HTREEITEM Category(int index) const { return TreeRootItem(TreeHwnd(), index); }
    std::string Text(HTREEITEM item) const { return TreeItemText(TreeHwnd(), item); }
    std::vector<std::string> Listed(int category) const {
        return TreeChildTexts(TreeHwnd(), Category(category));
    }
    // A real right click on the item's text; the tree selects it and asks for its popup.
    void RightClickOn(HTREEITEM item) {
        ASSERT_NE(item, nullptr);
        const std::optional<POINT> at = TreeItemMiddle(TreeHwnd(), item);
        ASSERT_TRUE(at);
        RightClick(TreeHwnd(), *at);
    }

    SignallingErrorSink sink_;
    TempDir dir_;
    std::unique_ptr<MainWindow> window_;
    std::vector<model::PopupKind> popups_;
    std::size_t logSeen_ = 0;
};

TEST_F(CreateFromTreeTest, EachCategoryOpensItsDialogCentredAndEscCreatesNothing) {
    Start(MakeDatabase("esc.db", kTwoTablesSql));
    const std::string catalog = "select type || ' ' || name from sqlite_master order by name";
    const std::vector<std::string> before = Seen(catalog);
    for (const DialogCase& c : {kTableDialog, kIndexDialog, kTriggerDialog}) {
        SCOPED_TRACE(c.caption);
        ASSERT_NO_FATAL_FAILURE(OpenFromTree(c, [&](dialogs::DialogWindow& d) {
            // A name is typed, so that Esc running a creation would show in the catalog.
            if (auto* table = dynamic_cast<dialogs::CreateTableDialog*>(&d))
                table->TableName().SetText("never");
            if (auto* index = dynamic_cast<dialogs::CreateIndexDialog*>(&d))
                index->Name().SetText("never");
            if (auto* trigger = dynamic_cast<dialogs::CreateTriggerDialog*>(&d))
                trigger->Name().SetText("never");
            const HWND focus = GetFocus();
            ASSERT_TRUE(focus && IsChild(d.Hwnd(), focus));
            PostEsc(focus);
        }));
        EXPECT_EQ(Seen(catalog), before);
        EXPECT_TRUE(NewLines().empty());
        EXPECT_EQ(Listed(0), (std::vector<std::string>{"t", "log"}));
        EXPECT_TRUE(Listed(2).empty());
        EXPECT_TRUE(Listed(3).empty());
    }
    EXPECT_TRUE(sink_.shown.empty());
}

TEST_F(CreateFromTreeTest, CreateTableBuildsTheDesignedFieldsAndSelectsTheNewTable) {
    const std::string path = MakeDatabase("table.db", "create table t(a, c)");
    Start(path);

    struct Field {
        const char* name;
        const char* type;
        const char* length;
        const char* defaultValue;
        bool primaryKey, notNull, autoIncrement;
    };
    const Field fields[] = {
        {"id", "INTEGER", "", "", true, false, true},
        {"name", "VARCHAR", "20", "", false, true, false},
        {"note", "TEXT", "", "abc", false, false, false},
    };
    ASSERT_NO_FATAL_FAILURE(OpenFromTree(kTableDialog, [&](dialogs::DialogWindow& d) {
        auto& dialog = dynamic_cast<dialogs::CreateTableDialog&>(d);
        dialog.TableName().SetText("people");
        for (const Field& f : fields) {
            SCOPED_TRACE(f.name);
            dialog.FieldName().SetText(f.name);
            Choose(dialog.TypeBox(), f.type);
            if (*f.length) dialog.LengthBox().SetText(f.length);
            dialog.DefaultBox().SetText(f.defaultValue);
            // Clicked as the user would, each box only when its mark must change; 自增 can be
            // clicked only once INTEGER has enabled it.
            const std::pair<win::CheckBox*, bool> flags[] = {
                {&dialog.PrimaryKey(), f.primaryKey},
                {&dialog.NotNull(), f.notNull},
                {&dialog.AutoIncrement(), f.autoIncrement}};
            for (const auto& [box, want] : flags)
                if (box->Checked() != want) box->ClickByUser();
            for (const auto& [box, want] : flags) EXPECT_EQ(box->Checked(), want);
            dialog.SaveButton().ClickByUser();
            EXPECT_EQ(dialog.ErrorLabel().Text(), "增加成功");
        }
        EXPECT_EQ(dialog.Fields().Rows().size(), std::size(fields));
        PostClick(dialog.CreateButton());
    }));

    ExpectCreatedAndCurrent(model::ObjectKind::kTable, "people");
    // SQLite makes its counter table together with the first AUTOINCREMENT table.
    EXPECT_EQ(Listed(0), (std::vector<std::string>{"t", "people", "sqlite_sequence"}));

    Send(app::kCmdCommit);
    const std::vector<std::string> sql =
        Column(path, "select sql from sqlite_master where name = 'people'");
    ASSERT_EQ(sql.size(), 1u);
    EXPECT_TRUE(Contains(sql[0], "PRIMARY KEY AUTOINCREMENT")) << sql[0];
    EXPECT_TRUE(Contains(sql[0], "VARCHAR(20) NOT NULL")) << sql[0];
    EXPECT_TRUE(Contains(sql[0], "DEFAULT 'abc'")) << sql[0];
    EXPECT_EQ(Column(path, "select name from sqlite_master where name = 'sqlite_sequence'"),
              std::vector<std::string>{"sqlite_sequence"});
    // The columns behave as designed: the id counts itself, the default fills in.
    ASSERT_EQ(Exec("insert into people(name) values ('ann')"), "");
    EXPECT_EQ(Seen("select id || ',' || name || ',' || note from people"),
              std::vector<std::string>{"1,ann,abc"});
    EXPECT_NE(Exec("insert into people(note) values ('x')"), "");  // name NOT NULL
}

TEST_F(CreateFromTreeTest, CreateIndexMakesIxOnTheChosenColumnAndRefusesANameInUse) {
    Start(MakeDatabase("index.db", kTwoTablesSql));

    ASSERT_NO_FATAL_FAILURE(OpenFromTree(kIndexDialog, [&](dialogs::DialogWindow& d) {
        auto& dialog = dynamic_cast<dialogs::CreateIndexDialog&>(d);
        Choose(dialog.Tables(), "t");
        Choose(dialog.Columns(), "c");
        dialog.Name().SetText("ix");
        PostClick(dialog.CreateButton());
    }));
    ExpectCreatedAndCurrent(model::ObjectKind::kIndex, "ix");
    EXPECT_EQ(Listed(2), std::vector<std::string>{"ix"});
    EXPECT_EQ(Seen("select type || ' ' || tbl_name from sqlite_master where name = 'ix'"),
              std::vector<std::string>{"index t"});
    EXPECT_EQ(Seen("select name from pragma_index_info('ix')"), std::vector<std::string>{"c"});

    // The same name again: SQLite's refusal is shown while the dialog, still modal, keeps it.
    bool stayedOpen = false;
    std::string nameKept;
    bool ownerDisabled = false;
    ASSERT_NO_FATAL_FAILURE(OpenFromTree(kIndexDialog, [&](dialogs::DialogWindow& d) {
        auto& dialog = dynamic_cast<dialogs::CreateIndexDialog&>(d);
        Choose(dialog.Tables(), "log");
        Choose(dialog.Columns(), "x");
        dialog.Name().SetText("ix");
        sink_.onNextShow = [&] {
            stayedOpen = dialog.Exists();
            nameKept = dialog.Name().Text();
            ownerDisabled = !IsWindowEnabled(window_->Hwnd());
            PostEsc(dialog.Name().Hwnd());
        };
        PostClick(dialog.CreateButton());
    }));
    sink_.onNextShow = nullptr;
    ASSERT_EQ(sink_.shown.size(), 1u);
    EXPECT_EQ(sink_.shown[0].title, "创建索引");
    EXPECT_EQ(sink_.shown[0].text, "错误码：1，index ix already exists");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(nameKept, "ix");
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(NewLines().empty());
    EXPECT_EQ(Listed(2), std::vector<std::string>{"ix"});
    EXPECT_EQ(Seen("select tbl_name from sqlite_master where type = 'index'"),
              std::vector<std::string>{"t"});
}

TEST_F(CreateFromTreeTest, CreateTriggerOnUpdateOfAColumnFiresForThatColumnOnly) {
    Start(MakeDatabase("trigger.db", kTwoTablesSql));

    ASSERT_NO_FATAL_FAILURE(OpenFromTree(kTriggerDialog, [&](dialogs::DialogWindow& d) {
        auto& dialog = dynamic_cast<dialogs::CreateTriggerDialog&>(d);
        // A new trigger starts as BEFORE INSERT.
        EXPECT_EQ(dialog.Event().CurrentText(), "添加");
        EXPECT_EQ(dialog.Timing().CurrentText(), "之前");
        dialog.Name().SetText("on_c");
        Choose(dialog.Tables(), "t");
        Choose(dialog.Column(), "c");
        Choose(dialog.Event(), "修改");
        Choose(dialog.Timing(), "之后");
        dialog.Body().SetText("insert into log values (new.c);");
        PostClick(dialog.CreateButton());
    }));
    ExpectCreatedAndCurrent(model::ObjectKind::kTrigger, "on_c");
    EXPECT_EQ(Listed(3), std::vector<std::string>{"on_c"});

    ASSERT_EQ(Exec("update t set a = a + 1"), "");
    EXPECT_TRUE(Seen("select x from log").empty());
    ASSERT_EQ(Exec("update t set c = 7"), "");
    EXPECT_EQ(Seen("select x from log"), std::vector<std::string>{"7"});
    ASSERT_EQ(Exec("insert into t values (3, 4)"), "");
    EXPECT_EQ(Seen("select x from log"), std::vector<std::string>{"7"});
}

}  // namespace

namespace {

// The window's own listings: a table whose columns SQLite cannot read says why, in red, in both
// dialogs, and the index dialog does not then ask for a field.
TEST_F(CreateFromTreeTest, AColumnListingSqliteRefusesIsShownInTheDialogs) {
    Start(MakeDatabase("ghost.db",
                       "create table t(c); pragma writable_schema = on; "
                       "insert into sqlite_master(type, name, tbl_name, rootpage, sql) values "
                       "('table', 'ghost', 'ghost', 0, "
                       "'CREATE VIRTUAL TABLE ghost USING nosuchmodule(x)'); "
                       "pragma writable_schema = off"));
    const std::string said = "无法读取字段：错误码：1，no such module: nosuchmodule";
    std::string indexLabel, indexAfterCreate, triggerLabel;
    int indexColumns = -1;
    ASSERT_NO_FATAL_FAILURE(OpenFromTree(kIndexDialog, [&](dialogs::DialogWindow& d) {
        auto& dialog = dynamic_cast<dialogs::CreateIndexDialog&>(d);
        Choose(dialog.Tables(), "ghost");
        indexLabel = dialog.ErrorLabel().Text();
        indexColumns = dialog.Columns().Count();
        dialog.Name().SetText("ix");
        dialog.CreateButton().ClickByUser();
        indexAfterCreate = dialog.ErrorLabel().Text();
        PostEsc(dialog.Name().Hwnd());
    }));
    EXPECT_EQ(indexLabel, said);
    EXPECT_EQ(indexColumns, 0);
    EXPECT_EQ(indexAfterCreate, said);
    EXPECT_TRUE(sink_.shown.empty());  // no "请选择字段！"

    ASSERT_NO_FATAL_FAILURE(OpenFromTree(kTriggerDialog, [&](dialogs::DialogWindow& d) {
        auto& dialog = dynamic_cast<dialogs::CreateTriggerDialog&>(d);
        Choose(dialog.Tables(), "ghost");
        triggerLabel = dialog.ErrorLabel().Text();
        PostEsc(dialog.Name().Hwnd());
    }));
    EXPECT_EQ(triggerLabel, said);
    EXPECT_TRUE(NewLines().empty());
    EXPECT_TRUE(Listed(2).empty());
}

}  // namespace
