// The workbench's side of the workspace: the result sets of a run, the statement at the caret,
// the query plan, the recent databases and the history of what was run.
#include <ctime>
#include <utility>

#include "data/Platform.h"
#include "model/ErrorText.h"
#include "model/ModelText.h"
#include "model/QueryPlan.h"
#include "model/StatementBounds.h"
#include "model/Workspace.h"

namespace model {

void Workspace::Show(const ResultStore* rows) {
    onShow_ = rows ? rows : &shown_;
    listener_.RowsReplaced(rows);
}

void Workspace::StatementEnded(const StatementEnd& end) {
    ++runStats_.statements;
    runStats_.rows += end.rows;
    if (end.query) {
        readingHoldsLast_ = end.code != 0;  // stopped or failed: its rows stay in reading_
        if (end.code == 0 && end.store) {
            auto set = std::make_unique<ResultSet>();
            set->statement = runText_.empty() ? std::string(end.text) : runText_;
            set->rows.swap(*end.store);
            runSets_.push_back(std::move(set));
            // The result sets of a run share one memory budget: the next query's rows may hold
            // what the ones before have left of it, and go to the temporary file past that.
            std::size_t held = 0;
            for (const auto& kept : runSets_) held += kept->rows.MemoryBytes();
            end.store->SetBudget(resultBudget_ > held ? resultBudget_ - held : 0);
            // The list must not go on reading a store that was just emptied.
            if (showingReading_) {
                showingReading_ = false;
                showingRunSet_ = true;
                readingColumns_.clear();
                readingRows_ = 0;
                Show(&runSets_.back()->rows);
            }
        }
    }
    if (end.code == 0 && LeadingKeyword(end.text) == "rollback") typedRollback_ = true;
    if (recording_)
        RecordHistory(runText_.empty() ? std::string(end.text) : runText_, end.code, end.rows,
                      end.durationMs);
}

void Workspace::RecordHistory(std::string statement, int code, std::int64_t rows,
                              std::int64_t ms) {
    if (!remembered_.IsOpen()) return;
    data::HistoryEntry entry;
    entry.database = Path();
    entry.statement = std::move(statement);
    entry.started = data::IsoLocalTime(std::time(nullptr) - ms / 1000);
    entry.durationMs = ms;
    entry.resultCode = code;
    entry.rows = rows;
    history_.Keep(entry);
    // A write of Dorvel.db waits for the disk: during a run of many statements they are written
    // together every few seconds and at its end, not one write a statement.
    const auto now = std::chrono::steady_clock::now();
    if (running_ && now - historyWritten_ < kHistoryPeriod) return;
    FlushHistory();
}

void Workspace::FlushHistory() {
    historyWritten_ = std::chrono::steady_clock::now();
    if (remembered_.IsOpen()) HistoryWritten(history_.Flush());
}

void Workspace::HistoryWritten(const base::Result<void>& recorded) {
    if (recorded || data::IsBusy(recorded.error()) || historyFailureTold_) return;
    historyFailureTold_ = true;
    Note(text::kHistoryUnavailable + recorded.error().message);
}

void Workspace::KeepResultSets() {
    std::vector<std::unique_ptr<ResultSet>> old = std::exchange(sets_, std::move(runSets_));
    rowEdit_ = std::move(runTrace_);  // how the new rows can be edited
    rowUndo_.clear();
    if (readingHoldsLast_ || sets_.empty()) {
        shown_.swap(reading_);  // a stopped query's rows, as far as they were read
        setOnShow_ = kNoResultSet;
    } else {
        setOnShow_ = sets_.size() - 1;
    }
    Show(Kept());
    // What was on show before goes only now that the list has let go of it.
    if (setOnShow_ != kNoResultSet) ResultStore().swap(shown_);
}

void Workspace::ShowResultSet(std::size_t index) {
    if (running_ || index >= sets_.size()) return;
    setOnShow_ = index;
    Show(Kept());
    listener_.PageChosen(ResultPage::kData);
}

std::int64_t Workspace::RunningMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 runStart_)
        .count();
}

std::optional<std::string> Workspace::StatementAt(std::string_view text, std::size_t caret) const {
    const std::optional<StatementBounds> bounds =
        model::StatementAt(text, caret, [this](const char* sql) { return db_.IsComplete(sql); });
    if (!bounds) return std::nullopt;
    return std::string(text.substr(bounds->begin, bounds->end - bounds->begin));
}

void Workspace::ExecuteAt(std::string_view text, std::size_t caret) {
    if (running_ || !IsOpen()) return;
    if (const std::optional<std::string> statement = StatementAt(text, caret))
        return Execute(*statement);
    Note(text::kNoStatement);
    listener_.PageChosen(ResultPage::kOutcome);
}

void Workspace::ShowPlan(std::string_view text, std::size_t caret) {
    if (running_ || !IsOpen()) return;
    const std::optional<std::string> statement = StatementAt(text, caret);
    if (!statement) {
        Note(text::kNoStatement);
    } else if (const base::Result<std::vector<PlanRow>> plan = ReadQueryPlan(db_, *statement)) {
        const std::vector<std::string> lines = FormatQueryPlan(*plan);
        listener_.LinesAdded(lines);
    } else {
        NoteOutcome(MakeOutcome(plan.error().code, plan.error().message, 0));
    }
    listener_.PageChosen(ResultPage::kOutcome);
}

std::vector<std::string> Workspace::RecentDatabases() {
    if (!remembered_.IsOpen()) return {};
    base::Result<std::vector<std::string>> list = recent_.List();
    return list ? std::move(*list) : std::vector<std::string>{};
}

base::Result<void> Workspace::OpenRecent(const std::string& fullPath) {
    if (!data::PathExists(fullPath) || data::IsDirectory(fullPath)) {
        (void)recent_.Remove(fullPath);
        return std::unexpected(base::Error{SQLITE_CANTOPEN, text::kRecentMissing + fullPath});
    }
    return Open(fullPath, false);
}

}  // namespace model
