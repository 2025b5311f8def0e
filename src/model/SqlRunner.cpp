#include "model/SqlRunner.h"

#include <exception>
#include <new>
#include <utility>

#include "base/Text.h"
#include "data/SqliteLibrary.h"
#include "model/ModelText.h"
#include "model/Session.h"
#include "model/StatementBounds.h"

namespace model {
namespace {

using Clock = std::chrono::steady_clock;

// A waiting statement looks at the lock again after this long.
constexpr int kBusySliceMs = 10;

// Shared by SQLite's progress and busy handlers, the row loop and the loop over statements, so
// the UI hears from the run at one steady pace whichever of them is busy. Nothing the callbacks
// throw passes through it: SQLite's C frames must never be unwound.
class Ticker {
public:
    Ticker(data::SqliteLibrary& db, const RunOptions& options, std::vector<std::string>& lines)
        : db_(db), options_(options), lines_(lines), last_(Clock::now()) {}

    // False once the user asked to stop or a callback threw.
    bool Tick() {
        if (stopped_) return false;
        if (Clock::now() - last_ < options_.progressPeriod) return true;
        Guard([&] {
            FlushLines();
            NotifyRows();
            if (options_.progress && !options_.progress()) stopped_ = ConfirmStop();
        });
        // Measured after the callbacks, so a slow repaint cannot make every check a tick.
        last_ = Clock::now();
        return !stopped_;
    }

    // The first rows of a query, shown before the first tick.
    void ShowFirstRows() {
        Guard([&] { NotifyRows(); });
    }

    void Fill(const ResultStore* store) {
        filling_ = store;
        notifiedRows_ = 0;
    }
    // The running statement writes inside a transaction that holds earlier changes.
    void SetRisky(bool risky) { risky_ = risky; }
    bool Stopped() const { return stopped_; }
    bool Failed() const { return error_ != nullptr; }
    void RethrowIfFailed() {
        if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    }
    std::size_t LinesShown() const { return shown_; }

    static int OnProgress(void* context) { return static_cast<Ticker*>(context)->Tick() ? 0 : 1; }
    static int OnBusy(void* context, int count) {
        return static_cast<Ticker*>(context)->WaitForLock(count) ? 1 : 0;
    }

private:
    template <class Fn>
    void Guard(Fn&& fn) {
        try {
            fn();
        } catch (...) {
            error_ = std::current_exception();
            stopped_ = true;
        }
    }

    bool ConfirmStop() {
        // Giving up a wait for a lock undoes nothing, so only a working statement asks.
        if (!risky_ || waiting_ || !options_.confirmStop) return true;
        return options_.confirmStop();
    }

    void FlushLines() {
        if (!options_.linesAdded || shown_ == lines_.size()) return;
        const std::size_t from = shown_;
        shown_ = lines_.size();
        options_.linesAdded(std::span<const std::string>(lines_).subspan(from));
    }

    void NotifyRows() {
        if (!filling_ || !options_.rowsGrew) return;
        const std::size_t rows = filling_->RowCount();
        if (rows == notifiedRows_) return;
        notifiedRows_ = rows;
        options_.rowsGrew(*filling_);
    }

    // Another connection holds a lock: waits in short sleeps with the window kept alive, and
    // gives up after the busy timeout counted from the first call of this wait.
    bool WaitForLock(int count) {
        if (count == 0) waitStart_ = Clock::now();
        const Clock::duration waited = Clock::now() - waitStart_;
        if (waited >= options_.busyTimeout) return false;
        // A lock that goes within a tick is not worth a line.
        if (!lockNoted_ && waited >= options_.progressPeriod) {
            lockNoted_ = true;
            Guard([&] { lines_.push_back(text::kDatabaseLocked); });
        }
        db_.Sleep(kBusySliceMs);
        waiting_ = true;
        const bool goOn = Tick();
        waiting_ = false;
        return goOn;
    }

