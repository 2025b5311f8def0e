// The row editor on the real main window: opened from the data list by Enter and Insert, driven
// inside its modal loop, writing under the transaction mode; deleting with Delete; a view that
// cannot be edited says so in the log.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "TreeItems.h"
#include "UiTest.h"
#include "app/MainWindow.h"
#include "base/Text.h"
#include "data/Platform.h"
#include "dialogs/RowEditorDialog.h"

namespace {

using dialogs::RowEditorDialog;

// The 备注 column has a default and 照片 is a blob. Row 1 holds a 2-byte blob and row 2 holds NULLs.
// The view 名单 selects from the table and cannot be edited.
constexpr const char* kSchema =
    "create table 学生(id integer primary key, 姓名 text not null, 备注 text default '无', "
    "  照片 blob);"
    "insert into 学生 values(1, '张三', 'a', x'0102'), (2, '李四', null, null);"
    "create view 名单 as select 姓名 from 学生;";

// Typed as the keyboard would: the box's text replaced, which the box reports as a change.
void Type(win::Edit& box, const std::string& text) {
    box.SelectAll();
    box.ReplaceSel(text);
}

// Any dialog but the one a test waits for is a fault.
void RefuseDialog(dialogs::DialogWindow& d) {
    // Posting WM_CLOSE lets the unexpected dialog's modal loop end, so the test does not hang.
    ADD_FAILURE() << "unexpected dialog " << d.Text();
    PostMessageW(d.Hwnd(), WM_CLOSE, 0, 0);
}

// A click handled before this returns: the button tells the dialog at once.
void ClickNow(const win::Button& button) {
    SendMessageW(button.Hwnd(), BM_CLICK, 0, 0);
}

class RowEditTest : public UiTest {
protected:
    void TearDown() override {
        window_.reset();
        UiTest::TearDown();
    }

    void Start(const char* schema = kSchema) {
        // A fresh database file in the test's temporary directory, built from the schema.
        path_ = MakeDatabaseIn(dir_, "rows.db", schema);
        window_ = std::make_unique<app::MainWindow>(
            sink_, app::ProgramPaths{data::ProgramDirectory(), dir_.Str()});
        // Until a test expects a dialog, any dialog fails it.
        window_->onDialogOpened = RefuseDialog;
        window_->SetStartupFile(path_);
        ASSERT_TRUE(window_->Create(SW_SHOWNORMAL));
        // Registers the main window and its accelerator table with the test base, so keys such as
        // F9 and F10 pressed on the list reach the window's commands.
        UseMainWindow(window_->Hwnd(), window_->Accelerators());
        // Pumping lets the startup file open before the mode is checked.
        Pump();
        // Every test here relies on changes staying in an open transaction until F10 commits them
        // or F9 rolls them back.
        ASSERT_TRUE(window_->GetWorkspace().TransactionMode());
    }

    // Shows the rows of a table (category 0) or a view (1) by a click in the tree.
    void ShowFromTree(int category, const std::string& name) {
        const HWND tree = window_->Tree().Hwnd();
        // Category 0 is the root for tables and 1 the root for views; the child is found by its
        // caption.
        const HTREEITEM item = TreeChildByText(tree, TreeRootItem(tree, category), name);
        ASSERT_NE(item, nullptr) << name;
        const std::optional<POINT> at = TreeItemMiddle(tree, item);
        ASSERT_TRUE(at);
        // A click at the item's middle selects it, which shows its rows in the data list.
        Click(tree, *at);
        Pump();
    }

