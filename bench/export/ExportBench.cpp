// Times an export of a table to CSV straight from SQLite, as 导出… on a table runs it, against
// the sqlite3 command-line shell writing the same query as CSV to a file
// (`sqlite3 -csv db "select * from t" > file`, a whole process, started from here). The two take
// turns; each figure is the best of the runs, in wall-clock seconds.
//
//   export_bench [rows] [runs]      (default: 1000000 rows, 5 runs; 5 columns)
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/Platform.h"
#include "data/SqliteLibrary.h"
#include "model/Export.h"
#include "model/ResultStore.h"
#include "model/Session.h"
#include "model/SqlRunner.h"
#include "model/TableSource.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// An integer key, a Chinese text, a real, a text that is NULL every other row, an 8-byte blob.
bool MakeTable(model::Session& session, long rows) {
    model::ResultStore none;
    const model::RunReport made = model::RunSql(
        session,
        "create table if not exists t(id integer primary key, name text, r real, note text, b);"
        "insert into t select i, '学生' || (i % 1000) || '号，张三', i * 0.37 + 0.001, "
        "case when i % 2 = 0 then NULL else 'note ' || i end, randomblob(8) from "
        "(with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
            std::to_string(rows) + ") select i from n) where not exists (select 1 from t)",
        none);
    if (made.Failed()) std::fprintf(stderr, "%s\n", made.lines.back().c_str());
    return !made.Failed();
}

long FileSize(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? -1 : static_cast<long>(size);
}

}  // namespace

int main(int argc, char** argv) {
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("dorvel-export-bench-" + std::to_string(rows));
    std::filesystem::create_directories(dir);
    const std::string db = (dir / "bench.db").string();
    const std::string dorvelCsv = (dir / "dorvel.csv").string();
    const std::string shellCsv = (dir / "shell.csv").string();

    data::SqliteLibrary lib(data::ProgramDirectory());
    if (!lib.Loaded()) {
        std::fprintf(stderr, "%s\n", lib.LoadError().c_str());
        return 2;
    }
    model::Session session(lib);
    session.SetTransactionMode(false);
    if (!session.Open(db, true) || !MakeTable(session, rows)) {
        std::fprintf(stderr, "cannot make the table in %s\n", db.c_str());
        return 2;
    }

    model::ExportChoice choice;
    choice.path = dorvelCsv;
    choice.options.format = model::ExportFormat::kCsv;
    choice.options.header = false;  // the shell writes none either
    choice.encoding = model::OutputEncoding::kUtf8;
    // The window's tick, less the window: the same clock checks and calls.
    long ticks = 0;
    model::ExportHooks hooks;
    hooks.progress = [&] { return ++ticks > 0; };
    const std::string shell = "sqlite3 -csv '" + db + "' 'select * from t' > '" + shellCsv + "'";

    double dorvel = 1e9, sqlite = 1e9;
    std::uint64_t written = 0;
    for (int run = 0; run < runs; ++run) {
        auto start = Clock::now();
        model::TableSource table(session, "t");
        const auto done = model::WriteExport(table, choice, hooks);
        dorvel = std::min(dorvel, Since(start));
        if (!done) {
            std::fprintf(stderr, "%s\n", done.error().message.c_str());
            return 2;
        }
        written = *done;
        start = Clock::now();
        if (std::system(shell.c_str()) != 0) {
            std::fprintf(stderr, "the shell failed: %s\n", shell.c_str());
            return 2;
        }
        sqlite = std::min(sqlite, Since(start));
    }
    std::printf("rows %llu x 5 columns, best of %d, SQLite %s (Dorvel)\n",
                static_cast<unsigned long long>(written), runs, lib.LibVersion().c_str());
    std::printf("| rows | Dorvel export s | sqlite3 -csv s | ratio | Dorvel MB | shell MB |\n");
    std::printf("| %ld | %.3f | %.3f | **%.2f** | %.1f | %.1f |\n", rows, dorvel, sqlite,
                dorvel / sqlite, FileSize(dorvelCsv) / 1e6, FileSize(shellCsv) / 1e6);
    std::filesystem::remove(dorvelCsv);
    std::filesystem::remove(shellCsv);
    return 0;
}
