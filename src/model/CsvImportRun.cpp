/*
 * Imports a CSV file into an SQLite table through a single-use Importer whose Run calls Prepare,
 * then Insert, and calls Undo on any Stop. Prepare opens the file and takes the columns from the
 * existing table or from the file. For a new table it also reads the whole file once to guess
 * column types, then reopens it. Insert begins the session's transaction if needed, opens a
 * savepoint, creates the table and binds every record to one prepared INSERT. Tick is shared by
 * both passes and latches a user stop in stopped_, which Run reports apart from failures.
 */
#include "model/CsvImportRun.h"

#include <optional>
#include <utility>
#include <vector>

#include "data/SqliteLibrary.h"
#include "model/CsvImport.h"
#include "model/ModelText.h"
#include "model/Session.h"
#include "model/SqlRunner.h"

namespace model {
namespace {

using Clock = std::chrono::steady_clock;

// ROLLBACK TO keeps the savepoint open in SQLite, so kUndo releases it after rolling back.
// Otherwise it would stay on the connection's savepoint stack.
constexpr const char* kSavepoint = "SAVEPOINT dorvel_import";
constexpr const char* kUndo = "ROLLBACK TO dorvel_import; RELEASE dorvel_import";
constexpr const char* kRelease = "RELEASE dorvel_import";
// Rows between looks at the clock.
constexpr std::uint64_t kRowsPerCheck = 256;

// Why an import stops: the line of the file it stopped at (0 for none) and the reason.
struct Stop {
    std::uint64_t line = 0;
    std::string why;
};

// Holds references to the job and hooks, so both must outlive Run. Each instance performs a single
// import.
class Importer {
public:
    Importer(data::SqliteLibrary& db, Session& session, const ImportJob& job,
             const ImportHooks& hooks)
        : db_(db), session_(session), job_(job), hooks_(hooks), last_(Clock::now()) {}

    ImportResult Run() {
        ImportResult result;
        std::optional<Stop> stop = Prepare();
        // Insert runs only after Prepare found no Stop. It counts rows straight into result.rows,
        // which Tick reads through rows_.
        if (!stop) stop = Insert(result.rows);
        if (!stop) {
            result.ok = true;
            result.line =
                text::kImported + std::to_string(result.rows) + text::kImportedInto + job_.table;
            return result;
        }
        // Undo rolls the rows back, so the count is cleared to match what remains in the table.
        Undo();
        result.rows = 0;
        result.line =
            stopped_ ? std::string(text::kImportStopped)
                     : text::kImportFailed + (stop->line ? LineText(stop->line) : "") + stop->why;
        return result;
    }

private:
    // The columns and, for a new table, their types from a first pass over the file.
    std::optional<Stop> Prepare() {
        if (auto opened = file_.Open(job_.path, job_.settings); !opened)
            return Stop{0, opened.error().message};
        // When appending, the table's own column list sets the expected field count and no types
        // are guessed. Each field is bound in that column order.
        if (!job_.newTable) {
            base::Result<std::vector<std::string>> columns = session_.ColumnsOf(job_.table);
            if (!columns) return Stop{0, columns.error().message};
            columns_ = std::move(*columns);
            return std::nullopt;
        }
        columns_ = file_.Columns();
        ColumnTypeGuess guess(columns_.size());
        CsvRecord record;
        for (;;) {
            const base::Result<bool> got = file_.Next(record);
            if (!got) return Stop{0, got.error().message};
            if (!*got) break;
            if (std::optional<Stop> wrong = CheckFields(record)) return wrong;
            guess.Add(record);
            // Here rows_ is still null, so progress reports 0 rows alongside the bytes read so
            // far.
            if (!Tick()) return Stop{};
        }
        types_ = guess.Types();
        // Read again from the start for the rows, in the encoding the first pass found: the
        // whole file need not be looked through for it a second time.
        CsvSettings again = job_.settings;
        again.encoding = file_.Encoding();
        // The first CsvFile is replaced before reopening, so the second pass starts from the
        // file's beginning.
        file_ = CsvFile();
        if (auto opened = file_.Open(job_.path, again); !opened)
            return Stop{0, opened.error().message};
        return std::nullopt;
    }

