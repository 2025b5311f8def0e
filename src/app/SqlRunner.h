#pragma once
// The execute command (F8): runs the SQL box's text statement by statement on the session's
// connection, collects the result lines and fills a result store with the last query's rows.
// Everything runs on the UI thread; the callbacks keep the window alive meanwhile.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ResultStore.h"

namespace app {

class Session;

struct RunOptions {
    // Lets the window repaint and read Esc; gives false to stop, which interrupts the statement
    // (it then ends with SQLite's code 9, "interrupted"). Called at most every `progressPeriod`,
    // both from inside SQLite while a statement works and between rows of a query. It must not
    // use the connection: the statement is still running.
    std::function<bool()> progress;
    // The store being filled has new rows: first after `firstRows` rows, then at each progress
    // tick. The store is the caller's `pending` one; it is only safe to read during the call and
    // until the run returns.
    std::function<void(const ResultStore&)> rowsGrew;

    std::size_t firstRows = 100;
    std::chrono::milliseconds progressPeriod{50};
    int progressInstructions = 10000;  // SQLite virtual-machine steps between clock checks
    std::size_t rowsPerClockCheck = 1024;
};

enum class ResultPage { kOutcome = 0, kData = 1 };  // the tabs "执行结果" and "查询数据"

struct RunReport {
    // For each statement in order: a query's count line "Query Count : N" (on success only),
    // then its outcome line "Code:…. Message:…. Row:…".
    std::vector<std::string> lines;
    // kData when the last statement run was a query and nothing failed.
    ResultPage page = ResultPage::kOutcome;
    // `pending` holds the complete rows of the last query of the text, which succeeded; adopt it
    // (swap it into the data list). When false, keep showing the previous rows.
    bool adoptStore = false;
    int statementsRun = 0;  // statements that gave an outcome line, the failing one included
    int lastCode = 0;       // code of the last statement run; 0 when all succeeded
    bool Failed() const { return lastCode != 0; }
};

// Runs every statement of sql in turn and stops at the first failure. Blank and comment-only
// pieces are skipped. A statement with result columns is a query: its rows go into `pending`
// (reset when it starts), so the last query wins.
RunReport RunSql(Session& session, std::string_view sql, ResultStore& pending,
                 const RunOptions& options = {});

}  // namespace app
