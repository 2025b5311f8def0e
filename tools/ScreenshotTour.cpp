// Renders the pictures of the README: the main window with a sample database open, a popup
// menu of the tree, the tool strip and its result sets, the history window and each dialog (the
// row editor too), captured from the screen into PNG files. Run under Wine on a
// virtual display by scripts/screenshots.sh; not part of the program.
#include <windows.h>
#include <commctrl.h>
#include <objidl.h>
// After objidl.h, which it needs.
#include <gdiplus.h>

#include <cstdio>
#include <optional>
#include <string>

#include "app/CommandIds.h"
#include "app/MainWindow.h"
#include "base/Text.h"
#include "data/Platform.h"
#include "data/SqliteLibrary.h"
#include "dialogs/ConnectDialog.h"
#include "dialogs/CreateIndexDialog.h"
#include "dialogs/CreateTableDialog.h"
#include "dialogs/CreateTriggerDialog.h"
#include "dialogs/HistoryDialog.h"
#include "dialogs/RowEditorDialog.h"
#include "dialogs/ExportDialog.h"
#include "dialogs/ImportCsvDialog.h"
#include "win/ErrorSink.h"
#include "win/Gdiplus.h"
#include "win/MessageLoop.h"

namespace {

// Builds the sample database in one Exec call. It gives each tree category at least one item:
// three tables, an index, a view and a trigger. The student rows mix blob values, nulls, a missing
// class and a name containing a doubled quote.
constexpr const char* kSampleSql = R"sql(
create table 日志(编号 integer primary key autoincrement, 内容 text, 时间 text default current_timestamp);
create table 学生(学号 integer primary key autoincrement, 姓名 text not null, 班级 text, 成绩 real, 照片 blob);
create table 课程(编号 integer primary key, 名称 text, 学分 integer);
insert into 学生(姓名, 班级, 成绩, 照片) values
    ('张伟', '一班', 92.5, x'89504E470D0A1A0A0000000D49484452'),
    ('王芳', '一班', 88, null),
    ('李娜', '二班', 95, null),
    ('刘洋', null, 79.5, null),
    ('陈静', '三班', 100, x'FFD8FFE0'),
    ('O''Brien', '二班', 67, null);
insert into 课程(名称, 学分) values ('数据库原理', 3), ('操作系统', 4), ('编译原理', 4);
create index 学生_班级 on 学生(班级);
create view 优秀学生 as select 姓名, 成绩 from 学生 where 成绩 >= 90;
create trigger 记录删除 after delete on 学生 begin insert into 日志(内容) values('删除 ' || old.姓名); end;
)sql";

// Answers nothing and shows nothing: the tour asks no questions.
struct PrintingSink : app::ErrorSink {
    // Only prints, so a message never blocks the tour waiting for a click.
    void Show(const std::string& title, const std::string& text) override {
        std::printf("message: %s: %s\n", title.c_str(), text.c_str());
    }
    // Returns IDNO to every question, so any step that asks for confirmation is declined and the
    // tour carries on.
    int Ask(const std::string&, const std::string& text, unsigned) override {
        std::printf("question: %s\n", text.c_str());
        return IDNO;
    }
};

// Set once in wmain from the command line before any Capture call, which builds every file name
// from it.
std::wstring g_outDir;
// Optional and empty by default; it is appended after the shot's name, so one output folder can
// hold several runs of the tour.
std::wstring g_suffix;

// Runs messages for the given time so that windows finish painting.
void Settle(DWORD ms, HWND main = nullptr, HACCEL accel = nullptr) {
    // Deadline in tick counts; the loop below drains the queue first, so pending messages are
    // handled even when ms is 0.
    const DWORD end = GetTickCount() + ms;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) win::ProcessMessage(msg, main, accel);
        const DWORD now = GetTickCount();
        if (now >= end) return;
        // Sleeps no longer than the time left and wakes early when input arrives, so painting
        // messages are handled as soon as they are posted.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
    }
}