    HWND List() const { return window_->Results().DataList(); }
    int Rows() const { return ListView_GetItemCount(List()); }
    std::string Cell(int row, int col) const {
        wchar_t buffer[256] = {};
        ListView_GetItemText(List(), row, col, buffer, static_cast<int>(std::size(buffer)));
        return base::Narrow(buffer);
    }
    std::string LastLine() const {
        const std::string log = window_->Results().LogText();
        // Returns the text after the last line break, or the whole log if there is none.
        const std::size_t start = log.rfind('\n', log.size() - 1);
        return log.substr(start == std::string::npos ? 0 : start + 1);
    }
    void ClickRow(int row, UINT modifiers = 0) {
        RECT rc{};
        ASSERT_TRUE(ListView_GetItemRect(List(), row, &rc, LVIR_LABEL));
        // Any non-zero modifiers mean Shift. The key is marked held in the keyboard state as well
        // as sent as MK_SHIFT, then released again afterwards.
        if (modifiers) {
            BYTE keys[256] = {};
            GetKeyboardState(keys);
            keys[VK_SHIFT] = 0x80;
            SetKeyboardState(keys);
        }
        // Sent rather than posted, 4 pixels into the label, so the click is handled before the
        // keyboard state is restored.
        SendMessageW(List(), WM_LBUTTONDOWN, modifiers ? MK_LBUTTON | MK_SHIFT : MK_LBUTTON,
                     MAKELPARAM(rc.left + 4, (rc.top + rc.bottom) / 2));
        SendMessageW(List(), WM_LBUTTONUP, modifiers ? MK_SHIFT : 0,
                     MAKELPARAM(rc.left + 4, (rc.top + rc.bottom) / 2));
        if (modifiers) {
            BYTE keys[256] = {};
            GetKeyboardState(keys);
            keys[VK_SHIFT] = 0;
            SetKeyboardState(keys);
        }
        Pump();
    }
    // Presses key on the list; the editor it opens is driven by drive, which must close it.
    void EditWith(UINT key, const std::function<void(RowEditorDialog&)>& drive) {
        HWND opened = nullptr;
        // The hook runs while the editor's modal loop is live, so drive acts on the open editor
        // from inside that loop.
        window_->onDialogOpened = [&](dialogs::DialogWindow& d) {
            opened = d.Hwnd();
            auto* editor = dynamic_cast<RowEditorDialog*>(&d);
            ASSERT_NE(editor, nullptr);
            drive(*editor);
            // If drive left the editor open it is closed here, so the modal loop and PressKey can
            // return.
            if (IsWindow(d.Hwnd()) && IsWindowVisible(d.Hwnd())) PostMessageW(d.Hwnd(), WM_CLOSE, 0, 0);
        };
        PressKey(List(), key);
        Pump();
        // Back to refusing dialogs, so a stray later one fails the test.
        window_->onDialogOpened = RefuseDialog;
        ASSERT_NE(opened, nullptr) << "no editor opened";
        // After the loop, the editor is destroyed and the main window is enabled again.
        EXPECT_FALSE(IsWindow(opened));
        EXPECT_TRUE(IsWindowEnabled(window_->Hwnd()));
    }
    // Edits the 姓名 of the current row and saves.
    void Rename(const std::string& name) {
        EditWith(VK_RETURN, [&](RowEditorDialog& d) {
            ASSERT_EQ(d.FieldCount(), 4u);
            Type(d.FieldAt(1).box, name);
            ClickNow(d.SaveButton());
            // An empty error label means the save went through.
            EXPECT_EQ(d.ErrorLabel().Text(), "");
        });
    }

