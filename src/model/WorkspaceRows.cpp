// The row editor's side of the workspace: which rows on show can be edited, and the writes of
// single rows, run under the transaction mode like typed SQL, with their outcome lines and
// history. The rows on show change in place; the edits of an open transaction are kept, so a
// rollback brings the old values back on show.
#include <algorithm>
#include <utility>

#include "base/Text.h"
#include "model/LockWait.h"
#include "model/ModelText.h"
#include "model/RowEditText.h"
#include "model/RowStatementText.h"
#include "model/Workspace.h"

namespace model {
namespace {

std::vector<SqlValue> CellsOf(RowValues row) {
    std::vector<SqlValue> cells = std::move(row.values);
    cells.insert(cells.end(), std::make_move_iterator(row.key.begin()),
                 std::make_move_iterator(row.key.end()));
    return cells;
}

RowWrite Failed(const WriteOutcome& outcome) {
    return {RowWrite::Status::kFailed, outcome.message};
}

}  // namespace

RunReport Workspace::RunTraced(std::string_view sql) {
    // Tracing prepares the statement without running it; a text that is not one query of one
    // table runs as it is.
    std::expected<EditableQuery, std::string> traced = TraceQuery(db_, sql);
    runText_ = traced ? std::string(base::TrimBlanks(sql)) : std::string();
    RunReport report;
    try {
        report = traced ? RunShown(traced->readSql, true, traced->key.size()) : RunShown(sql);
    } catch (...) {
        runText_.clear();
        throw;
    }
    runText_.clear();
    runTrace_ = std::move(traced);
    return report;
}

std::expected<const EditableQuery*, std::string> Workspace::EditableRows() const {
    if (!rowEdit_) return std::unexpected(rowEdit_.error());
    return &*rowEdit_;
}

void Workspace::NoteNotEditable() {
    const std::string& why = rowEdit_ ? std::string() : rowEdit_.error();
    if (why.empty()) return;
    Note(why);
    listener_.PageChosen(ResultPage::kOutcome);
}

RowValues Workspace::RowOnShow(std::size_t row) const {
    RowValues out;
    const ResultStore& rows = *Kept();
    const std::size_t shown = rows.ColumnCount();
    for (std::size_t c = 0; c < rows.StoredColumnCount(); ++c)
        (c < shown ? out.values : out.key).push_back(rows.Value(row, c));
    return out;
}

WriteOutcome Workspace::WriteRow(const RowStatement& statement) {
    const bool wasInTransaction = InTransaction();
    bool began = false;
    const auto started = std::chrono::steady_clock::now();
    // Another program's lock is waited for as a statement waits for it: the window kept alive
    // (its input dropped), Esc or 停止 giving the wait up.
    WriteOutcome outcome;
    {
        const RunScope run(*this);
        LockWait wait(db_, [this] { return KeepAlive(); });
        outcome = RunRowStatement(db_, statement, [&](const data::Statement& stmt) {
            return session_.BeginIfNeeded(stmt, &began);
        });
        wait.RethrowIfFailed();
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - started)
                        .count();
    NoteOutcome(MakeOutcome(outcome.code, outcome.message, outcome.changes));
    // A transaction begun for a write that failed or matched no row holds nothing worth a lock.
    if (began && (!outcome.Ok() || outcome.TouchedNothing())) {
        session_.AbandonTransaction();
    } else if (!outcome.Ok() && wasInTransaction && !InTransaction()) {
        Note(text::kTransactionLost);
        RowEditsEnded(true);
    }
    RecordHistory(StatementText(statement), outcome.code, outcome.changes, ms);
    return outcome;
}

void Workspace::KeepUndo(RowUndo::Kind kind, std::size_t storedRow, std::vector<SqlValue> cells) {
    // Outside a transaction the write is committed already: there is nothing to undo.
    if (InTransaction()) rowUndo_.push_back({kind, storedRow, std::move(cells)});
}

void Workspace::RowEditsEnded(bool rolledBack) {
    if (rowUndo_.empty()) return;
    std::vector<RowUndo> undo = std::exchange(rowUndo_, {});
    if (!rolledBack) return;
    ResultStore& rows = EditedRows();
    for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
        switch (it->kind) {
            case RowUndo::Kind::kEdited:
                rows.ReplaceRow(it->storedRow, it->cells);
                break;
            case RowUndo::Kind::kInserted:
                rows.HideRow(it->storedRow);
                break;
            case RowUndo::Kind::kDeleted:
                rows.UnhideRow(it->storedRow);
                break;
        }
    }
    listener_.RowsEdited();
}