// Finds the CLSID of the PNG encoder. It asks GDI+ for the byte size of the encoder list, fills a
// buffer of that size and compares each entry's MIME type.
bool PngEncoder(CLSID* clsid) {
    UINT count = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    // With no encoders installed there is nothing to search, so Capture reports the file as not
    // saved.
    if (size == 0) return false;
    // Held in a std::string only as raw storage for the encoder records, which GDI+ writes into
    // it.
    std::string buffer(size, '\0');
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, size, codecs);
    for (UINT i = 0; i < count; ++i) {
        if (std::wstring(codecs[i].MimeType) == L"image/png") {
            *clsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

// Copies a rectangle of the screen into <outDir>\<name><suffix>.png.
void Capture(RECT rc, const wchar_t* name) {
    // Width and height from the screen rectangle; for example, left 100 and right 740 give a width
    // of 640.
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(mem, bitmap);
    // CAPTUREBLT also copies windows layered over the area, such as a popup menu, not only the
    // windows below.
    BitBlt(mem, 0, 0, w, h, screen, rc.left, rc.top, SRCCOPY | CAPTUREBLT);
    // The bitmap is taken back out of the memory DC before GDI+ wraps it, since GDI+ must not read
    // a bitmap that is still selected into a DC.
    SelectObject(mem, old);
    {
        // Scoped in its own block, so the GDI+ Bitmap is destroyed before DeleteObject frees the
        // HBITMAP it was made from.
        Gdiplus::Bitmap image(bitmap, nullptr);
        CLSID png;
        // For example, an output folder C:\out, the name popup and the suffix -dark give
        // C:\out\popup-dark.png.
        const std::wstring file = g_outDir + L"\\" + name + g_suffix + L".png";
        if (PngEncoder(&png) && image.Save(file.c_str(), &png, nullptr) == Gdiplus::Ok) {
            std::printf("saved %s\n", base::Narrow(file).c_str());
        } else {
            std::printf("could not save %s\n", base::Narrow(file).c_str());
        }
    }
    DeleteObject(bitmap);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
}

void CaptureWindow(HWND hwnd, const wchar_t* name) {
    RECT rc;
    // The window rectangle includes the frame and title bar, so the whole window is captured from
    // the screen, together with anything lying over it.
    GetWindowRect(hwnd, &rc);
    Capture(rc, name);
}

// Scans only the direct children of parent and returns the first one whose text equals the given
// text, or null when none matches. Names longer than the buffer come back cut short and so never
// match.
HTREEITEM FindChild(HWND tree, HTREEITEM parent, const std::wstring& text) {
    for (auto item = reinterpret_cast<HTREEITEM>(
             SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(parent)));
         item; item = reinterpret_cast<HTREEITEM>(SendMessageW(
                   tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
        wchar_t buffer[256] = {};
        TVITEMW tv{};
        tv.mask = TVIF_TEXT;
        tv.hItem = item;
        tv.pszText = buffer;
        tv.cchTextMax = static_cast<int>(std::size(buffer));
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
        if (text == buffer) return item;
    }
    return nullptr;
}

// Kept in a global because the timer callback gets no context pointer to reach the main window
// through.
HWND g_main = nullptr;

// Runs inside the popup menu's own loop: captures the window with the menu, then closes it.
void CALLBACK CaptureMenu(HWND, UINT, UINT_PTR id, DWORD) {
    // Killed first so the callback runs once; with a null window the id is the one SetTimer
    // returned.
    KillTimer(nullptr, id);
    // Looks the menu up by its window class; if it is not found, only the main window is captured.
    HWND menu = FindWindowW(L"#32768", nullptr);
    RECT rc;
    GetWindowRect(g_main, &rc);
    if (menu) {
        RECT m;
        GetWindowRect(menu, &m);
        // The union widens the shot so that a menu reaching past the main window's edge is
        // captured whole.
        UnionRect(&rc, &rc, &m);
    }
    Capture(rc, L"popup");
    // Closes the menu, which ends its tracking loop, so the right click's handling returns and
    // Settle in wmain goes on.
    EndMenu();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // The output folder is required; a missing argument exits with 2 and writes no pictures.
    if (argc < 2) {
        std::printf("usage: screenshot_tour <output folder> [suffix]\n");
        return 2;
    }
    g_outDir = argv[1];
    g_suffix = argc > 2 ? argv[2] : L"";

    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    // The common control classes are registered before the main window creates its tree, list and
    // tab controls.
    controls.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_TAB_CLASSES |
                     ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES;
    InitCommonControlsEx(&controls);
    // Lives until wmain returns, so every Capture call runs between the start and the shutdown of
    // GDI+.
    const win::GdiplusUse gdiplus;  // one start for the tour, shared with the shadow

    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(static_cast<DWORD>(std::size(temp)), temp);
    // The settings folder is made per process id in the temp folder; for example, process 52 gives
    // dorvel-tour-52.
    const std::string settings =
        base::Narrow(temp) + "dorvel-tour-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryW(base::Widen(settings).c_str(), nullptr);
    const std::string database = settings + "\\示例.db";
    // Wine gives process ids again: a folder of an earlier tour may still be there.
    DeleteFileW(base::Widen(database).c_str());
    // The settings database is removed too, so an earlier run with the same folder does not carry
    // over.
    DeleteFileW(base::Widen(settings + "\\Dorvel.db").c_str());
    {
        // Scoped so the library closes the sample database before the main window opens the same
        // file.
        data::SqliteLibrary lib(data::ProgramDirectory());
        // A nonzero result from Open or Exec counts as failure; the library's message is printed
        // and the tour exits with 1.
        if (lib.Open(database) != 0 || lib.Exec(kSampleSql) != 0) {
            std::printf("sample database: %s\n", lib.ErrorMessage().c_str());
            return 1;
        }
        lib.Close();
    }

    PrintingSink sink;
    app::MainWindow window(sink, app::ProgramPaths{data::ProgramDirectory(), settings});
    window.SetStartupFile(database);
    // With no main window there is nothing to capture, so the tour ends with 1.
    if (!window.Create(SW_SHOW)) return 1;
    g_main = window.Hwnd();
    HACCEL accel = window.Accelerators();
    SetForegroundWindow(g_main);
    // Passing the main window and its accelerators makes Settle handle messages as the program's
    // own loop would.
    Settle(500, g_main, accel);

    // Every category open, the students' rows on show, a short log.
    HWND tree = window.Tree().Hwnd();
    // Walks only the root items, the categories, and expands each one so its objects show in the
    // captures.
    for (auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
         item; item = reinterpret_cast<HTREEITEM>(SendMessageW(
                   tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
        SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
    }
    // The second statement is incomplete SQL, so this run holds a failing statement next to the
    // update.
    window.SqlBox().SetText(
        "update 学生 set 成绩 = 成绩 + 1 where 班级 = '二班';\r\n"
        "select * from 学生 where 成绩 > ;\r\n");
    // Posted rather than sent; the command runs inside the Settle that follows.
    PostMessageW(g_main, WM_COMMAND, app::kCmdExecute, 0);
    Settle(800, g_main, accel);
    window.SqlBox().SetText("select 学号, 姓名, 班级, 成绩, 照片 from 学生 order by 学号;");
    PostMessageW(g_main, WM_COMMAND, app::kCmdExecute, 0);
    Settle(800, g_main, accel);
    CaptureWindow(g_main, L"main-data");
    // Switches the results area to page 0, which is captured as main-log.
    window.Results().ShowPage(0);
    Settle(400, g_main, accel);
    CaptureWindow(g_main, L"main-log");

    // The workbench: a run of three queries inside a writing transaction, the tool strip, the
    // choice of its result sets opened, and the history window.
    window.SqlBox().SetText(
        "update 学生 set 成绩 = 成绩 where 班级 = '一班';\r\n"
        "select 姓名, 成绩 from 学生 where 成绩 >= 90;\r\n"
        "select 班级, count(*) as 人数 from 学生 group by 班级;\r\n"
        "select 名称, 学分 from 课程;\r\n");
    PostMessageW(g_main, WM_COMMAND, app::kCmdExecute, 0);
    Settle(800, g_main, accel);
    {
        RECT strip{};
        GetWindowRect(window.Bench().StopButton(), &strip);
        RECT band{};
        GetWindowRect(window.Bench().ResultSets().Hwnd(), &band);
        RECT sql{};
        GetWindowRect(window.SqlBox().Hwnd(), &sql);
        RECT tabs{};
        GetWindowRect(window.Results().Tabs(), &tabs);
        // The strip lies between the SQL box and the result tabs. The shot spans from 10 pixels
        // left of the SQL box to 10 pixels right of the stop button, and from the box's bottom
        // edge to 4 pixels into the tabs.
        Capture({sql.left - 10, sql.bottom, strip.right + 10, tabs.top + 4}, L"tool-strip");
    }
    // Opens the list of result sets so the capture shows the choice between the run's results.
    SendMessageW(window.Bench().ResultSets().Hwnd(), CB_SHOWDROPDOWN, TRUE, 0);
    Settle(400, g_main, accel);
    CaptureWindow(g_main, L"result-sets");
    SendMessageW(window.Bench().ResultSets().Hwnd(), CB_SHOWDROPDOWN, FALSE, 0);
    // The rollback undoes the run's update before the history window is shown.
    PostMessageW(g_main, WM_COMMAND, app::kCmdRollback, 0);
    Settle(400, g_main, accel);
    // The callback runs while the dialog is open. It fills the search, lets the dialog paint,
    // captures it, then ends it with IDCANCEL so control comes back to the Settle in wmain.
    window.Bench().onDialogOpened = [&](dialogs::DialogWindow& dialog) {
        if (auto* history = dynamic_cast<dialogs::HistoryDialog*>(&dialog))
            history->SearchBox().SetText("学生");
        Settle(500);
        CaptureWindow(dialog.Hwnd(), L"history");
        dialog.End(IDCANCEL);
    };
    PostMessageW(g_main, WM_COMMAND, app::kCmdHistory, 0);
    Settle(1200, g_main, accel);
    // Cleared so that dialogs opened later are not captured under the name history.
    window.Bench().onDialogOpened = nullptr;

    // 导入 CSV on the category 表, with a GBK file as Excel saves it chosen and previewed.
    {
        const std::string csv = settings + "\\成绩.csv";
        // Binary mode writes the bytes unchanged, with no line-ending translation.
        std::FILE* file = _wfopen(base::Widen(csv).c_str(), L"wb");
        if (file) {
            // 学号,姓名,成绩 and three rows, in GBK.
            std::fputs("\xD1\xA7\xBA\xC5,\xD0\xD5\xC3\xFB,\xB3\xC9\xBC\xA8\r\n"
                       "1001,\xD5\xC5\xC8\xFD,92.5\r\n1002,\xC0\xEE\xCB\xC4,88\r\n"
                       "1003,\xCD\xF5\xCE\xE5,\r\n",
                       file);
            std::fclose(file);
        }
        // Replaces the file chooser, so choosing a file returns the CSV path written above instead
        // of opening a picker.
        window.DataInput().chooseFile = [&](HWND, app::DataIn::FileKind) {
            return std::optional<std::string>(csv);
        };
        window.DataInput().onDialogOpened = [&](dialogs::DialogWindow& dialog) {
            if (auto* csvDialog = dynamic_cast<dialogs::ImportCsvDialog*>(&dialog))
                csvDialog->BrowseButton().ClickByUser();
            Settle(500);
            CaptureWindow(dialog.Hwnd(), L"import-csv");
            dialog.End(IDCANCEL);
        };
        // Selects the first root item, the category the import command acts on.
        TreeView_SelectItem(tree, reinterpret_cast<HTREEITEM>(
                                      SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)));
        PostMessageW(g_main, WM_COMMAND, app::kCmdImportCsv, 0);
        Settle(1200, g_main, accel);
        window.DataInput().onDialogOpened = nullptr;
    }

    // The popup menu of a table node, opened by a real right click.
    const HTREEITEM tables = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));

    // 导出… on the table 学生, with a file typed in.
    if (HTREEITEM student = FindChild(tree, tables, L"学生")) {
        // The file box is given a path in the settings folder; the dialog is cancelled, so nothing
        // is exported.
        window.onDialogOpened = [&](dialogs::DialogWindow& dialog) {
            if (auto* exportDialog = dynamic_cast<dialogs::ExportDialog*>(&dialog))
                exportDialog->File().SetText(settings + "\\学生.csv");
            Settle(500);
            CaptureWindow(dialog.Hwnd(), L"export");
            dialog.End(IDCANCEL);
        };
        TreeView_SelectItem(tree, student);
        Settle(600, g_main, accel);  // the table's rows are read after the click
        PostMessageW(g_main, WM_COMMAND, app::kCmdExportObject, 0);
        Settle(1200, g_main, accel);
        window.onDialogOpened = nullptr;
    }
    // Looked up again by name, and skipped, like the export, if the table is not found.
    if (HTREEITEM student = FindChild(tree, tables, L"学生")) {
        RECT rc{};
        TreeView_GetItemRect(tree, student, &rc, TRUE);
        // The middle of the item's text rectangle, in tree client coordinates for the message's
        // lParam; it is then converted to screen coordinates for the pointer.
        POINT pointer{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        const LPARAM at = MAKELPARAM(pointer.x, pointer.y);
        ClientToScreen(tree, &pointer);
        SetCursorPos(pointer.x, pointer.y);  // the menu opens at the pointer
        // A thread timer with no window, so it still fires inside the menu's modal loop, 700 ms
        // after the click, and CaptureMenu captures and closes the menu.
        SetTimer(nullptr, 0, 700, CaptureMenu);
        // Posted button messages stand in for a real right click at the item's centre.
        PostMessageW(tree, WM_RBUTTONDOWN, MK_RBUTTON, at);
        PostMessageW(tree, WM_RBUTTONUP, 0, at);
        Settle(1500, g_main, accel);
    }

    // Each dialog as it opens, with a little typed into it.
    const wchar_t* shotName = L"";
    // One handler for the rest of the dialogs; shotName is set before each command is posted, so
    // each capture gets its own file name.
    window.onDialogOpened = [&](dialogs::DialogWindow& dialog) {
        if (auto* connect = dynamic_cast<dialogs::ConnectDialog*>(&dialog)) {
            connect->NameBox().SetText("示例.db");
        } else if (auto* table = dynamic_cast<dialogs::CreateTableDialog*>(&dialog)) {
            table->TableName().SetText("成绩单");
            const auto setType = [&](const char* type) {
                table->TypeBox().SetText(type);
                // Setting the text does not raise CBN_EDITCHANGE, so the notice is sent to the
                // dialog as the combo box would send it.
                SendMessageW(dialog.Hwnd(), WM_COMMAND,
                             MAKEWPARAM(GetDlgCtrlID(table->TypeBox().Hwnd()), CBN_EDITCHANGE),
                             reinterpret_cast<LPARAM>(table->TypeBox().Hwnd()));
            };
            // Each call fills in one field and saves it to the list; the fourth field is left
            // filled but unsaved, so the form shows values in the capture.
            const auto addField = [&](const char* name, const char* type, const char* length,
                                      bool key, bool notNull, bool autoInc) {
                table->FieldName().SetText(name);
                setType(type);
                table->LengthBox().SetText(length);
                table->PrimaryKey().SetChecked(key);
                table->NotNull().SetChecked(notNull);
                if (autoInc) table->AutoIncrement().ClickByUser();
                table->SaveButton().ClickByUser();
            };
            addField("编号", "INTEGER", "", true, false, true);
            addField("学号", "INTEGER", "", false, true, false);
            addField("课程", "VARCHAR", "20", false, true, false);
            table->FieldName().SetText("分数");
            setType("DOUBLE");
            table->LengthBox().SetText("");
            table->DefaultBox().SetText("0");
        } else if (auto* index = dynamic_cast<dialogs::CreateIndexDialog*>(&dialog)) {
            for (int i = 0; i < index->Tables().Count(); ++i) {
                // Chooses the item whose text is 学生 as a user would, so the dialog reacts to the
                // choice.
                if (index->Tables().ItemText(i) == "学生") index->Tables().ChooseByUser(i);
            }
            index->Name().SetText("学生_姓名");
        } else if (auto* trigger = dynamic_cast<dialogs::CreateTriggerDialog*>(&dialog)) {
            trigger->Name().SetText("成绩变更");
            for (int i = 0; i < trigger->Tables().Count(); ++i) {
                if (trigger->Tables().ItemText(i) == "学生") trigger->Tables().ChooseByUser(i);
            }
            // Chooses the event list's second entry.
            trigger->Event().SetCurrent(1);
            trigger->Column().SetText("成绩");
            trigger->Body().SetText("insert into 日志(内容) values('成绩变更：' || new.姓名);");
        } else if (auto* editor = dynamic_cast<dialogs::RowEditorDialog*>(&dialog)) {
            // The edit refused by a NOT NULL constraint; a new row shows its hints.
            if (editor->FieldAt(0).box.Text() != "") {
                editor->FieldAt(2).box.SelectAll();
                editor->FieldAt(2).box.ReplaceSel("四班");
                // Ticks the second field's null box and saves, so the save meets that field's NOT
                // NULL constraint.
                SendMessageW(editor->FieldAt(1).null.Hwnd(), BM_CLICK, 0, 0);
                SendMessageW(editor->SaveButton().Hwnd(), BM_CLICK, 0, 0);
            } else {
                editor->FieldAt(1).box.ReplaceSel("赵敏");
            }
        }
        Settle(500);
        CaptureWindow(dialog.Hwnd(), shotName);
        dialog.End(IDCANCEL);
    };
    // The order of the table is the order in which the dialogs are opened and captured.
    const struct {
        app::Command command;
        const wchar_t* name;
    } dialogs[] = {{app::kCmdConnect, L"connect"},
                   {app::kCmdCreateTable, L"create-table"},
                   {app::kCmdCreateIndex, L"create-index"},
                   {app::kCmdCreateTrigger, L"create-trigger"},
                   {app::kCmdEditRow, L"row-editor"},
                   {app::kCmdInsertRow, L"row-insert"}};
    // The row editor works on the rows on show: the students', the first row current.
    window.SqlBox().SetText("select * from 学生 order by 学号;");
    PostMessageW(g_main, WM_COMMAND, app::kCmdExecute, 0);
    Settle(800, g_main, accel);
    // Selects all rows so that the row commands have rows to act on.
    window.Results().SelectAll();
    for (const auto& d : dialogs) {
        shotName = d.name;
        PostMessageW(g_main, WM_COMMAND, d.command, 0);
        // Each dialog gets 1200 ms to open, be filled in, be captured and be cancelled before the
        // next command is posted.
        Settle(1200, g_main, accel);
    }

    window.onDialogOpened = nullptr;
    // Destroys the main window, then lets its last messages run before exiting with 0.
    DestroyWindow(g_main);
    Settle(200);
    return 0;
}
