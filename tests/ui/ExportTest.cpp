// Data out of the real main window: a table exported through the dialog 导出 (the file's bytes
// checked), an export stopped by Esc leaving no file, a CREATE statement and selected rows as
// INSERT statements copied to the clipboard.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <atomic>
#include <filesystem>
#include <fstream>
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
#include "dialogs/ExportDialog.h"

namespace {

using app::Command;
using app::MainWindow;

// The database each test starts from. One table has rows holding a comma, doubled quotes, a CR LF
// inside a value, an empty string, nulls and blobs, and it has an index. A second table holds
// emoji that GBK cannot encode. A view counts to 50000000, so reading it lasts long enough to be
// stopped.
constexpr const char* kStudentsSql = R"(
create table "学生"(id integer primary key, 姓名 text, score real, note text, data blob);
insert into "学生" values (1, '张三', 0.5, null, x'00FF');
insert into "学生" values (2, 'a,b "c"', 90, '', null);
insert into "学生" values (3, '李四' || char(13, 10) || '二行', -2.5, 'x', x'41');
create index "学生_姓名" on "学生"(姓名);
create table emoji(名 text);
insert into emoji values ('张三'), ('😀 and 👍');
create view endless as with recursive c(n) as (select 1 union all select n + 1 from c
  where n < 50000000) select n, '第' || n || '行' as label from c;
)";

// Reads the whole file as raw bytes through a wide path, so Chinese file names work; a file that
// cannot be opened gives an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(std::filesystem::path(base::Widen(path)), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A dialog left open by a fault would keep its modal loop running for ever: this timer closes
// it. It fires only when the test has already failed.
std::atomic<HWND> watchedDialog{nullptr};
// Takes the handle and clears it in one atomic step, so at most one WM_CLOSE is posted for each
// watched dialog, and none once the test has cleared it.
void CALLBACK CloseWatchedDialog(HWND, UINT, UINT_PTR, DWORD) {
    if (const HWND dialog = watchedDialog.exchange(nullptr)) PostMessageW(dialog, WM_CLOSE, 0, 0);
}

class ExportTest : public UiTest {
protected:
    void TearDown() override {
        window_.reset();
        UiTest::TearDown();
    }

    // Builds t.db in the test folder and opens a main window on it. The Save dialog is replaced by
    // a stub that fails the test, so every export target must be typed into the dialog's file box.
    // The posted start-up open is pumped, and the log lines written so far are dropped.
    MainWindow& Start() {
        const std::string database = MakeDatabaseIn(dir_, "t.db", kStudentsSql);
        window_ = std::make_unique<MainWindow>(
            errors_, app::ProgramPaths{data::ProgramDirectory(), dir_.Str()});
        // Records each popup request, so RightClickOn can require exactly one.
        window_->onPopup = [this](model::PopupKind kind) { popups_.push_back(kind); };
        window_->Exports().chooseFile = [](HWND, const std::string&, model::ExportFormat) {
            ADD_FAILURE() << "the Save dialog opened";
            return std::optional<std::string>();
        };
        window_->SetStartupFile(database);
        EXPECT_TRUE(window_->Create(SW_SHOWNORMAL));
        UseMainWindow(window_->Hwnd(), window_->Accelerators());
        Pump();  // the start-up open is posted
        EXPECT_EQ(window_->GetWorkspace().Path(), database);
        NewLines();
        return *window_;
    }

    HWND TreeHwnd() const { return window_->Tree().Hwnd(); }
    // In these tests the root index 0 holds tables, 1 views and 2 indexes.
    HTREEITEM Child(int category, const std::string& name) const {
        return TreeChildByText(TreeHwnd(), TreeRootItem(TreeHwnd(), category), name);
    }
    POINT Middle(HTREEITEM item) const {
        // If the item is not on screen, the test fails and a click at (0,0) follows.
        const std::optional<POINT> at = TreeItemMiddle(TreeHwnd(), item);
        EXPECT_TRUE(at);
        return at.value_or(POINT{});
    }
    // A right click on the object, which makes it current and asks for its popup.
    void RightClickOn(int category, const std::string& name) {
        const HTREEITEM item = Child(category, name);
        ASSERT_NE(item, nullptr) << name;
        popups_.clear();
        RightClick(TreeHwnd(), Middle(item));
        ASSERT_EQ(popups_.size(), 1u);
    }

