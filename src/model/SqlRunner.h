#pragma once
// The one statement path: runs a text statement by statement on the session's connection,
// collects the result lines and fills a result store with the last query's rows. The workspace
// runs every statement through it: F8, a table's rows, the dialogs' statements, drop, empty,
// commit and rollback. Everything runs on the UI thread; the callbacks keep the window alive.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/SqliteLibrary.h"
#include "model/ResultStore.h"
#include "model/ScriptSource.h"

namespace model {

class Session;

// One statement of a run has ended, the failing one included.
struct StatementEnd {
    std::string_view text;  // from its first token up to the next statement
    int code = 0;           // SQLite's; 0 for success
    std::int64_t rows = 0;  // the rows it changed, or the rows a query read
    std::int64_t durationMs = 0;
    bool query = false;
    // A query's rows, complete when code is 0; the caller may swap them out during the call.
    ResultStore* store = nullptr;
};

struct RunOptions {
    // Lets the window repaint and read Esc; gives false to stop, which interrupts the statement
    // (it then ends with SQLite's code 9, "interrupted"). Called at most every `progressPeriod`:
    // from inside SQLite while a statement works, between rows of a query, between statements
    // and while waiting for a lock held by another connection. It must not use the connection:
    // the statement is still running. Whatever it throws stops the statement, which SQLite then
    // undoes, and is thrown again from RunSql.
    std::function<bool()> progress;
    // Asked when progress wants to stop a statement that writes inside a transaction holding
    // changes from before it: SQLite would roll the whole transaction back. True stops; false
    // keeps the statement running.
    std::function<bool()> confirmStop;
    // The report's lines added since the last call, at a progress tick before `progress`, so a
    // long run shows its outcomes as it goes. RunReport::linesShown says how many went this way.
    std::function<void(std::span<const std::string>)> linesAdded;
    // The store being filled has new rows: first after `firstRows` rows, then at each progress
    // tick. The store is the caller's `pending` one; it is only safe to read during the call and
    // until the run returns.
    std::function<void(const ResultStore&)> rowsGrew;

    // Each statement that ran, as it ends, before its lines are given.
    std::function<void(const StatementEnd&)> statementEnded;

    // The last columns of each query's rows kept but not shown (a row's key, read for editing).
    std::size_t hiddenColumns = 0;
    // False: a statement that succeeds adds no line (a file of a million statements would fill
    // the log); failures and the notes of a run still do.
    bool outcomeLines = true;
    // False: a query's rows are read and counted, not kept, and never adopted.
    bool keepRows = true;

    std::size_t firstRows = 100;
    std::chrono::milliseconds progressPeriod{50};
    int progressInstructions = 10000;  // SQLite virtual-machine steps between clock checks
    std::size_t rowsPerClockCheck = 1024;
    // How long a statement waits for a database locked by another connection before it fails
    // with SQLite's "database is locked".
    std::chrono::milliseconds busyTimeout{data::SqliteLibrary::kBusyTimeoutMs};
};

enum class ResultPage { kOutcome = 0, kData = 1 };  // the tabs "执行结果" and "查询数据"

// The data list counts its rows in an int: of a larger result it shows this many.
inline constexpr std::uint64_t kShownRowLimit = 2147483647;
// The line after the count line of a result larger than that, saying how many rows are not
// shown; nothing for a result that fits.
std::optional<std::string> ShownRowsNote(std::uint64_t rows);

struct RunReport {
    // For each statement in order: a query's count line "Query Count : N" (on success only),
    // or "查询已停止，已读取 N 行" for a query stopped by progress, then its outcome line
    // "Code:…. Message:…. Row:…". Besides: a note when the run met a lock, and a line after the
    // failing statement's outcome when its failure rolled back a transaction open before it.
    std::vector<std::string> lines;
    std::size_t linesShown = 0;  // the first lines, already given to RunOptions::linesAdded
    // kData when the last statement run was a query and nothing failed, or was a query stopped
    // by progress.
    ResultPage page = ResultPage::kOutcome;
    // `pending` holds the rows of the last query of the text, complete, or as far as they were
    // read when progress stopped it; adopt it (swap it into the data list). When false, keep
    // showing the previous rows.
    bool adoptStore = false;
    int statementsRun = 0;    // statements that gave an outcome line, the failing one included
    int statementsSucceeded = 0;  // those of them that succeeded
    int lastCode = 0;         // code of the last statement run; 0 when all succeeded
    std::string lastMessage;  // its message when it failed
    // A transaction open before the failing statement is gone, with every change in it.
    bool transactionLost = false;
    bool Failed() const { return lastCode != 0; }
};

// Runs every statement of sql in turn and stops at the first failure. Blank and comment-only
// pieces are skipped. A statement with result columns is a query: its rows go into `pending`
// (reset when it starts), so the last query wins. A query whose rows do not fit in memory fails
// with SQLite's code 7 and leaves `pending` empty.
RunReport RunSql(Session& session, std::string_view sql, ResultStore& pending,
                 const RunOptions& options = {});

// RunSql over a script given piece by piece, with one set of handlers and one report: a
// failure's outcome line starts with "第 N 行：" when its piece names a line.
RunReport RunScript(Session& session, const ScriptSource& next, ResultStore& pending,
                    const RunOptions& options = {});

// The whole text as a script of one piece.
ScriptSource WholeText(std::string_view sql);

// "第 N 行：" before a failure found on the file's line N.
std::string LineText(std::uint64_t line);

}  // namespace model
