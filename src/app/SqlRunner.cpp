#include "app/SqlRunner.h"

#include "app/Session.h"
#include "data/SqliteLibrary.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

// Shared by SQLite's progress handler and the row loop, so the UI hears from the run at one
// steady pace whichever of the two is busy.
class Ticker {
public:
    explicit Ticker(const RunOptions& options) : options_(options), last_(Clock::now()) {}

    // False once the user asked to stop.
    bool Tick() {
        if (stopped_) return false;
        if (Clock::now() - last_ < options_.progressPeriod) return true;
        NotifyRows();
        if (options_.progress && !options_.progress()) stopped_ = true;
        // Measured after the callbacks, so a slow repaint cannot make every check a tick.
        last_ = Clock::now();
        return !stopped_;
    }

    void NotifyRows() {
        if (!filling_ || !options_.rowsGrew) return;
        const std::size_t rows = filling_->RowCount();
        if (rows == notifiedRows_) return;
        notifiedRows_ = rows;
        options_.rowsGrew(*filling_);
    }

    void Fill(const ResultStore* store) {
        filling_ = store;
        notifiedRows_ = 0;
    }
    bool Stopped() const { return stopped_; }

    static int OnProgress(void* context) { return static_cast<Ticker*>(context)->Tick() ? 0 : 1; }

private:
    const RunOptions& options_;
    Clock::time_point last_;
    bool stopped_ = false;
    const ResultStore* filling_ = nullptr;
    std::size_t notifiedRows_ = 0;
};

// Removes the progress handler however the run ends; it points at a Ticker on the stack.
class ProgressHandlerScope {
public:
    ProgressHandlerScope(data::SqliteLibrary& db, const RunOptions& options, Ticker& ticker)
        : db_(db), active_(options.progress || options.rowsGrew) {
        if (active_)
            db_.SetProgressHandler(options.progressInstructions, &Ticker::OnProgress, &ticker);
    }
    ~ProgressHandlerScope() {
        if (active_) db_.SetProgressHandler(0, nullptr, nullptr);
    }
    ProgressHandlerScope(const ProgressHandlerScope&) = delete;
    ProgressHandlerScope& operator=(const ProgressHandlerScope&) = delete;

private:
    data::SqliteLibrary& db_;
    bool active_;
};

}  // namespace

RunReport RunSql(Session& session, std::string_view sql, ResultStore& pending,
                 const RunOptions& options) {
    data::SqliteLibrary& db = session.Library();
    RunReport report;
    Ticker ticker(options);
    ProgressHandlerScope handler(db, options, ticker);
    const std::size_t clockCheckMask = [&] {
        // A power of two, so the check in the row loop is a mask rather than a division.
        std::size_t n = 1;
        while (n < options.rowsPerClockCheck) n <<= 1;
        return n - 1;
    }();
    bool lastWasQuery = false;

    std::size_t offset = 0;
    while (offset < sql.size() && !ticker.Stopped()) {
        data::Statement stmt;
        std::size_t tail = 0;
        int rc = db.Prepare(sql.substr(offset), stmt, &tail);
        if (rc != SQLITE_OK) {
            report.lines.push_back(MakeOutcome(rc, db.ErrorMessage(), 0).Line());
            ++report.statementsRun;
            report.lastCode = rc;
            break;
        }
        offset += tail;
        if (!stmt) {
            if (tail == 0) break;  // nothing but blanks and comments, or a NUL, is left
            continue;
        }

        ++report.statementsRun;
        const bool isQuery = db.ColumnCount(stmt) > 0;
        bool began = false;
        rc = session.BeginIfNeeded(stmt, &began);
        std::size_t rows = 0;
        if (rc == SQLITE_OK) {
            if (isQuery) {
                pending.Reset(ColumnNamesOf(db, stmt));
                report.adoptStore = false;
                ticker.Fill(&pending);
            }
            while ((rc = db.Step(stmt)) == SQLITE_ROW) {
                if (!isQuery) continue;
                AppendCurrentRow(pending, db, stmt);
                ++rows;
                if (rows == options.firstRows) ticker.NotifyRows();
                // Ends the statement through SQLite, so it reports its own code 9 and message.
                if ((rows & clockCheckMask) == 0 && !ticker.Tick()) db.Interrupt();
            }
            ticker.Fill(nullptr);
        }

        if (rc != SQLITE_DONE) {
            report.lines.push_back(MakeOutcome(rc, db.ErrorMessage(), 0).Line());
            report.lastCode = rc;
            db.Finalize(stmt);
            if (began) session.AbandonTransaction();
            break;
        }
        if (isQuery) {
            report.lines.push_back("Query Count : " + std::to_string(rows));
            report.adoptStore = true;
        }
        report.lines.push_back(MakeOutcome(SQLITE_OK, {}, session.RowsChangedBy(stmt)).Line());
        lastWasQuery = isQuery;
    }

    report.page = report.lastCode == 0 && lastWasQuery ? ResultPage::kData : ResultPage::kOutcome;
    return report;
}

}  // namespace app