    RecordingErrorSink sink_;
    TempDir dir_;
    std::string path_;
    std::unique_ptr<app::MainWindow> window_;
};

TEST_F(RowEditTest, AnEditShowsAtOnceARollbackBringsTheOldValueBackAndACommitStays) {
    Start();
    ShowFromTree(0, "学生");
    ASSERT_EQ(Rows(), 2);
    ASSERT_EQ(Header_GetItemCount(ListView_GetHeader(List())), 4);  // the rowid is not shown
    ClickRow(0);
    EditWith(VK_RETURN, [&](RowEditorDialog& d) {
        EXPECT_EQ(d.Text(), "编辑行");
        ASSERT_EQ(d.FieldCount(), 4u);
        EXPECT_EQ(d.FieldAt(0).label.Text(), "id");
        EXPECT_EQ(d.FieldAt(0).type.Text(), "INTEGER");
        EXPECT_EQ(d.FieldAt(1).box.Text(), "张三");
        // The blob shows as its size, 2 bytes from x'0102', rather than as text, with load and
        // save buttons beside it.
        EXPECT_EQ(d.FieldAt(3).box.Text(), "BLOB 2 字节");
        EXPECT_TRUE(d.FieldAt(3).load.Hwnd() && d.FieldAt(3).save.Hwnd());
        Type(d.FieldAt(1).box, "王五");
        ClickNow(d.SaveButton());
    });
    EXPECT_EQ(Cell(0, 1), "王五");
    EXPECT_EQ(LastLine(), "Code:0. Message:not an error. Row:1");
    EXPECT_TRUE(window_->GetWorkspace().InTransaction());
    // The file, read by another connection, still holds the old name, because the change is not
    // yet committed.
    EXPECT_EQ(Column(path_, "select 姓名 from 学生 where id = 1"), std::vector<std::string>{"张三"});

    // F9 rolls back: the old name shows again and the transaction is over.
    PressKey(List(), VK_F9);
    EXPECT_EQ(Cell(0, 1), "张三");
    EXPECT_FALSE(window_->GetWorkspace().InTransaction());

    ClickRow(1);
    Rename("赵六");
    // F10 commits, and the file then holds the new name.
    PressKey(List(), VK_F10);
    EXPECT_FALSE(window_->GetWorkspace().InTransaction());
    EXPECT_EQ(Cell(1, 1), "赵六");
    EXPECT_EQ(Column(path_, "select 姓名 from 学生 order by id"),
              (std::vector<std::string>{"张三", "赵六"}));
}

TEST_F(RowEditTest, InsertShowsDefaultsAsHintsAndDeleteAsksOnceForAllSelectedRows) {
    Start();
    ShowFromTree(0, "学生");
    EditWith(VK_INSERT, [&](RowEditorDialog& d) {
        EXPECT_EQ(d.Text(), "新增行");
        ASSERT_EQ(d.FieldCount(), 4u);
        wchar_t hint[64] = {};
        // The schema default appears as the box's cue banner, while the box itself stays empty.
        SendMessageW(d.FieldAt(2).box.Hwnd(), EM_GETCUEBANNER, reinterpret_cast<WPARAM>(hint),
                     std::size(hint));
        EXPECT_EQ(base::Narrow(hint), "默认值：'无'");
        EXPECT_EQ(d.FieldAt(2).box.Text(), "");
        Type(d.FieldAt(1).box, "孙七");
        ClickNow(d.SaveButton());
    });
    ASSERT_EQ(Rows(), 3);
    // id 3 is assigned by SQLite for the integer primary key and read back with the new row.
    EXPECT_EQ(Cell(2, 0), "3");
    EXPECT_EQ(Cell(2, 1), "孙七");
    EXPECT_EQ(Cell(2, 2), "无");  // left to SQLite, read back

    ClickRow(0);
    // Shift+click on row 1 extends the selection from row 0, so both rows are selected.
    ClickRow(1, MOD_SHIFT);
    ASSERT_EQ(window_->Results().Selection().Count(), 2u);
    // The answer to the delete question is queued in advance; sink_ records every question asked.
    sink_.answers.push_back(IDYES);
    PressKey(List(), VK_DELETE);
    // One question covers both rows.
    ASSERT_EQ(sink_.asked.size(), 1u);
    EXPECT_EQ(sink_.asked[0].text, "确定要删除选中的 2 行吗？");
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Cell(0, 1), "孙七");
    PressKey(List(), VK_F10);
    EXPECT_EQ(Column(path_, "select 姓名 from 学生"), std::vector<std::string>{"孙七"});
}

TEST_F(RowEditTest, ANotNullFailureKeepsTheEditorOpenWithEverythingTyped) {
    Start();
    ShowFromTree(0, "学生");
    ClickRow(0);
    EditWith(VK_RETURN, [&](RowEditorDialog& d) {
        Type(d.FieldAt(2).box, "留着");
        // Ticking NULL on 姓名 breaks its NOT NULL constraint.
        ClickNow(d.FieldAt(1).null);
        ClickNow(d.SaveButton());
        // The SQLite message is shown inside the editor, and what was typed stays in place.
        EXPECT_EQ(d.ErrorLabel().Text(), "NOT NULL constraint failed: 学生.姓名");
        EXPECT_TRUE(IsWindowVisible(d.Hwnd()));
        EXPECT_TRUE(d.FieldAt(1).null.Checked());
        EXPECT_EQ(d.FieldAt(2).box.Text(), "留着");
        ClickNow(d.CancelButton());
    });
    EXPECT_EQ(Cell(0, 1), "张三");
    EXPECT_EQ(Cell(0, 2), "a");
    // The failed save left no transaction open.
    EXPECT_FALSE(window_->GetWorkspace().InTransaction());
}