    data::SqliteLibrary& db_;
    const RunOptions& options_;
    std::vector<std::string>& lines_;
    std::size_t shown_ = 0;  // lines given to linesAdded
    Clock::time_point last_;
    bool stopped_ = false;
    bool risky_ = false;
    bool waiting_ = false;
    bool lockNoted_ = false;
    Clock::time_point waitStart_;
    std::exception_ptr error_;
    const ResultStore* filling_ = nullptr;
    std::size_t notifiedRows_ = 0;
};

// Puts the ticker in as the connection's progress and busy handlers for the span of a run; the
// busy timeout comes back afterwards. Both point at a Ticker on the stack.
class HandlerScope {
public:
    HandlerScope(data::SqliteLibrary& db, const RunOptions& options, Ticker& ticker)
        : db_(db), progress_(options.progress || options.rowsGrew || options.linesAdded) {
        if (progress_)
            db_.SetProgressHandler(options.progressInstructions, &Ticker::OnProgress, &ticker);
        busy_ = db_.SetBusyHandler(&Ticker::OnBusy, &ticker);
    }
    ~HandlerScope() {
        if (progress_) db_.SetProgressHandler(0, nullptr, nullptr);
        if (busy_) db_.BusyTimeout(data::SqliteLibrary::kBusyTimeoutMs);
    }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    data::SqliteLibrary& db_;
    bool progress_;
    bool busy_ = false;
};

void AddFailure(RunReport& report, int code, std::string message) {
    Outcome outcome = MakeOutcome(code, std::move(message), 0);
    report.lines.push_back(outcome.Line());
    report.lastCode = code;
    report.lastMessage = std::move(outcome.message);
}

}  // namespace

std::optional<std::string> ShownRowsNote(std::uint64_t rows) {
    if (rows <= kShownRowLimit) return std::nullopt;
    return text::kShownRowsBefore + std::to_string(kShownRowLimit) + text::kShownRowsMiddle +
           std::to_string(rows - kShownRowLimit) + text::kShownRowsAfter;
}

namespace {

// One run over the pieces of a script, with the handlers in place from its first statement to
// its last.
class ScriptRun {
public:
    ScriptRun(data::SqliteLibrary& db, Session& session, ResultStore& pending,
              const RunOptions& options)
        : db_(db),
          session_(session),
          pending_(pending),
          options_(options),
          ticker_(db, options, report_.lines),
          handlers_(db, options, ticker_) {
        // A power of two, so the check in the row loop is a mask rather than a division.
        std::size_t n = 1;
        while (n < options.rowsPerClockCheck) n <<= 1;
        clockCheckMask_ = n - 1;
    }

    // Runs every statement of sql; false once one has failed or the run was stopped. line: the
    // file's line where sql starts, named before a failure's outcome (0: none).
    bool RunText(std::string_view sql, std::uint64_t line);
    // The script could not be read on: a failure of its own.
    void Fail(const base::Error& error) {
        ++report_.statementsRun;
        AddFailure(report_, error.code ? error.code : SQLITE_ERROR, error.message);
    }
    RunReport Finish() {
        ticker_.RethrowIfFailed();
        report_.linesShown = ticker_.LinesShown();
        report_.page = (report_.lastCode == 0 && lastWasQuery_) || stoppedQuery_
                           ? ResultPage::kData
                           : ResultPage::kOutcome;
        return std::move(report_);
    }

private:
    void AddLine(std::string line) {
        if (options_.outcomeLines) report_.lines.push_back(std::move(line));
    }
    void NameLine(std::uint64_t line, std::size_t linesBefore) {
        if (line && report_.lines.size() > linesBefore)
            report_.lines[linesBefore].insert(0, LineText(line));
    }