    // Runs the command as the popup's item would, driving the dialog it opens.
    void SendWithDialog(Command command, const std::function<void(dialogs::ExportDialog&)>& drive) {
        // The hook runs once the dialog is open inside its modal loop, so drive acts on a live
        // dialog. Each reopening calls it again, but only the first starts the 10-second watchdog.
        // If the cast fails, the ASSERT leaves only the lambda, and the watchdog later closes the
        // dialog.
        bool opened = false;
        UINT_PTR watchdog = 0;
        window_->onDialogOpened = [&](dialogs::DialogWindow& d) {
            opened = true;
            watchedDialog = d.Hwnd();
            if (!watchdog) watchdog = SetTimer(nullptr, 0, 10000, &CloseWatchedDialog);
            auto* dialog = dynamic_cast<dialogs::ExportDialog*>(&d);
            ASSERT_NE(dialog, nullptr) << d.Text();
            drive(*dialog);
        };
        // The message is sent rather than posted, so this returns only after the command and its
        // modal dialog have ended; Pump then runs whatever was posted meanwhile.
        SendMessageW(window_->Hwnd(), WM_COMMAND, MAKEWPARAM(command, 0), 0);
        Pump();
        if (watchdog) KillTimer(nullptr, watchdog);
        watchedDialog = nullptr;
        window_->onDialogOpened = nullptr;
        EXPECT_TRUE(opened);
        // The main window is disabled while the modal dialog runs; being enabled again shows the
        // dialog ended properly.
        EXPECT_TRUE(IsWindowEnabled(window_->Hwnd()));
    }

    std::vector<std::string> NewLines() {
        // logSeen_ marks how far the log has been read; tests also call this just to drop lines
        // they do not check.
        return LinesAddedSince(window_->Results().LogText(), logSeen_);
    }
    // Files in the test's folder other than the database and Dorvel.db.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(base::Widen(dir_.Str()))) {
            const std::string name = base::Narrow(entry.path().filename().wstring());
            // A prefix match, so names that begin with the database's name are left out too.
            if (!name.starts_with("t.db") && !name.starts_with("Dorvel.db")) names.push_back(name);
        }
        return names;
    }

    TempDir dir_;
    std::unique_ptr<MainWindow> window_;
    std::vector<model::PopupKind> popups_;
    std::size_t logSeen_ = 0;
};