RowWrite Workspace::UpdateRow(std::size_t row,
                              const std::vector<std::optional<SqlValue>>& values) {
    if (running_ || !rowEdit_ || row >= Kept()->RowCount()) return {RowWrite::Status::kFailed, {}};
    const EditableQuery& query = *rowEdit_;
    const RowValues old = RowOnShow(row);
    const std::optional<RowStatement> statement = BuildUpdate(query, old, values);
    if (!statement) return {RowWrite::Status::kUnchanged, {}};
    const WriteOutcome outcome = WriteRow(*statement);
    if (!outcome.Ok()) return Failed(outcome);
    if (outcome.TouchedNothing()) return {RowWrite::Status::kRowChanged, text::kRowChanged};
    ResultStore& rows = EditedRows();
    const std::size_t stored = rows.StoredRow(row);
    KeepUndo(RowUndo::Kind::kEdited, stored, CellsOf(old));
    // The row as the database has it now: a trigger or the column's affinity may have changed
    // what was written.
    const auto now = ReloadRow(db_, query, KeyAfterUpdate(query, old, values));
    if (now && *now) {
        rows.ReplaceRow(stored, CellsOf(**now));
    } else {
        RowValues written = old;
        written.key = KeyAfterUpdate(query, old, values);
        for (std::size_t c = 0; c < values.size() && c < written.values.size(); ++c)
            if (values[c] && query.columns[c].Writable()) written.values[c] = *values[c];
        rows.ReplaceRow(stored, CellsOf(std::move(written)));
    }
    listener_.RowsEdited();
    return {};
}

RowWrite Workspace::InsertRow(const std::vector<std::optional<SqlValue>>& values) {
    if (running_ || !rowEdit_) return {RowWrite::Status::kFailed, {}};
    const EditableQuery& query = *rowEdit_;
    const WriteOutcome outcome = WriteRow(BuildInsert(query, values));
    if (!outcome.Ok()) return Failed(outcome);
    ResultStore& rows = EditedRows();
    if (outcome.rows.empty()) return {};
    const auto now = ReloadRow(db_, query, outcome.rows.front());
    if (!now || !*now) return {};  // not to be seen through this result
    rows.AppendRow(CellsOf(**now));
    if (rows.RowCount() > 0) KeepUndo(RowUndo::Kind::kInserted, rows.StoredRow(rows.RowCount() - 1));
    listener_.RowsGrew();
    return {};
}

RowWrite Workspace::DeleteRows(const std::vector<std::size_t>& shownRows) {
    if (running_ || !rowEdit_) return {RowWrite::Status::kFailed, {}};
    const EditableQuery& query = *rowEdit_;
    ResultStore& rows = EditedRows();
    // Numbered before any of them leaves the view.
    std::vector<std::pair<std::size_t, RowValues>> targets;
    for (const std::size_t row : shownRows)
        if (row < rows.RowCount()) targets.emplace_back(rows.StoredRow(row), RowOnShow(row));
    RowWrite result;
    // Many rows take a while: the deletes run as a statement does, the window kept alive every
    // few rows, Esc or 停止 stopping them between two rows (each row's delete is whole). Their
    // history is written as a run's is: every few seconds and at the end.
    {
        const RunScope run(*this);
        std::size_t deleted = 0;
        for (auto& [stored, old] : targets) {
            const WriteOutcome outcome = WriteRow(BuildDelete(query, old));
            if (!outcome.Ok()) {
                result = Failed(outcome);
                break;
            }
            if (outcome.TouchedNothing()) {
                result = {RowWrite::Status::kRowChanged, text::kRowChanged};
                break;
            }
            rows.HideRow(stored);
            KeepUndo(RowUndo::Kind::kDeleted, stored);
            if (++deleted % kRowsPerTick != 0 || deleted == targets.size()) continue;
            listener_.RowsEdited();
            if (!KeepAlive()) {
                Note(text::kDeleteStoppedBefore + std::to_string(deleted) +
                     text::kDeleteStoppedAfter);
                break;
            }
        }
    }
    if (!targets.empty()) FlushHistory();
    listener_.RowsEdited();
    return result;
}

RowWrite Workspace::ReloadShownRow(std::size_t row) {
    if (running_ || !rowEdit_ || row >= Kept()->RowCount()) return {RowWrite::Status::kFailed, {}};
    const auto now = ReloadRow(db_, *rowEdit_, RowOnShow(row).key);
    if (!now) return {RowWrite::Status::kFailed, now.error().message};
    ResultStore& rows = EditedRows();
    if (*now) {
        rows.ReplaceRow(rows.StoredRow(row), CellsOf(std::move(**now)));
    } else {
        rows.HideRow(rows.StoredRow(row));
    }
    listener_.RowsEdited();
    return *now ? RowWrite{} : RowWrite{RowWrite::Status::kRowChanged, text::kRowGone};
}

}  // namespace model