    // The rows, after the table is made; false from Tick stops.
    std::optional<Stop> Insert(std::uint64_t& rows) {
        rows_ = &rows;
        const std::string create =
            job_.newTable ? CreateTableSql(job_.table, columns_, types_) : std::string();
        const std::string insertSql = InsertSql(job_.table, columns_);
        // A change begins the transaction of the transaction mode, as any typed one would.
        data::Statement first;
        // This statement is prepared only so BeginIfNeeded can judge the change. It is finalized
        // right away, and the real work runs below.
        if (db_.Prepare(job_.newTable ? create : insertSql, first) != SQLITE_OK)
            return Stop{0, db_.ErrorMessage()};
        const int begun = session_.BeginIfNeeded(first, &began_);
        db_.Finalize(first);
        if (begun != SQLITE_OK) return Stop{0, db_.ErrorMessage()};
        std::string error;
        if (db_.Exec(kSavepoint, &error) != SQLITE_OK) return Stop{0, error};
        // The flag is set only once the savepoint exists, so Undo never rolls back to a savepoint
        // that was never made.
        inSavepoint_ = true;
        // The table is created inside the savepoint, so rolling back drops it again.
        if (job_.newTable && db_.Exec(create, &error) != SQLITE_OK) return Stop{0, error};
        data::Statement insert;
        if (db_.Prepare(insertSql, insert) != SQLITE_OK) return Stop{0, db_.ErrorMessage()};
        CsvRecord record;
        for (;;) {
            const base::Result<bool> got = file_.Next(record);
            if (!got) return Stop{0, got.error().message};
            if (!*got) break;
            // With a single column a blank line is not skipped, so it goes through the checks and
            // binding like any other record.
            if (columns_.size() > 1 && IsBlankLine(record)) continue;
            if (std::optional<Stop> wrong = CheckFields(record)) return wrong;
            for (std::size_t i = 0; i < record.fields.size(); ++i) {
                const CsvField& field = record.fields[i];
                // SQLite parameter indexes start at 1.
                const int at = static_cast<int>(i) + 1;
                if (IsMissing(field)) {
                    // Every value is bound either as NULL or as text, and the column types decide
                    // how SQLite stores the text.
                    db_.BindNull(insert, at);
                } else {
                    db_.BindText(insert, at, field.text);
                }
            }
            if (db_.Step(insert) != SQLITE_DONE) {
                Stop stop{record.line, db_.ErrorMessage()};
                db_.Finalize(insert);
                return stop;
            }
            // Reset keeps the statement for the next row. Every parameter is bound again, because
            // CheckFields guarantees one field per column.
            db_.Reset(insert);
            ++rows;
            // The clock is read only every 256 rows, for example at rows 256 and 512. Tick further
            // limits calls to the progress hook to one per period.
            if (rows % kRowsPerCheck == 0 && !Tick()) return Stop{};
        }
        db_.Finalize(insert);
        // Releasing the outermost savepoint outside a transaction commits the import. Inside a
        // transaction it merges the import into that transaction.
        if (db_.Exec(kRelease, &error) != SQLITE_OK) return Stop{0, error};
        inSavepoint_ = false;
        return std::nullopt;
    }

    // Accepts a record only when it has exactly one field per column. A blank line is also
    // accepted when there are several columns, since Insert skips those.
    std::optional<Stop> CheckFields(const CsvRecord& record) const {
        if (record.fields.size() == columns_.size()) return std::nullopt;
        if (columns_.size() > 1 && IsBlankLine(record)) return std::nullopt;
        return Stop{record.line, text::kFieldCountBefore + std::to_string(record.fields.size()) +
                                     text::kFieldCountMiddle + std::to_string(columns_.size()) +
                                     text::kFieldCountAfter};
    }

    bool Tick() {
        // Once stopped, Tick keeps returning false without calling the hook again.
        if (stopped_) return false;
        if (!hooks_.progress || Clock::now() - last_ < hooks_.period) return true;
        stopped_ = !hooks_.progress(
            {rows_ ? static_cast<std::int64_t>(*rows_) : 0, true, file_.BytesRead(), file_.Size()});
        last_ = Clock::now();
        return !stopped_;
    }

    void Undo() {
        // The result is ignored because the import has already failed and its reason is kept.
        if (inSavepoint_) (void)db_.Exec(kUndo);
        // A transaction begun for this import alone holds nothing else worth keeping.
        if (began_) session_.AbandonTransaction();
    }

    data::SqliteLibrary& db_;
    Session& session_;
    const ImportJob& job_;
    const ImportHooks& hooks_;
    CsvFile file_;
    std::vector<std::string> columns_;
    std::vector<ColumnType> types_;
    Clock::time_point last_;
    const std::uint64_t* rows_ = nullptr;  // the rows inserted so far, once inserting began
    bool stopped_ = false;
    bool began_ = false;
    bool inSavepoint_ = false;
};

}  // namespace

ImportResult ImportCsv(data::SqliteLibrary& db, Session& session, const ImportJob& job,
                       const ImportHooks& hooks) {
    return Importer(db, session, job, hooks).Run();
}

}  // namespace model
