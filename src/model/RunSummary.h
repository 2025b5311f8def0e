#pragma once
// The tool strip's texts: the transaction state, what the last run did and took, the running
// clock, and each result set's line in the choice of result sets.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace model {

// What the last run did: statements that gave an outcome, rows changed or read, time taken.
struct RunStats {
    int statements = 0;
    std::int64_t rows = 0;
    std::int64_t elapsedMs = 0;
};

// "自动提交", "事务中" (open, nothing written yet) or "事务中，有未提交的更改".
std::string_view TransactionStateText(bool inTransaction, bool pendingWrites);
// "耗时 12 毫秒" under a second, else "耗时 1.24 秒".
std::string ElapsedText(std::int64_t ms);
// "3 条语句，12 行，耗时 12 毫秒".
std::string RunStatsText(const RunStats& stats);
// "正在执行… 3 秒": whole seconds since the run started.
std::string RunningText(std::int64_t ms);
// How far a run through a file has come: the statements of an SQL file run, or the rows of an
// import, and the file's bytes read of all.
struct FileProgress {
    std::int64_t count = 0;
    bool rows = false;  // count is of rows imported
    std::uint64_t bytesRead = 0, size = 0;
};
// "正在执行… 3 秒，已执行 1200 条语句，已读取 3.2 / 51.0 MB", or "… 已导入 5000 行，…".
std::string RunningFileText(std::int64_t ms, const FileProgress& progress);
// "1: select … (3 行)": the number from 1, the statement's first line cut short, the row count.
std::string ResultSetCaption(std::size_t index, std::string_view statement, std::size_t rows);

// The columns of a history entry in the history window: when (date and time), how long, the
// outcome ("成功，3 行" or "错误 1"), and the statement's first line.
struct HistoryLine {
    std::string started, duration, outcome, statement;
};
HistoryLine HistoryLineOf(std::string_view started, std::int64_t durationMs, int resultCode,
                          std::int64_t rows, std::string_view statement);

}  // namespace model