    data::SqliteLibrary& db_;
    Session& session_;
    ResultStore& pending_;
    const RunOptions& options_;
    RunReport report_;
    Ticker ticker_;
    const HandlerScope handlers_;
    std::size_t clockCheckMask_ = 0;
    std::string text_;  // the piece being run, ending at a NUL
    bool lastWasQuery_ = false;
    bool stoppedQuery_ = false;
};

bool ScriptRun::RunText(std::string_view sql, std::uint64_t line) {
    data::SqliteLibrary& db = db_;
    Session& session = session_;
    ResultStore& pending = pending_;
    const RunOptions& options = options_;
    RunReport& report = report_;
    Ticker& ticker = ticker_;
    // Ends at a NUL, so SQLite reads each statement in place rather than copying the rest.
    text_.assign(sql);
    const std::string& text = text_;
    std::size_t offset = 0;
    while (offset < text.size()) {
        const std::size_t linesBefore = report.lines.size();
        data::Statement stmt;
        std::size_t tail = 0;
        int rc = db.PrepareTerminated(std::string_view(text).substr(offset), stmt, &tail);
        if (rc != SQLITE_OK) {
            ++report.statementsRun;
            AddFailure(report, rc, db.ErrorMessage());
            NameLine(line, linesBefore);
            if (options.statementEnded) {
                // SQLite gives no tail for a statement it refuses: the parser's bounds do.
                const std::string_view rest = std::string_view(text).substr(offset);
                const auto bounds = StatementAt(
                    rest, 0, [&db](const char* piece) { return db.IsComplete(piece); });
                options.statementEnded(
                    {bounds ? rest.substr(bounds->begin, bounds->end - bounds->begin)
                            : base::TrimBlanks(rest),
                     rc});
            }
            return false;
        }
        offset += tail;
        if (!stmt) {
            if (tail == 0) break;  // nothing but blanks and comments, or a NUL, is left
            continue;
        }
        // Short statements never reach SQLite's progress handler: a script of many of them
        // hears from the window between statements.
        if (report.statementsRun > 0 && !ticker.Tick()) {
            AddFailure(report, SQLITE_INTERRUPT, "interrupted");
            NameLine(line, linesBefore);
            return false;
        }

        ++report.statementsRun;
        const Clock::time_point started = Clock::now();
        const std::string_view stmtText = std::string_view(text).substr(offset - tail, tail);
        const bool isQuery = db.ColumnCount(stmt) > 0;
        const bool keep = isQuery && options.keepRows;
        const bool readOnly = db.StatementReadOnly(stmt);
        const bool wasInTransaction = session.InTransaction();
        // Stopping a write rolls back the whole transaction it runs in.
        ticker.SetRisky(!readOnly && session.HasPendingWrites());
        bool began = false;
        rc = session.BeginIfNeeded(stmt, &began);
        std::size_t rows = 0;
        bool outOfMemory = false;
        bool storeFailed = false;
        if (rc == SQLITE_OK) {
            try {
                if (keep) {
                    pending.Reset(ColumnNamesOf(db, stmt), options.hiddenColumns);
                    report.adoptStore = false;
                    ticker.Fill(&pending);
                }
                while ((rc = db.Step(stmt)) == SQLITE_ROW) {
                    if (!isQuery) continue;
                    if (keep && !AppendCurrentRow(pending, db, stmt)) {
                        storeFailed = true;  // its temporary file could not be written
                        break;
                    }
                    ++rows;
                    if (rows == options.firstRows) ticker.ShowFirstRows();
                    if ((rows & clockCheckMask_) == 0) ticker.Tick();
                    // Ends the statement through SQLite, so it reports its own code 9 and
                    // message and undoes what it changed.
                    if (ticker.Stopped()) db.Interrupt();
                }
            } catch (const std::bad_alloc&) {
                outOfMemory = true;
            }
            ticker.Fill(nullptr);
        }
        ticker.SetRisky(false);

        if (storeFailed) {
            // The rows read so far stay usable; the store says why it took no more.
            db.Finalize(stmt);
            report.lines.push_back(pending.FailureText());
            report.adoptStore = true;
            stoppedQuery_ = true;
            AddFailure(report, SQLITE_FULL, "database or disk is full");
        } else if (outOfMemory) {
            db.Finalize(stmt);
            ResultStore().swap(pending);  // gives the rows read back at once
            AddFailure(report, SQLITE_NOMEM,
                       text::kOutOfMemoryBefore + std::to_string(rows) + text::kOutOfMemoryAfter);
        } else if (rc != SQLITE_DONE) {
            std::string message = db.ErrorMessage();
            db.Finalize(stmt);
            if (keep && !ticker.Failed() && rc == SQLITE_INTERRUPT && readOnly) {
                // Stopped by the user: what was read stays on show.
                report.lines.push_back(text::kQueryStoppedBefore + std::to_string(rows) +
                                       text::kQueryStoppedAfter);
                report.adoptStore = true;
                stoppedQuery_ = true;
            }
            AddFailure(report, rc, std::move(message));
        }
        const auto ended = [&](int code, std::int64_t changed) {
            if (!options.statementEnded) return;
            const auto ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
            options.statementEnded({base::TrimBlanks(stmtText), code,
                                    isQuery ? static_cast<std::int64_t>(rows) : changed, ms.count(),
                                    isQuery, keep ? &pending : nullptr});
        };
        if (report.Failed()) {
            NameLine(line, linesBefore);
            ended(report.lastCode, 0);
            if (began) {
                session.AbandonTransaction();
            } else if (wasInTransaction && !session.InTransaction()) {
                report.lines.push_back(text::kTransactionLost);
                report.transactionLost = true;
            }
            return false;
        }
        ++report.statementsSucceeded;
        const std::int64_t changed = session.RowsChangedBy(stmt);
        ended(SQLITE_OK, changed);
        if (keep) {
            AddLine("Query Count : " + std::to_string(rows));
            if (std::optional<std::string> note = ShownRowsNote(rows)) AddLine(std::move(*note));
            report.adoptStore = true;
        }
        if (options.outcomeLines) AddLine(MakeOutcome(SQLITE_OK, {}, changed).Line());
        lastWasQuery_ = keep;
    }
    return true;
}

}  // namespace

std::string LineText(std::uint64_t line) {
    return text::kLinePrefix + std::to_string(line) + text::kLineSuffix;
}

RunReport RunScript(Session& session, const ScriptSource& next, ResultStore& pending,
                    const RunOptions& options) {
    ScriptRun run(session.db_, session, pending, options);
    for (;;) {
        base::Result<std::optional<ScriptPiece>> piece = next();
        if (!piece) {
            run.Fail(piece.error());
            break;
        }
        if (!*piece || !run.RunText((*piece)->text, (*piece)->line)) break;
    }
    return run.Finish();
}

ScriptSource WholeText(std::string_view sql) {
    return [sql, given = false]() mutable -> base::Result<std::optional<ScriptPiece>> {
        if (std::exchange(given, true)) return std::nullopt;
        return ScriptPiece{sql, 0};
    };
}

RunReport RunSql(Session& session, std::string_view sql, ResultStore& pending,
                 const RunOptions& options) {
    return RunScript(session, WholeText(sql), pending, options);
}

}  // namespace model