TEST_F(RowEditTest, ARowChangedElsewhereIsSaidAndCanBeReadAgainKeepingWhatWasTyped) {
    Start();
    ShowFromTree(0, "学生");
    ClickRow(0);
    EditWith(VK_RETURN, [&](RowEditorDialog& d) {
        // A second connection changes row 1 after the editor has read it.
        data::SqliteLibrary other(data::ProgramDirectory());
        ASSERT_EQ(other.Open(path_, false), SQLITE_OK);
        ASSERT_EQ(other.Exec("update 学生 set 姓名 = '别人' where id = 1"), SQLITE_OK);
        other.Close();
        Type(d.FieldAt(1).box, "我的");
        ClickNow(d.SaveButton());
        // The save is refused and the other connection's change is not overwritten.
        EXPECT_EQ(d.ErrorLabel().Text(), "该行在读取后已被修改或删除，未写入任何内容");
        ASSERT_TRUE(d.ReloadButton().Visible());
        ClickNow(d.ReloadButton());
        // Reloading reads the row again but keeps the typed name, so the next save writes it.
        EXPECT_EQ(d.FieldAt(1).box.Text(), "我的");
        ClickNow(d.SaveButton());
    });
    EXPECT_EQ(Cell(0, 1), "我的");
}

TEST_F(RowEditTest, ABlobIsReplacedFromAFileAndSavedToOne) {
    Start();
    ShowFromTree(0, "学生");
    const std::string in = dir_.File("in.bin"), out = dir_.File("out.bin");
    {
        std::FILE* file = _wfopen(base::Widen(in).c_str(), L"wb");
        ASSERT_NE(file, nullptr);
        // Four bytes to load, against the two the row holds.
        std::fwrite("\x00\xFF" "ab", 1, 4, file);
        std::fclose(file);
    }
    std::vector<bool> asked;
    // Replaces the file picker: a save is answered with out, a load with in, and the kind of each
    // request is recorded.
    window_->Rows().chooseFile = [&](HWND, bool save) -> std::optional<std::string> {
        asked.push_back(save);
        return save ? out : in;
    };
    ClickRow(0);
    EditWith(VK_RETURN, [&](RowEditorDialog& d) {
        ClickNow(d.FieldAt(3).save);  // the blob as read: 01 02
        ClickNow(d.FieldAt(3).load);
        EXPECT_EQ(d.FieldAt(3).box.Text(), "BLOB 4 字节");
        ClickNow(d.SaveButton());
    });
    // Save was asked first, then load.
    EXPECT_EQ(asked, (std::vector<bool>{true, false}));
    // The saved file holds the blob as it was read, 2 bytes, not the loaded one.
    EXPECT_EQ(std::filesystem::file_size(base::Widen(out)), 2u);
    PressKey(List(), VK_F10);
    // After F10, the blob is the file's four bytes.
    EXPECT_EQ(Column(path_, "select hex(照片) from 学生 where id = 1"),
              std::vector<std::string>{"00FF6162"});
}

TEST_F(RowEditTest, ManyColumnsScrollAndAFieldWithTheFocusComesIntoView) {
    std::string schema = "create table wide(";
    // Thirty text columns c0 to c29, with one row in which only c0 is set.
    for (int c = 0; c < 30; ++c) schema += (c ? ", c" : "c") + std::to_string(c) + " text";
    schema += "); insert into wide(c0) values('x');";
    Start(schema.c_str());
    ShowFromTree(0, "wide");
    ClickRow(0);
    EditWith(VK_RETURN, [&](RowEditorDialog& d) {
        ASSERT_EQ(d.FieldCount(), 30u);
        SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
        ASSERT_TRUE(GetScrollInfo(d.Panel().Hwnd(), SB_VERT, &info));
        // The content is taller than one page, so the panel scrolls.
        EXPECT_GT(info.nMax + 1, static_cast<int>(info.nPage));
        EXPECT_EQ(d.Panel().Position(), 0);
        // Focusing the last field scrolls the panel until that field lies inside it.
        SetFocus(d.FieldAt(29).box.Hwnd());
        EXPECT_GT(d.Panel().Position(), 0);
        RECT panel{}, box{};
        GetWindowRect(d.Panel().Hwnd(), &panel);
        GetWindowRect(d.FieldAt(29).box.Hwnd(), &box);
        EXPECT_GE(box.top, panel.top);
        EXPECT_LE(box.bottom, panel.bottom);
        ClickNow(d.CancelButton());
    });
}

