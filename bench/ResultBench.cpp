// Measures how fast a query's rows reach the data list's store, against the least any reader of
// the same rows must do: sqlite3_step and sqlite3_column_text over every cell. Also checks the
// store's memory against the result's text size.
//
//   result_bench [rows]      (default 1000000; 5 columns)
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "data/DynamicLibrary.h"
#include "data/Platform.h"
#include "data/SqliteLibrary.h"
#include "model/ResultStore.h"
#include "model/Session.h"
#include "model/SqlRunner.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kQuery = "select * from t";
constexpr int kRepeats = 3;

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
std::size_t BareLoop(const RawSqlite& s, sqlite3* db, std::size_t* textBytes) {
    sqlite3_stmt* stmt = nullptr;
    if (s.prepare(db, kQuery, -1, &stmt, nullptr) != SQLITE_OK) return 0;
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

}  // namespace

int main(int argc, char** argv) {
    const long rowCount = argc > 1 ? std::atol(argv[1]) : 1000000;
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
    std::printf("creating %ld rows x 5 columns in %s ...\n", rowCount, path.c_str());
    model::ResultStore none;
    const model::RunReport made = model::RunSql(
        session,
        "pragma journal_mode = off; create table t(i integer, r real, s text, l text, b); "
        "insert into t select i, i * 0.37 + 0.001, 'n' || (i % 1000), "
        "'row ' || i || ' of the longer text column, ' || hex(randomblob(6)), "
        "case when i % 2 = 0 then NULL else randomblob(4 + i % 13) end from "
        "(with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
            std::to_string(rowCount) + ") select i from n)",
        none);
    if (made.Failed()) {
        std::fprintf(stderr, "%s\n", made.lines.back().c_str());
        return 2;
    }

    std::string why;
    const auto raw = data::DynamicLibrary::Open(programDir + data::SqliteLibraryFile(), &why);
    RawSqlite s;
    if (!raw || !s.Load(*raw)) {
        std::fprintf(stderr, "cannot load SQLite: %s\n", why.c_str());
        return 2;
    }
    // The reference reader opens the file with SQLite's default threading mode; the same loop on
    // a connection without its mutex (SQLITE_OPEN_NOMUTEX) is shown beside it, since every
    // column call takes that mutex and the program reads several per cell.
    std::size_t textBytes = 0, rows = 0;
    Timing bare, bareNoMutex;
    for (const bool noMutex : {false, true}) {
        sqlite3* db = nullptr;
        const int flags = SQLITE_OPEN_READONLY | (noMutex ? SQLITE_OPEN_NOMUTEX : 0);
        if (s.open(path.c_str(), &db, flags, nullptr) != SQLITE_OK) return 2;
        rows = BareLoop(s, db, &textBytes);  // also warms the file cache
        Timing& t = noMutex ? bareNoMutex : bare;
        for (int i = 0; i < kRepeats; ++i) t.Best([&] { BareLoop(s, db, nullptr); });
        s.close(db);
    }

    Timing fill;
    double firstRows = 1e9;
    std::size_t memory = 0, storeRows = 0;
    for (int i = 0; i < kRepeats; ++i) {
        model::ResultStore store;
        model::RunOptions options;
        Clock::time_point start;
        double first = 0;
        options.progress = [] { return true; };  // the UI's repaint hook, doing nothing here
        options.rowsGrew = [&](const model::ResultStore& grown) {
            if (first == 0 && grown.RowCount() >= 100) first = Seconds(Clock::now() - start);
        };
        model::RunReport report;
        fill.Best([&] {
            start = Clock::now();
            report = model::RunSql(session, kQuery, store, options);
        });
        if (report.Failed() || !report.adoptStore) {
            std::fprintf(stderr, "%s\n", report.lines.back().c_str());
            return 2;
        }
        firstRows = std::min(firstRows, first);
        memory = store.MemoryBytes();
        storeRows = store.RowCount();
    }
    session.Close();
    std::filesystem::remove_all(dir);

    const std::size_t cells = rows * 5;
    // Judged on processor time: wall time on a shared machine mostly measures the neighbours.
    const double ratio = fill.cpu / bare.cpu;
    const double memoryLimit =
        2.0 * static_cast<double>(textBytes) + 16.0 * static_cast<double>(cells);
    std::printf("rows %zu (store %zu), cells %zu, result text %.1f MB\n", rows, storeRows, cells,
                static_cast<double>(textBytes) / 1e6);
    std::printf("bare step+column_text     %7.3f s wall, %.3f s cpu (best of %d)\n", bare.wall,
                bare.cpu, kRepeats);
    std::printf("  same without the mutex  %7.3f s wall, %.3f s cpu\n", bareNoMutex.wall,
                bareNoMutex.cpu);
    std::printf("RunSql into ResultStore   %7.3f s wall, %.3f s cpu (best of %d)\n", fill.wall,
                fill.cpu, kRepeats);
    std::printf(
        "ratio                     %7.3f cpu, %.3f wall; %.3f cpu against the loop "
        "without the mutex\n",
        ratio, fill.wall / bare.wall, fill.cpu / bareNoMutex.cpu);
    std::printf("  target <= 1.5 (cpu)       %s\n", ratio <= 1.5 ? "met" : "NOT met");
    std::printf("first 100 rows after      %7.3f ms\n", firstRows * 1e3);
    std::printf("store memory              %7.1f MB; limit 2 x text + 16 B x cells = %.1f MB: %s\n",
                static_cast<double>(memory) / 1e6, memoryLimit / 1e6,
                static_cast<double>(memory) <= memoryLimit ? "met" : "NOT met");
    return 0;
}
