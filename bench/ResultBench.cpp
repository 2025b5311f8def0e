// Measures how fast a query's rows reach the data list's store, against the least any reader of
// the same rows must do: sqlite3_step and sqlite3_column_text over every cell. Also weighs the
// store's memory against the result's text, and fills one result past a small memory budget,
// so that its rows go to the temporary file. Prints one table per run.
//
//   result_bench [rows ...] [--spill rows budget-mb]
//   (default: 1000000 and 10000000 rows, then 10000000 rows past a 256 MB budget; 5 columns)
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/DynamicLibrary.h"
#include "data/Platform.h"
#include "data/SqliteLibrary.h"
#include "model/ResultStore.h"
#include "model/Session.h"
#include "model/SqlRunner.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRepeats = 5;
double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Processor time as well as wall time: on a busy machine it varies far less.
struct Timing {
    double wall = 1e9, cpu = 1e9;
    template <class Fn>
    void Best(Fn&& fn) {
        const auto start = Clock::now();
        const std::clock_t cpuStart = std::clock();
        fn();
        cpu = std::min(cpu, static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC);
        wall = std::min(wall, Seconds(Clock::now() - start));
    }
};

// The bare loop, on SQLite's own entry points without the binding.
struct RawSqlite {
    decltype(&sqlite3_open_v2) open = nullptr;
    decltype(&sqlite3_close) close = nullptr;
    decltype(&sqlite3_prepare_v2) prepare = nullptr;
    decltype(&sqlite3_step) step = nullptr;
    decltype(&sqlite3_column_text) columnText = nullptr;
    decltype(&sqlite3_column_bytes) columnBytes = nullptr;
    decltype(&sqlite3_column_count) columnCount = nullptr;
    decltype(&sqlite3_finalize) finalize = nullptr;

    bool Load(const data::DynamicLibrary& lib) {
        open = reinterpret_cast<decltype(open)>(lib.Symbol("sqlite3_open_v2"));
        close = reinterpret_cast<decltype(close)>(lib.Symbol("sqlite3_close"));
        prepare = reinterpret_cast<decltype(prepare)>(lib.Symbol("sqlite3_prepare_v2"));
        step = reinterpret_cast<decltype(step)>(lib.Symbol("sqlite3_step"));
        columnText = reinterpret_cast<decltype(columnText)>(lib.Symbol("sqlite3_column_text"));
        columnBytes = reinterpret_cast<decltype(columnBytes)>(lib.Symbol("sqlite3_column_bytes"));
        columnCount = reinterpret_cast<decltype(columnCount)>(lib.Symbol("sqlite3_column_count"));
        finalize = reinterpret_cast<decltype(finalize)>(lib.Symbol("sqlite3_finalize"));
        return open && close && prepare && step && columnText && columnBytes && columnCount &&
               finalize;
    }
};

// One pass over the query; with textBytes it also sums the text sizes (not timed then).
std::size_t BareLoop(const RawSqlite& s, sqlite3* db, const std::string& query,
                     std::size_t* textBytes) {
    sqlite3_stmt* stmt = nullptr;
    if (s.prepare(db, query.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return 0;
    const int columns = s.columnCount(stmt);
    std::size_t rows = 0, checksum = 0, bytes = 0;
    while (s.step(stmt) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < columns; ++c) {
            const unsigned char* text = s.columnText(stmt, c);
            if (text) checksum += text[0];
            if (textBytes) bytes += static_cast<std::size_t>(s.columnBytes(stmt, c));
        }
    }
    s.finalize(stmt);
    if (textBytes) *textBytes = bytes;
    return rows + (checksum & 0);  // keeps the reads from being optimised away
}

// The process's resident memory now, from /proc.
double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGE_SIZE)) / 1e6;
}

struct Run {
    long rows;
    std::size_t budgetMb;  // 0: the default budget
};

struct Figures {
    std::size_t rows = 0, storeRows = 0, textBytes = 0, memory = 0;
    std::uint64_t spilled = 0;
    Timing bare, bareNoMutex, fill;
    double firstRows = 1e9, peakResidentMb = 0;
};

bool MakeTable(model::Session& session, const std::string& table, long rows) {
    model::ResultStore none;
    const model::RunReport made = model::RunSql(
        session,
        "create table if not exists " + table +
            "(i integer, r real, s text, l text, b); "
            "insert into " + table +
            " select i, i * 0.37 + 0.001, 'n' || (i % 1000), "
            "'row ' || i || ' of the longer text column, ' || hex(randomblob(6)), "
            "case when i % 2 = 0 then NULL else randomblob(4 + i % 13) end from "
            "(with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
            std::to_string(rows) + ") select i from n) where not exists (select 1 from " + table +
            ")",
        none);
    if (made.Failed()) std::fprintf(stderr, "%s\n", made.lines.back().c_str());
    return !made.Failed();
}

