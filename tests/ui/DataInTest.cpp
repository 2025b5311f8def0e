// Data into the database through the real main window: a CSV imported through 导入 CSV, and
// 执行 SQL 文件… on a large file with the window answering and Esc stopping it.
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
#include "TreeItems.h"
#include "UiTest.h"
#include "app/MainWindow.h"
#include "base/Text.h"
#include "dialogs/ImportCsvDialog.h"

namespace {

using app::DataIn;
using app::MainWindow;

// CountTimer, a thread timer, raises this while the SQL file runs. A non-zero count shows that the
// run still dispatched WM_TIMER messages.
int timerCalls = 0;
void CALLBACK CountTimer(HWND, UINT, UINT_PTR, DWORD) {
    ++timerCalls;
}

// Each test builds a real main window and replaces its file chooser and dialog hook, so that it
// can drive the data-input commands without the user.
class DataInTest : public UiTest {
protected:
    // The window is destroyed before the base fixture tears down.
    void TearDown() override {
        window_.reset();
        UiTest::TearDown();
    }

    MainWindow& Start(const std::string& database) {
        window_ = std::make_unique<MainWindow>(
            errors_, app::ProgramPaths{data::ProgramDirectory(), dir_.Str()});
        // Records each kind of file asked for and hands out chosen_ once. std::exchange empties
        // it, so a test that runs a second command must set chosen_ again.
        window_->DataInput().chooseFile = [this](HWND, DataIn::FileKind kind) {
            chosenKinds_.push_back(kind);
            return std::exchange(chosen_, {});
        };
        // By default any dialog fails the test and is closed by a posted WM_CLOSE, so its modal
        // loop cannot block the run. Tests that expect a dialog install their own hook.
        window_->DataInput().onDialogOpened = [](dialogs::DialogWindow& d) {
            ADD_FAILURE() << "unexpected dialog " << d.Text();
            PostMessageW(d.Hwnd(), WM_CLOSE, 0, 0);
        };
        window_->SetStartupFile(database);
        EXPECT_TRUE(window_->Create(SW_SHOWNORMAL));
        UseMainWindow(window_->Hwnd(), window_->Accelerators());
        // Lets the posted start-up open run. NewLines then marks the existing log as seen, so
        // later checks see only this test's lines.
        Pump();
        EXPECT_EQ(window_->GetWorkspace().Path(), database);
        NewLines();
        return *window_;
    }

    std::string WriteFile(const std::string& name, const std::string& bytes) {
        const std::string path = dir_.File(name);
        // Binary mode writes the bytes exactly, with no CRLF translation. The widened path lets
        // non-ASCII names such as 学生.csv open on Windows.
        std::ofstream(std::filesystem::path(base::Widen(path)), std::ios::binary) << bytes;
        return path;
    }
    void Send(model::Command command) {
        SendMessageW(window_->Hwnd(), WM_COMMAND, MAKEWPARAM(command, 0), 0);
        Pump();
    }
    // What the main window's own connection sees, open transaction included.
    std::vector<std::string> Seen(const std::string& sql) {
        return SeenBy(window_->GetWorkspace(), sql);
    }
    // Returns the log lines added since the previous call.
    std::vector<std::string> NewLines() {
        return LinesAddedSince(window_->Results().LogText(), logSeen_);
    }
    HWND Tree() const { return window_->Tree().Hwnd(); }

