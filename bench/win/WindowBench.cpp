// Times F8 in the real main window against the least any reader of the same rows must do, with
// the same sqlite3.dll in the same run: sqlite3_step and sqlite3_column_text over every cell.
// Then times listing a large schema in the tree, and reads a large result past a small memory
// budget to its end and reports the process's peak working set. Prints one table per run. Runs
// under Wine or on Windows:
//
//   window_bench [rows] [spill-rows spill-budget-mb] [tables]
//   (default: 1000000 rows; 20000000 rows past a 512 MB budget; 5 columns; 10000 tables, each
//   with an index; 0 skips a part)
#include <windows.h>
#include <psapi.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/MainWindow.h"
#include "base/Text.h"
#include "data/Platform.h"
#include "data/SqliteLibrary.h"
#include "model/Commands.h"
#include "win/ErrorSink.h"

namespace {

struct QuietErrors final : app::ErrorSink {
    void Show(const std::string& title, const std::string& text) override {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    }
    int Ask(const std::string&, const std::string&, unsigned) override { return IDNO; }
};

double Seconds() {
    LARGE_INTEGER now{}, frequency{};
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

std::string Folder() {
    wchar_t temp[MAX_PATH]{};
    GetTempPathW(MAX_PATH, temp);
    const std::string folder = base::Narrow(temp) + "dorvel-window-bench";
    CreateDirectoryW(base::Widen(folder).c_str(), nullptr);
    return folder;
}

// The benchmark's table of the native result benchmark: an integer, a real, a short and a longer
// text, NULLs and blobs.
bool MakeTable(const std::string& path, long rows) {
    data::SqliteLibrary db(data::ProgramDirectory());
    if (db.Open(path, true) != SQLITE_OK) return false;
    std::string error;
    const int rc = db.Exec(
        "create table if not exists big(i integer, r real, s text, l text, b); "
        "insert into big select i, i * 0.37 + 0.001, 'n' || (i % 1000), "
        "'row ' || i || ' of the longer text column, ' || hex(randomblob(6)), "
        "case when i % 2 = 0 then NULL else randomblob(4 + i % 13) end from "
        "(with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
            std::to_string(rows) + ") select i from n) where not exists (select 1 from big)",
        &error);
    if (rc != SQLITE_OK) std::fprintf(stderr, "%s\n", error.c_str());
    return rc == SQLITE_OK;
}

// A schema of `tables` tables with an index each, and no rows.
bool MakeSchema(const std::string& path, long tables) {
    data::SqliteLibrary db(data::ProgramDirectory());
    if (db.Open(path, true) != SQLITE_OK) return false;
    std::string sql = "begin;";
    for (long i = 0; i < tables; ++i) {
        const std::string n = std::to_string(i);
        sql += "create table if not exists t" + n + "(a integer, b text);";
        sql += "create index if not exists t" + n + "_a on t" + n + "(a);";
    }
    sql += "commit;";
    std::string error;
    const int rc = db.Exec(sql, &error);
    if (rc != SQLITE_OK) std::fprintf(stderr, "%s\n", error.c_str());
    return rc == SQLITE_OK;
}

// Straight on the library's entry points, with its default open flags.
double BareLoop(const std::string& path, long* rows) {
    const HMODULE sqlite =
        LoadLibraryW(base::Widen(data::ProgramDirectory() + "\\sqlite3.dll").c_str());
    const auto open = reinterpret_cast<decltype(&sqlite3_open_v2)>(
        reinterpret_cast<void*>(GetProcAddress(sqlite, "sqlite3_open_v2")));
    const auto prepare = reinterpret_cast<decltype(&sqlite3_prepare_v2)>(
        reinterpret_cast<void*>(GetProcAddress(sqlite, "sqlite3_prepare_v2")));
    const auto step = reinterpret_cast<decltype(&sqlite3_step)>(
        reinterpret_cast<void*>(GetProcAddress(sqlite, "sqlite3_step")));
    const auto count = reinterpret_cast<decltype(&sqlite3_column_count)>(
        reinterpret_cast<void*>(GetProcAddress(sqlite, "sqlite3_column_count")));
    const auto text = reinterpret_cast<decltype(&sqlite3_column_text)>(
        reinterpret_cast<void*>(GetProcAddress(sqlite, "sqlite3_column_text")));
    const auto bytes = reinterpret_cast<decltype(&sqlite3_column_bytes)>(
        reinterpret_cast<void*>(GetProcAddress(sqlite, "sqlite3_column_bytes")));
    const auto finalize = reinterpret_cast<decltype(&sqlite3_finalize)>(
        reinterpret_cast<void*>(GetProcAddress(sqlite, "sqlite3_finalize")));
    const auto close = reinterpret_cast<decltype(&sqlite3_close)>(
        reinterpret_cast<void*>(GetProcAddress(sqlite, "sqlite3_close")));
    sqlite3* db = nullptr;
    open(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    const double start = Seconds();
    sqlite3_stmt* stmt = nullptr;
    prepare(db, "select * from big", -1, &stmt, nullptr);
    const int columns = count(stmt);
    long n = 0;
    std::size_t total = 0;
    while (step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            if (text(stmt, c)) total += static_cast<std::size_t>(bytes(stmt, c));
        }
        ++n;
    }
    finalize(stmt);
    const double took = Seconds() - start;
    close(db);
    FreeLibrary(sqlite);
    *rows = n;
    return total ? took : 0;
}

// From F8 to the count line: the execute command runs inside the handler of its command.
double F8(app::MainWindow& window, const char* sql = "select * from big") {
    window.SqlBox().SetText(sql);
    const double start = Seconds();
    SendMessageW(window.Hwnd(), WM_COMMAND, MAKEWPARAM(model::kCmdExecute, 0), 0);
    const double took = Seconds() - start;
    const std::string log = window.Results().LogText();
    const std::size_t count = log.rfind("Query Count : ");
    if (count == std::string::npos) std::fprintf(stderr, "no count line:\n%s\n", log.c_str());
    return took;
}

// Lets the window finish its start-up, which it posts to itself, before anything is timed.
void Settle() {
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

std::size_t PeakWorkingSetMb() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return counters.PeakWorkingSetSize / (1024 * 1024);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const long rows = argc > 1 ? std::wcstol(argv[1], nullptr, 10) : 1000000;
    const long spillRows = argc > 2 ? std::wcstol(argv[2], nullptr, 10) : 20000000;
    const long budgetMb = argc > 3 ? std::wcstol(argv[3], nullptr, 10) : 512;
    const long tables = argc > 4 ? std::wcstol(argv[4], nullptr, 10) : 10000;
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    const std::string folder = Folder();
    QuietErrors errors;

    const std::string path = folder + "\\rows-" + std::to_string(rows) + ".db";
    if (!MakeTable(path, rows)) return 1;
    double bare = 1e9, f8 = 1e9;
    long read = 0;
    {
        app::MainWindow window(errors, app::ProgramPaths{data::ProgramDirectory(), folder});
        if (!window.Create(SW_SHOWNORMAL)) return 1;
        Settle();
        if (!window.GetWorkspace().Open(path, false)) return 1;
        F8(window);  // untimed: the rows' page is on show from now on, as after any query
        for (int run = 0; run < 3; ++run) {  // in turns, best of three
            bare = std::min(bare, BareLoop(path, &read));
            f8 = std::min(f8, F8(window));
        }
        window.GetWorkspace().Close();  // the next window starts without a database
    }
    std::printf("| rows | bare loop s | F8 to the count line s | ratio |\n|---:|---:|---:|---:|\n");
    std::printf("| %ld | %.3f | %.3f | %.2f |\n", read, bare, f8, f8 / bare);

    if (tables > 0) {
        const std::string schemaPath = folder + "\\schema-" + std::to_string(tables) + ".db";
        if (!MakeSchema(schemaPath, tables)) return 1;
        double open = 1e9, refresh = 1e9, select = 1e9, create = 1e9;
        std::size_t items = 0;
        for (int run = 0; run < 3; ++run) {  // a fresh window each time, best of three
            app::MainWindow window(errors, app::ProgramPaths{data::ProgramDirectory(), folder});
            if (!window.Create(SW_SHOWNORMAL)) return 1;
            Settle();
            double start = Seconds();
            if (!window.GetWorkspace().Open(schemaPath, false)) return 1;
            UpdateWindow(window.Hwnd());
            open = std::min(open, Seconds() - start);
            Settle();
            start = Seconds();
            SendMessageW(window.Hwnd(), WM_COMMAND, MAKEWPARAM(model::kCmdRefresh, 0), 0);
            UpdateWindow(window.Hwnd());
            refresh = std::min(refresh, Seconds() - start);
            Settle();
            select = std::min(select, F8(window, "select 1"));
            create = std::min(create, F8(window, "create table bench_extra(a)"));
            items = TreeView_GetCount(window.Tree().Hwnd());
            F8(window, "drop table bench_extra");
            window.GetWorkspace().Close();
        }
        std::printf(
            "\n| tables and indexes | open and list s | refresh s | F8 `select 1` s | F8 "
            "`create table` s | tree items |\n|---:|---:|---:|---:|---:|---:|\n");
        std::printf("| %ld + %ld | %.3f | %.3f | %.3f | %.3f | %zu |\n", tables, tables, open,
                    refresh, select, create, items);
    }

    if (spillRows <= 0) return 0;
    const std::string spillPath = folder + "\\rows-" + std::to_string(spillRows) + ".db";
    if (!MakeTable(spillPath, spillRows)) return 1;
    const std::size_t before = PeakWorkingSetMb();
    double spill = 0;
    int shown = 0;
    {
        app::MainWindow window(errors, app::ProgramPaths{data::ProgramDirectory(), folder});
        if (!window.Create(SW_SHOWNORMAL)) return 1;
        Settle();
        window.GetWorkspace().SetResultBudget(static_cast<std::size_t>(budgetMb) << 20);
        if (!window.GetWorkspace().Open(spillPath, false)) return 1;
        spill = F8(window);
        // Used at its end: the last row is painted and its cells read back.
        const HWND list = window.Results().DataList();
        shown = ListView_GetItemCount(list);
        ListView_EnsureVisible(list, shown - 1, FALSE);
        UpdateWindow(list);
    }
    std::printf("\n| rows past a %ld MB budget | F8 to the count line s | rows in the list | peak "
                "working set MB (before: %zu) |\n|---:|---:|---:|---:|\n",
                budgetMb, before);
    std::printf("| %ld | %.3f | %d | %zu |\n", spillRows, spill, shown, PeakWorkingSetMb());
    return 0;
}