bool Measure(const RawSqlite& s, const std::string& path, model::Session& session,
             const std::string& query, std::size_t budgetMb, Figures& f) {
    // The reference reader opens the file with SQLite's default threading mode; the same loop on
    // a connection without its mutex (SQLITE_OPEN_NOMUTEX, as Dorvel opens its own) is shown
    // beside it, since every column call takes that mutex. The three take turns, so that a
    // neighbour's load on a shared machine falls on all of them alike.
    sqlite3* withMutex = nullptr;
    sqlite3* noMutex = nullptr;
    if (s.open(path.c_str(), &withMutex, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        s.open(path.c_str(), &noMutex, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK)
        return false;
    f.rows = BareLoop(s, withMutex, query, &f.textBytes);  // also warms the file cache
    bool ok = true;
    for (int i = 0; i < kRepeats && ok; ++i) {
        f.bare.Best([&] { BareLoop(s, withMutex, query, nullptr); });
        f.bareNoMutex.Best([&] { BareLoop(s, noMutex, query, nullptr); });

        model::ResultStore store;
        if (budgetMb) store.SetBudget(budgetMb << 20);
        model::RunOptions options;
        Clock::time_point start;
        double first = 0;
        options.progress = [] { return true; };  // the UI's repaint hook, doing nothing here
        options.rowsGrew = [&](const model::ResultStore& grown) {
            if (first == 0 && grown.RowCount() >= 100) first = Seconds(Clock::now() - start);
            if (budgetMb) f.peakResidentMb = std::max(f.peakResidentMb, ResidentMb());
        };
        model::RunReport report;
        f.fill.Best([&] {
            start = Clock::now();
            report = model::RunSql(session, query, store, options);
        });
        if (report.Failed() || !report.adoptStore || store.Failed()) {
            std::fprintf(stderr, "%s %s\n", report.lines.empty() ? "" : report.lines.back().c_str(),
                         store.FailureText().c_str());
            ok = false;
        }
        f.firstRows = std::min(f.firstRows, first);
        f.memory = store.MemoryBytes();
        f.spilled = store.SpilledBytes();
        f.storeRows = store.RowCount();
        if (budgetMb) f.peakResidentMb = std::max(f.peakResidentMb, ResidentMb());
    }
    s.close(withMutex);
    s.close(noMutex);
    return ok;
}

void Print(const Run& run, const Figures& f) {
    const double cells = static_cast<double>(f.rows) * 5;
    const double textMb = static_cast<double>(f.textBytes) / 1e6;
    const double storeMb = static_cast<double>(f.memory) / 1e6;
    // Judged on processor time: wall time on a shared machine mostly measures the neighbours.
    std::printf("\n%s\n", run.budgetMb ? ("past a budget of " + std::to_string(run.budgetMb) +
                                           " MB (rows beyond it in the temporary file)")
                                              .c_str()
                                        : "within the default budget");
    std::printf("| rows | bare loop s | fill s | ratio | first 100 rows ms | store MB | text MB "
                "| bytes per cell |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    std::printf("| %zu | %.3f | %.3f | %.2f | %.2f | %.1f | %.1f | %.1f |\n", f.storeRows,
                f.bare.cpu, f.fill.cpu, f.fill.cpu / f.bare.cpu, f.firstRows * 1e3, storeMb,
                textMb, static_cast<double>(f.memory) / cells);
    std::printf("  processor time, best of %d; wall: bare %.3f s, fill %.3f s (%.2f)\n", kRepeats,
                f.bare.wall, f.fill.wall, f.fill.wall / f.bare.wall);
    std::printf("  bare loop without the mutex %.3f s: ratio %.2f\n", f.bareNoMutex.cpu,
                f.fill.cpu / f.bareNoMutex.cpu);
    std::printf("  limit text + 8 B per cell = %.1f MB: %s\n", textMb + 8 * cells / 1e6,
                f.memory <= f.textBytes + 8 * static_cast<std::size_t>(cells) ? "met" : "NOT met");
    if (run.budgetMb)
        std::printf("  temporary file %.1f MB; peak resident memory while filling %.1f MB\n",
                    static_cast<double>(f.spilled) / 1e6, f.peakResidentMb);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Run> runs;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--spill" && i + 2 < argc) {
            runs.push_back({std::atol(argv[i + 1]), static_cast<std::size_t>(std::atol(argv[i + 2]))});
            i += 2;
        } else {
            runs.push_back({std::atol(argv[i]), 0});
        }
    }
    if (runs.empty()) runs = {{1000000, 0}, {10000000, 0}, {10000000, 256}};

    const std::string programDir = data::ProgramDirectory();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("dorvel-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "bench.db").string();

    data::SqliteLibrary lib(programDir);
    if (!lib.Loaded()) {
        std::fprintf(stderr, "%s\n", lib.LoadError().c_str());
        return 2;
    }
    model::Session session(lib);
    session.SetTransactionMode(false);
    if (!session.Open(path, true)) {
        std::fprintf(stderr, "cannot create %s\n", path.c_str());
        return 2;
    }
    std::string why;
    const auto raw = data::DynamicLibrary::Open(programDir + data::SqliteLibraryFile(), &why);
    RawSqlite s;
    if (!raw || !s.Load(*raw)) {
        std::fprintf(stderr, "cannot load SQLite: %s\n", why.c_str());
        return 2;
    }
    model::ResultStore none;
    model::RunSql(session, "pragma journal_mode = off", none);
    int status = 0;
    for (const Run& run : runs) {
        const std::string table = "t" + std::to_string(run.rows);
        std::printf("\n%ld rows x 5 columns in %s ...\n", run.rows, path.c_str());
        std::fflush(stdout);
        Figures f;
        if (!MakeTable(session, table, run.rows) ||
            !Measure(s, path, session, "select * from " + table, run.budgetMb, f)) {
            status = 2;
            break;
        }
        Print(run, f);
        std::fflush(stdout);
    }
    session.Close();
    std::filesystem::remove_all(dir);
    return status;
}