    TempDir dir_;
    std::unique_ptr<MainWindow> window_;
    std::optional<std::string> chosen_;
    std::vector<DataIn::FileKind> chosenKinds_;
    std::size_t logSeen_ = 0;
};

TEST_F(DataInTest, AGbkCsvImportsIntoANewTableThroughTheDialog) {
    // "姓名,城市\r\n张三,北京\r\n李四,\"上海,浦东\"\r\n" in GBK, as Excel saves it.
    const std::string csv =
        "\xD0\xD5\xC3\xFB,\xB3\xC7\xCA\xD0\r\n\xD5\xC5\xC8\xFD,\xB1\xB1\xBE\xA9\r\n"
        "\xC0\xEE\xCB\xC4,\"\xC9\xCF\xBA\xA3,\xC6\xD6\xB6\xAB\"\r\n";
    const std::string file = WriteFile("学生.csv", csv);
    MainWindow& w = Start(MakeDatabaseIn(dir_, "in.db", "create table other(x)"));
    // With the category selected and no table current, the import goes to a new table. The table
    // box then shows the file's stem and stays editable.
    TreeView_SelectItem(Tree(), TreeRootItem(Tree(), 0));  // the category 表

    std::vector<std::string> preview;
    std::string tableShown;
    bool tableReadOnly = true;
    // This hook runs inside the dialog's modal loop. The preview is read after Browse fills it,
    // and the import is posted so the dialog's own loop handles it after the hook returns.
    w.DataInput().onDialogOpened = [&](dialogs::DialogWindow& d) {
        auto& dialog = static_cast<dialogs::ImportCsvDialog&>(d);
        EXPECT_EQ(dialog.Text(), "导入 CSV");
        EXPECT_EQ(dialog.Encodings().CurrentText(), "自动检测");
        EXPECT_TRUE(dialog.Header().Checked());
        chosen_ = file;
        dialog.BrowseButton().ClickByUser();
        tableShown = dialog.TableBox().Text();
        tableReadOnly = dialog.TableBox().ReadOnly();
        win::ListView& list = dialog.Preview();
        for (int c = 0; c < list.ColumnCount(); ++c) preview.push_back(list.ColumnCaption(c));
        for (int r = 0; r < list.ItemCount(); ++r)
            for (int c = 0; c < list.ColumnCount(); ++c) preview.push_back(list.ItemText(r, c));
        // Sent as a real click would be, with BN_CLICKED and the button's window handle.
        PostMessageW(d.Hwnd(), WM_COMMAND, MAKEWPARAM(dialog.ImportButton().Id(), BN_CLICKED),
                     reinterpret_cast<LPARAM>(dialog.ImportButton().Hwnd()));
    };
    Send(model::kCmdImportCsv);

    EXPECT_EQ(chosenKinds_, std::vector<DataIn::FileKind>{DataIn::FileKind::kCsv});
    EXPECT_EQ(tableShown, "学生");
    EXPECT_FALSE(tableReadOnly);
    EXPECT_EQ(preview,
              (std::vector<std::string>{"姓名", "城市", "张三", "北京", "李四", "上海,浦东"}));
    // Only two rows arrive because the header line became the column names.
    EXPECT_EQ(NewLines(), std::vector<std::string>{"已导入 2 行到表 学生"});
    EXPECT_EQ(Seen("select 姓名 || '/' || 城市 from 学生 order by rowid"),
              (std::vector<std::string>{"张三/北京", "李四/上海,浦东"}));
    EXPECT_EQ(window_->Tree().CurrentObject(model::ObjectKind::kTable)->name, "学生");
    EXPECT_TRUE(errors_.shown.empty());
}

TEST_F(DataInTest, AnAppendThatMeetsABadRowTellsItsLineAndLeavesTheTableAsItWas) {
    const std::string file = WriteFile("rows.csv", "a;b\n3;三\n4\n5;五\n");
    MainWindow& w = Start(MakeDatabaseIn(dir_, "in.db", "create table 成绩(a, b)"));
    ASSERT_TRUE(w.Tree().SelectObject(model::ObjectKind::kTable, "成绩"));
    // The insert returns no rows but stays in the open transaction. The failed import undoes only
    // its own rows, so this row and the pending write remain.
    ASSERT_EQ(Seen("insert into 成绩 values(1, '一')"), std::vector<std::string>{});
    NewLines();

    std::string tableShown;
    bool tableReadOnly = false;
    w.DataInput().onDialogOpened = [&](dialogs::DialogWindow& d) {
        auto& dialog = static_cast<dialogs::ImportCsvDialog&>(d);
        tableShown = dialog.TableBox().Text();
        tableReadOnly = dialog.TableBox().ReadOnly();
        dialog.FileBox().SetText(file);  // typed: the separator is found by itself
        // IDOK runs the dialog's default action.
        PostMessageW(d.Hwnd(), WM_COMMAND, IDOK, 0);
    };
    Send(model::kCmdImportCsv);

    EXPECT_EQ(tableShown, "成绩");
    EXPECT_TRUE(tableReadOnly);
    EXPECT_EQ(NewLines(), std::vector<std::string>{
                              "导入失败，已撤销本次导入：第 3 行：有 1 个字段，应为 2 个"});
    EXPECT_EQ(Seen("select a || b from 成绩"), std::vector<std::string>{"1一"});
    EXPECT_TRUE(w.GetWorkspace().HasPendingWrites());  // the earlier change waits for 提交
}

TEST_F(DataInTest, ALargeSqlFileRunsWithTheWindowAnsweringAndEscStopsIt) {
    // One create and 99999 inserts make 100000 statements, which is why the log says 100000 and
    // the count says 99999.
    constexpr int kStatements = 100000;
    std::string sql = "create table t(n integer, s text);\n";
    for (int i = 1; i < kStatements; ++i)
        sql += "insert into t values(" + std::to_string(i) + ", '第 " + std::to_string(i) +
               " 行; 文本');\n";
    const std::string file = WriteFile("big.sql", sql);
    MainWindow& w = Start(MakeDatabaseIn(dir_, "run.db", ""));

    // To the end: ticks come, the tool strip tells the progress, a timer's messages are handled.
    int ticks = 0;
    std::string stripWhileRunning;
    timerCalls = 0;
    // A 1 ms thread timer whose calls prove the window kept pumping messages during the run.
    const UINT_PTR timer = SetTimer(nullptr, 0, 1, &CountTimer);
    w.onProgress = [&] {
        // The stats label is read on the third tick, while the run is still going.
        if (++ticks == 3) stripWhileRunning = w.Bench().StatsLabel().Text();
    };
    chosen_ = file;
    Send(model::kCmdRunSqlFile);
    KillTimer(nullptr, timer);
    EXPECT_EQ(chosenKinds_, std::vector<DataIn::FileKind>{DataIn::FileKind::kSql});
    const std::vector<std::string> lines = NewLines();
    ASSERT_EQ(lines.size(), 1u) << lines[0];
    EXPECT_EQ(lines[0].rfind("已执行 100000 条语句，耗时 ", 0), 0u) << lines[0];
    EXPECT_GE(ticks, 3);
    EXPECT_GE(timerCalls, 1);
    EXPECT_NE(stripWhileRunning.find("已执行 "), std::string::npos) << stripWhileRunning;
    EXPECT_NE(stripWhileRunning.find(" MB"), std::string::npos) << stripWhileRunning;
    EXPECT_EQ(Seen("select count(*) from t"), std::vector<std::string>{"99999"});
    EXPECT_EQ(TreeChildTexts(Tree(), TreeRootItem(Tree(), 0)), std::vector<std::string>{"t"});
    EXPECT_TRUE(w.GetWorkspace().HasPendingWrites());  // the transaction mode waits for 提交

    // Stopped by Esc part-way: the statements run before stay, the log says where it stopped.
    ASSERT_EQ(Seen("drop table t; commit"), std::vector<std::string>{});
    ticks = 0;
    w.onProgress = [&] {
        // Esc goes to the main window on the second tick, and the run is interrupted there.
        if (++ticks == 2)
            PostMessageW(w.Hwnd(), WM_KEYDOWN, VK_ESCAPE, KeyLParam(VK_ESCAPE, false, false));
    };
    chosen_ = file;
    Send(model::kCmdRunSqlFile);
    const std::vector<std::string> stopped = NewLines();
    // The first line gives the stopping line and SQLite's interrupt code 9, and the second is the
    // summary.
    ASSERT_EQ(stopped.size(), 2u);
    EXPECT_NE(stopped[0].find(" 行：Code:9. Message:interrupted. Row:0"), std::string::npos)
        << stopped[0];
    const std::string ran = Seen("select count(*) from t").at(0);
    EXPECT_LT(std::stoi(ran), kStatements - 1);
    // The summary counts the create too, so it is the rows inserted plus one: 5000 rows would read
    // 已执行 5001 条语句.
    EXPECT_EQ(stopped[1].rfind("已执行 " + std::to_string(std::stoi(ran) + 1) + " 条语句，", 0), 0u)
        << stopped[1];
    // Exactly two ticks show that no progress was reported after the stop.
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(w.Running());
}

}  // namespace