TEST_F(RowEditTest, AViewRefusesEditingWithItsLine) {
    Start();
    ShowFromTree(1, "名单");
    ASSERT_EQ(Rows(), 2);
    ClickRow(0);
    PressKey(List(), VK_RETURN);  // no editor opens
    // Enter and Insert each leave only this log line; any dialog would fail the test through
    // RefuseDialog.
    EXPECT_EQ(LastLine(), "该结果来自视图，不能编辑");
    PressKey(List(), VK_INSERT);
    EXPECT_EQ(LastLine(), "该结果来自视图，不能编辑");
}

}  // namespace

// A table of 300 rows.
std::string ManyRows() {
    // Used as a schema: the create followed by 300 single-row inserts.
    std::string schema = "create table t(id integer primary key, v text);";
    for (int i = 1; i <= 300; ++i) schema += "insert into t values(" + std::to_string(i) + ", 'r');";
    return schema;
}

TEST_F(RowEditTest, DeletingManyRowsRunsLikeAStatementAndEscStopsItBetweenRows) {
    Start(ManyRows().c_str());
    ShowFromTree(0, "t");
    ASSERT_EQ(Rows(), 300);
    // Selects all rows through the window's own command.
    SendMessageW(window_->Hwnd(), WM_COMMAND, app::kCmdSelectAll, 0);
    sink_.answers.push_back(IDYES);
    int ticks = 0;
    window_->onProgress = [&] {
        // The first progress tick posts Esc to the list, and the delete sees it between rows.
        if (++ticks == 1) PostMessageW(List(), WM_KEYDOWN, VK_ESCAPE, 0);
    };
    PressKey(List(), VK_DELETE);
    // Pumping runs the delete until it stops.
    Pump();
    window_->onProgress = nullptr;
    EXPECT_EQ(ticks, 1);
    // Rows are deleted kRowsPerTick at a time, so a single tick means one batch was gone before
    // the stop.
    const int gone = static_cast<int>(model::Workspace::kRowsPerTick);
    EXPECT_EQ(Rows(), 300 - gone);
    // The running note is gone again, and the stop has the last word.
    EXPECT_EQ(LastLine(), "删除已停止，已删除 " + std::to_string(gone) + " 行。");
    EXPECT_FALSE(window_->Running());
    EXPECT_TRUE(window_->GetWorkspace().InTransaction());  // waiting for 提交, like typed SQL
}

TEST_F(RowEditTest, TheRowsStayScrollableBehindTheEditorAndNothingElseOfTheWindowActs) {
    Start(ManyRows().c_str());
    ShowFromTree(0, "t");
    ASSERT_EQ(Rows(), 300);
    ClickRow(0);
    const HWND tree = window_->Tree().Hwnd();
    int editors = 0;
    EditWith(VK_RETURN, [&](RowEditorDialog& d) {
        ++editors;
        // The main window stays enabled behind the editor, so the list keeps taking input.
        EXPECT_TRUE(IsWindowEnabled(window_->Hwnd()));
        const auto post = [](HWND to, UINT msg, WPARAM wp, LPARAM lp) { PostMessageW(to, msg, wp, lp); };
        // Paging down the list reads on; Delete, Enter, a double click and a right click on it,
        // a click in the tree and the window's keys are not commands while the editor is open.
        for (int i = 0; i < 3; ++i) post(List(), WM_KEYDOWN, VK_NEXT, KeyLParam(VK_NEXT, false, false));
        post(List(), WM_KEYDOWN, VK_DELETE, KeyLParam(VK_DELETE, false, false));
        post(List(), WM_KEYDOWN, VK_RETURN, KeyLParam(VK_RETURN, false, false));
        post(List(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 40));
        post(List(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 40));
        post(List(), WM_RBUTTONUP, 0, MAKELPARAM(20, 40));
        post(tree, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        post(window_->SqlBox().Hwnd(), WM_KEYDOWN, VK_F8, KeyLParam(VK_F8, false, false));
        // Posted last, so every message above is handled before the editor closes.
        post(d.Hwnd(), WM_CLOSE, 0, 0);
    });
    // Neither Enter nor the double click opened a second editor.
    EXPECT_EQ(editors, 1);
    // Page Down still scrolled the list.
    EXPECT_GT(ListView_GetTopIndex(List()), 0);
    // Delete asked nothing, and no row was deleted.
    EXPECT_TRUE(sink_.asked.empty());
    EXPECT_EQ(Rows(), 300);
    // The tree click did not switch the rows to another source.
    EXPECT_EQ(window_->GetWorkspace().RowsSource()->name, "t");
}
