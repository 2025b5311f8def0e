// Measures data into a database against SQLite's own shell: importing a CSV of the 1M x 5 table
// (integer key, Chinese text, real, text with NULLs, 8-byte blobs in hex) into a new table
// against `.import --csv`, and running the table's dump (1M INSERTs in one transaction, as
// `sqlite3 db .dump` writes it) from its file against `.read`. Each into a fresh database file.
// The shell makes both files.
//
//   data_in_bench [rows]   (default 1000000; needs the sqlite3 shell on the PATH)
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/Platform.h"
#include "data/SqliteLibrary.h"
#include "model/CsvImportRun.h"
#include "model/ResultStore.h"
#include "model/Session.h"
#include "model/SqlFileRun.h"
#include "model/SqlRunner.h"

namespace {

using Clock = std::chrono::steady_clock;
// Each task runs this many times, taking turns with its rival, and only the fastest figure of each
// is kept.
constexpr int kRepeats = 3;

// Adds user and system time, whole seconds plus microseconds. With RUSAGE_CHILDREN it counts only
// children that have ended and been waited for, which std::system has done by the time it returns.
double ProcessorSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Best of the runs, in wall and processor time (the shell's as a child process).
struct Timing {
    // Both start high so that std::min always takes the first run's figures.
    double wall = 1e9, cpu = 1e9;
    template <class Fn>
    void Best(bool child, Fn&& fn) {
        // The shell's work shows only in the children's counter. Taking the difference before and
        // after the call separates this run from any earlier children.
        const int who = child ? RUSAGE_CHILDREN : RUSAGE_SELF;
        const double cpuStart = ProcessorSeconds(who);
        const auto start = Clock::now();
        fn();
        wall = std::min(wall, std::chrono::duration<double>(Clock::now() - start).count());
        // Wall and processor minima are kept apart, so the two best figures may come from
        // different runs.
        cpu = std::min(cpu, ProcessorSeconds(who) - cpuStart);
    }
};

// Failure is only reported here. The timed lambdas that call it do not look at the result.
bool Shell(const std::string& command) {
    if (std::system(command.c_str()) == 0) return true;
    std::fprintf(stderr, "failed: %s\n", command.c_str());
    return false;
}

// Deletes whatever an earlier repeat left, so that each run starts on a new file. Only the path is
// returned; whoever opens it creates the file.
std::string Fresh(const std::filesystem::path& dir, const char* name) {
    const std::filesystem::path path = dir / name;
    std::filesystem::remove(path);
    return path.string();
}

// Opens a fresh database as the workspace would, in autocommit.
struct Target {
    // lib is declared before session, so it is built first and destroyed last, and it outlives the
    // session made on it.
    data::SqliteLibrary lib{data::ProgramDirectory()};
    model::Session session{lib};
    explicit Target(const std::string& path) {
        session.SetTransactionMode(false);
        // A failed open is only reported, and construction goes on; the import or script then
        // fails and main returns 2.
        if (!session.Open(path, true)) std::fprintf(stderr, "cannot create %s\n", path.c_str());
    }
};

// Each ratio is our figure divided by the shell's, so a value below 1 means faster than the shell.
// The goal is printed as given and is not compared with anything.
void Print(const char* what, const Timing& shell, const Timing& ours, double goal) {
    std::printf("| %s | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.1f |\n", what, shell.cpu,
                ours.cpu, ours.cpu / shell.cpu, shell.wall, ours.wall, ours.wall / shell.wall,
                goal);
}

}  // namespace

int main(int argc, char** argv) {
    // The row count is both the generator's upper bound and the least number of statements the
    // script run must report.
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("dorvel-data-in-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string source = (dir / "source.db").string();
    const std::string csv = (dir / "t.csv").string();
    const std::string dump = (dir / "t.sql").string();
    const std::string n = std::to_string(rows);
    std::printf("%ld rows x 5 columns in %s ...\n", rows, dir.c_str());
    std::fflush(stdout);
    // Stops at the first failing command. The CSV (with a header, blobs as hex) and the dump are
    // both taken from the same source table, so the two tasks load the same rows.
    if (!Shell(
            "sqlite3 '" + source +
            "' \"create table t(id integer primary key, name text, price real, note text, "
            "b blob); with recursive c(i) as (select 1 union all select i + 1 from c where i < " +
            n +
            ") insert into t select i, '学生' || i || '（一班）', i * 0.37 + 0.01, case when i "
            "% 3 = 0 then null else '备注 ' || hex(randomblob(6)) end, randomblob(8) from c\"") ||
        !Shell("sqlite3 -csv -header '" + source +
               "' 'select id, name, price, note, hex(b) as b from t' > '" + csv + "'") ||
        !Shell("sqlite3 '" + source + "' .dump > '" + dump + "'"))
        return 2;

    Timing shellImport, ourImport, shellRead, ourRead;
    // One empty store is shared by every script run.
    model::ResultStore none;
    for (int i = 0; i < kRepeats; ++i) {
        const std::string a = Fresh(dir, "shell-import.db");
        shellImport.Best(true,
                         [&] { Shell("sqlite3 '" + a + "' \".import --csv '" + csv + "' t\""); });
        const std::string b = Fresh(dir, "our-import.db");
        {
            Target target(b);
            model::ImportHooks hooks;
            hooks.progress = [](const model::FileProgress&) { return true; };  // the window's tick, doing nothing here
            model::ImportResult result;
            ourImport.Best(false, [&] {
                result = model::ImportCsv(target.lib, target.session, {csv, {}, "t", true}, hooks);
            });
            if (!result.ok) {
                std::fprintf(stderr, "%s\n", result.line.c_str());
                return 2;
            }
        }
        const std::string c = Fresh(dir, "shell-read.db");
        shellRead.Best(true, [&] { Shell("sqlite3 '" + c + "' \".read '" + dump + "'\""); });
        const std::string d = Fresh(dir, "our-read.db");
        {
            Target target(d);
            model::SqlFileSource file(
                [&target](const char* sql) { return target.lib.IsComplete(sql); });
            if (!file.Open(dump)) return 2;
            model::RunOptions options;
            // No outcome lines and no kept rows, so the timed run only executes statements.
            options.outcomeLines = false;
            options.keepRows = false;
            options.progress = [] { return true; };
            model::RunReport report;
            ourRead.Best(false, [&] {
                report = model::RunScript(target.session, file.Source(), none, options);
            });
            // A dump writes one INSERT per row, plus a few other statements, so fewer statements
            // than rows means the script stopped early.
            if (report.Failed() || report.statementsRun < rows) {
                std::fprintf(stderr, "%s\n", report.lines.empty() ? "" : report.lines[0].c_str());
                return 2;
            }
        }
    }
    std::printf(
        "\n| task | shell cpu s | Dorvel cpu s | ratio | shell wall s | Dorvel wall s "
        "| ratio | goal |\n|---|---:|---:|---:|---:|---:|---:|---:|\n");
    Print("CSV import into a new table", shellImport, ourImport, 1.5);
    Print("SQL dump run from its file", shellRead, ourRead, 1.2);
    // The sizes are in decimal megabytes, read after every run is over.
    std::printf("  best of %d; CSV %.1f MB, dump %.1f MB\n", kRepeats,
                static_cast<double>(std::filesystem::file_size(csv)) / 1e6,
                static_cast<double>(std::filesystem::file_size(dump)) / 1e6);
    // Removes the source, CSV, dump and the four test databases together.
    std::filesystem::remove_all(dir);
    return 0;
}