TEST_F(ExportTest, ATableGoesToAUtf8CsvWithBomThroughTheDialog) {
    Start();
    ASSERT_NO_FATAL_FAILURE(RightClickOn(0, "学生"));
    const std::string target = dir_.File("学生.csv");
    SendWithDialog(app::kCmdExportObject, [&](dialogs::ExportDialog& d) {
        EXPECT_EQ(d.Text(), "导出");
        EXPECT_EQ(d.Formats().CurrentText(), "CSV");
        EXPECT_EQ(d.Encodings().CurrentText(), "UTF-8（带 BOM，Excel 直接打开）");
        EXPECT_TRUE(d.Header().Checked());
        EXPECT_EQ(d.File().Text(), "");
        // A name that cannot be written to is said in the red label, and the dialog stays.
        SendMessageW(d.ExportButton().Hwnd(), BM_CLICK, 0, 0);
        EXPECT_EQ(d.ErrorLabel().Text(), "请输入要导出到的文件名！");
        d.File().SetText(dir_.File("无此文件夹\\x.csv"));
        SendMessageW(d.ExportButton().Hwnd(), BM_CLICK, 0, 0);
        EXPECT_EQ(d.ErrorLabel().Text(), "文件夹不存在：" + dir_.File("无此文件夹\\"));
        EXPECT_TRUE(IsWindow(d.Hwnd()));
        d.File().SetText(target);
        // A successful export closes the dialog, so this click is posted: drive returns first, and
        // the modal loop handles the click.
        PostMessageW(d.ExportButton().Hwnd(), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(NewLines(), std::vector<std::string>{"已导出 3 行到 " + target});
    // Row 2 is quoted because it contains a comma, with its quotes doubled. 90 becomes 90.0
    // because the column is real. The empty string is written as "" while null is written as
    // nothing. Blobs become hex. Row 3 is quoted because of its CR LF.
    EXPECT_EQ(ReadBytes(target),
              "\xEF\xBB\xBF"
              "id,姓名,score,note,data\r\n"
              "1,张三,0.5,,00FF\r\n"
              "2,\"a,b \"\"c\"\"\",90.0,\"\",\r\n"
              "3,\"李四\r\n二行\",-2.5,x,41\r\n");
    EXPECT_EQ(Leftovers(), std::vector<std::string>{"学生.csv"});
    EXPECT_TRUE(errors_.shown.empty());
}

TEST_F(ExportTest, EscStopsAnExportAndLeavesNoFileAndTheOldOneAsItWas) {
    MainWindow& w = Start();
    // Runs twice, once to a new file and once over a file holding "old".
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "over a file" : "a new file");
        const std::string target = dir_.File("endless.csv");
        if (existing) std::ofstream(std::filesystem::path(base::Widen(target))) << "old";
        int ticks = 0;
        // Esc is posted on the second progress tick, so it only takes effect if the window handles
        // messages while rows are written.
        w.onProgress = [&] {
            if (++ticks == 2)
                PostMessageW(w.Hwnd(), WM_KEYDOWN, VK_ESCAPE, KeyLParam(VK_ESCAPE, false, false));
        };
        ASSERT_NO_FATAL_FAILURE(RightClickOn(1, "endless"));
        SendWithDialog(app::kCmdExportObject, [&](dialogs::ExportDialog& d) {
            d.File().SetText(target);
            PostMessageW(d.ExportButton().Hwnd(), BM_CLICK, 0, 0);
        });
        w.onProgress = nullptr;
        EXPECT_GE(ticks, 2);  // the window answered while the rows were written
        EXPECT_EQ(NewLines(), std::vector<std::string>{"导出已停止，没有写入文件。"});
        EXPECT_FALSE(w.Running());
        // The stopped export leaves no new file, and an existing target keeps its old bytes.
        EXPECT_EQ(Leftovers(),
                  existing ? std::vector<std::string>{"endless.csv"} : std::vector<std::string>{});
        if (existing) EXPECT_EQ(ReadBytes(target), "old");
    }
}

TEST_F(ExportTest, GbkThatLacksACharacterAsksAndOffersUtf8WithBomInstead) {
    MainWindow& w = Start();
    // Clicking the table shows its rows; kCmdExportResult below exports those shown rows.
    Click(TreeHwnd(), Middle(Child(0, "emoji")));
    ASSERT_TRUE(PumpUntil([&] { return w.GetWorkspace().RowsOnShow().RowCount() == 2; }));
    NewLines();
    const std::string target = dir_.File("emoji.csv");
    // 否 goes back to the dialog as it was left; 是 writes UTF-8 with a byte order mark.
    errors_.answers = {IDNO, IDYES};
    // Counts dialog openings: the first question's answer 否 reopens the dialog, which is driven
    // again with its fields as left.
    int opened = 0;
    SendWithDialog(app::kCmdExportResult, [&](dialogs::ExportDialog& d) {
        if (++opened == 1) {
            d.File().SetText(target);
            // Index 2 selects GBK, as the check below confirms.
            d.Encodings().ChooseByUser(2);
        }
        EXPECT_EQ(d.File().Text(), target);
        EXPECT_EQ(d.Encodings().CurrentText(), "GBK");
        PostMessageW(d.ExportButton().Hwnd(), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(opened, 2);
    ASSERT_EQ(errors_.asked.size(), 2u);
    // Both emoji fail to encode, so the count is 2, while 张三 fits in GBK.
    EXPECT_TRUE(errors_.asked[0].text.starts_with("有 2 个字符无法用 GBK 表示，第一个是“😀”。"))
        << errors_.asked[0].text;
    // The question offers yes, no and cancel.
    EXPECT_EQ(errors_.asked[0].buttons & MB_TYPEMASK, static_cast<unsigned>(MB_YESNOCANCEL));
    EXPECT_EQ(NewLines(), std::vector<std::string>{"已导出 2 行到 " + target});
    // 是 rewrote the file as UTF-8 with a BOM, still with the header line.
    EXPECT_EQ(ReadBytes(target), "\xEF\xBB\xBF名\r\n张三\r\n😀 and 👍\r\n");
}

TEST_F(ExportTest, CopiesACreateStatementAndSelectedRowsAsInserts) {
    MainWindow& w = Start();
    ASSERT_NO_FATAL_FAILURE(RightClickOn(2, "学生_姓名"));
    SendMessageW(w.Hwnd(), WM_COMMAND, MAKEWPARAM(app::kCmdCopyCreate, 0), 0);
    // The index's statement is copied from the schema text, keeping its mixed case.
    EXPECT_EQ(ClipboardText(), "CREATE INDEX \"学生_姓名\" on \"学生\"(姓名);");

    // The table's rows on show, the second and third selected by a click and a Ctrl+click.
    Click(TreeHwnd(), Middle(Child(0, "学生")));
    ASSERT_TRUE(PumpUntil([&] { return w.GetWorkspace().RowsOnShow().RowCount() == 3; }));
    const HWND list = w.Results().DataList();
    // The centre of the row's label rectangle, packed as mouse coordinates.
    const auto rowPoint = [&](int row) {
        RECT rc{};
        EXPECT_TRUE(ListView_GetItemRect(list, row, &rc, LVIR_LABEL));
        return MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    };
    // The messages are posted in order: a plain click selects row 1, and the Ctrl click adds row
    // 2.
    PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, rowPoint(1));
    PostMessageW(list, WM_LBUTTONUP, 0, rowPoint(1));
    PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, rowPoint(2));
    PostMessageW(list, WM_LBUTTONUP, MK_CONTROL, rowPoint(2));
    Pump();
    ASSERT_EQ(w.Results().Selection().Count(), 2u);
    SendMessageW(w.Hwnd(), WM_COMMAND, MAKEWPARAM(app::kCmdCopyInsert, 0), 0);
    // Each selected row becomes one INSERT, ending in ";\r\n". Names are double-quoted and strings
    // single-quoted, with the CR LF kept raw. The empty string becomes '', null becomes NULL, and
    // the blob becomes X'41'.
    EXPECT_EQ(ClipboardText(),
              "INSERT INTO \"学生\"(\"id\",\"姓名\",\"score\",\"note\",\"data\") "
              "VALUES(2,'a,b \"c\"',90.0,'',NULL);\r\n"
              "INSERT INTO \"学生\"(\"id\",\"姓名\",\"score\",\"note\",\"data\") "
              "VALUES(3,'李四\r\n二行',-2.5,'x',X'41');\r\n");
    EXPECT_TRUE(errors_.shown.empty());
}

}  // namespace
