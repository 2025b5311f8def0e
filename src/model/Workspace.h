#pragma once
// The application without its windows: the open database and its path, the transaction mode,
// the catalog listing, the rows on show and where they came from, the rows being read, the
// running statement with its cancel, and what Dorvel.db remembers. Its commands are plain
// functions; the windows hear of what changed through a WorkspaceListener and keep themselves
// alive during a run through WindowHooks. Everything runs on the caller's thread.
#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Error.h"
#include "data/HistoryStore.h"
#include "data/RecentStore.h"
#include "data/Schema.h"
#include "data/SqliteLibrary.h"
#include "model/Commands.h"
#include "model/Export.h"
#include "model/Remembered.h"
#include "model/RowEditing.h"
#include "model/ResultStore.h"
#include "model/RunSummary.h"
#include "model/Session.h"
#include "model/SqlRunner.h"

namespace model {

struct ImportJob;
struct ImportResult;
class SqlFileSource;

class WorkspaceListener {
public:
    virtual ~WorkspaceListener() = default;
    // A database was opened or closed: Path() tells which.
    virtual void DatabaseChanged() = 0;
    virtual void CatalogListed(const std::vector<SchemaObject>& objects) = 0;
    // The rows on show are another store now (nullptr: none); valid until the next call.
    virtual void RowsReplaced(const ResultStore* rows) = 0;
    // The store on show has more rows.
    virtual void RowsGrew() = 0;
    // Rows on show were edited in place or left the view: repaint, and take the new count.
    virtual void RowsEdited() {}
    // Lines for the log: outcomes of statements and the workspace's notes.
    virtual void LinesAdded(std::span<const std::string> lines) = 0;
    virtual void PageChosen(ResultPage page) = 0;
    // A run has ended; the listener hears its lines and rows afterwards.
    virtual void RunEnded() = 0;
};

// What the workspace asks of the window: during a run, keep it alive at each tick (it may call
// Cancel) and say whether to stop a write whose stop would roll back the transaction's earlier
// changes; when saving, the SQL box's text (nullopt once the box is gone).
struct WindowHooks {
    std::function<void()> progress;
    std::function<bool()> confirmStop;
    std::function<std::optional<std::string>()> sqlText;
};

// Where the SQLite library is loaded from, and where Dorvel.db and databases typed as bare file
// names live: the program's directory for both; tests keep their own, so as to share nothing.
struct ProgramPaths {
    std::string libraryDirectory;
    std::string settingsDirectory;
    static ProgramPaths OfProgram();
};

// One query's rows of the last run, with the statement that read them.
struct ResultSet {
    std::string statement;
    ResultStore rows;
};

inline constexpr std::size_t kNoResultSet = static_cast<std::size_t>(-1);

// What became of a row write of the row editor.
struct RowWrite {
    enum class Status { kWritten, kUnchanged, kRowChanged, kFailed };
    Status status = Status::kWritten;
    std::string message;  // SQLite's text of a failure, or what happened to the row
    bool Ok() const { return status == Status::kWritten || status == Status::kUnchanged; }
};

// The user's answer when uncommitted changes would be lost.
enum class PendingAnswer { kCommit, kRollback, kKeepWorking };

class Workspace {
public:
    // While a query reads, the listener hears of more rows at most every this many ticks.
    static constexpr std::size_t kTicksPerGrowth = 4;
    // Deleting many rows keeps the window alive (and hears Esc) after every this many rows.
    static constexpr std::size_t kRowsPerTick = 64;

    Workspace(ProgramPaths paths, WorkspaceListener& listener);
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    void SetHooks(WindowHooks hooks) { hooks_ = std::move(hooks); }

    // Notes a missing SQLite library, then reads Dorvel.db in the settings directory. Gives what
    // needs a message box (a table config of the user's own), "" otherwise; lesser failures
    // are noted. Without Dorvel.db nothing is remembered in this run.
    std::string OpenSettings();
    const std::string& RememberedSql() const { return remembered_.LastSql(); }
    // Opens the database of the last run, never creating it; a failure is noted.
    void ReopenLast();
    // Saves the remembered state. A tick notes its failure worth telling (see Remembered::Save);
    // the save at close gives it, for a message box while the window still stands.
    base::Result<void> Save(SaveMoment moment);

    // Opens fullPath (create=false refuses a missing file), remembers it and lists its catalog.
    // On failure the previous database stays open when it could be opened again.
    base::Result<void> Open(const std::string& fullPath, bool create);
    // A name typed in the connect dialog: a bare file name lives in the settings directory.
    // Gives the database's full path.
    base::Result<std::string> Connect(const std::string& typed);
    // Closes the database, rolling back what is left, and remembers none.
    void Close();
    // Closes for a teardown: nothing is remembered or told.
    void CloseQuietly() { session_.Close(); }
    bool IsOpen() const { return session_.IsOpen(); }
    const std::string& Path() const { return session_.Path(); }
    bool InTransaction() const { return session_.InTransaction(); }
    bool HasPendingWrites() const { return IsOpen() && session_.HasPendingWrites(); }
    bool TransactionMode() const { return session_.TransactionMode(); }

    // Settles uncommitted changes with the user's answer; true when the caller may go on (a
    // failed commit keeps the changes and the user where they were).
    bool Settle(PendingAnswer answer);

    // The commands. Each runs its statements through the one statement path (RunSql): the
    // running ones with the window kept alive by the hooks; they tell the listener their lines
    // and rows.
    void Execute(std::string_view sql);         // F8: the rows of its last query go on show
    void ShowRows(const SchemaObject& object);  // every row of a table or view
    void Refresh();                             // the catalog again, and the rows on show
    void Drop(const SchemaObject& object);
    void Empty(const SchemaObject& table);
    // A dialog's statement: its failure is the dialog's to tell; on success ObjectCreated notes
    // the outcome and lists the catalog.
    base::Result<void> RunDialogStatement(const std::string& sql);
    void ObjectCreated();
    void Commit();
    void Rollback();
    void SetTransactionMode(bool on);
    // Which commands can run now; checked for the transaction mode.
    CommandState StateOf(Command command) const;

    // The workbench (WorkspaceTools.cpp). The statement of text (UTF-8) that holds the caret (a
    // byte offset), as SQLite's parser divides it; nothing when there is none.
    std::optional<std::string> StatementAt(std::string_view text, std::size_t caret) const;
    // Runs the statement at the caret as Execute would run its text; a note when there is none.
    void ExecuteAt(std::string_view text, std::size_t caret);
    // Writes the query plan of the statement at the caret into the log, running nothing else.
    void ShowPlan(std::string_view text, std::size_t caret);
    // The databases opened lately, the last first; none without Dorvel.db.
    std::vector<std::string> RecentDatabases();
    // Opens a recent database, never creating it; a file gone since leaves the list, and its
    // error says so.
    base::Result<void> OpenRecent(const std::string& fullPath);
    data::HistoryStore& History() { return history_; }
    // Each query of the last run that read rows, in order; the last one's rows show first.
    const std::vector<std::unique_ptr<ResultSet>>& ResultSets() const { return sets_; }
    std::size_t ResultSetOnShow() const { return setOnShow_; }
    void ShowResultSet(std::size_t index);
    // The memory the result sets of one run may hold together before their rows go to the
    // temporary file; a quarter of the machine's memory, at most 2 GB, unless set.
    void SetResultBudget(std::size_t bytes) { resultBudget_ = bytes; }
    // The last run of typed SQL, once there was one.
    const std::optional<RunStats>& LastRun() const { return lastRun_; }
    // Milliseconds since the running statement's run began.
    std::int64_t RunningMs() const;

    // Data in (WorkspaceFiles.cpp). Runs an SQL file statement by statement as Execute runs a
    // text, straight from the file: the log has its failure, named by its line, and one closing
    // line; the tree and the rows on show are read again at the end.
    void RunSqlFile(const std::string& path);
    // Imports a CSV file (see ImportCsv in CsvImportRun.h) with the window kept alive by the
    // hooks; the outcome is one line in the log, and the catalog is listed again.
    ImportResult ImportCsv(const ImportJob& job);
    // While an SQL file runs or a CSV file is imported: how far it has come.
    std::optional<FileProgress> FileRunProgress() const;

    // The one statement path, quietly: the text statement by statement, its rows into `rows`,
    // under the transaction mode. Neither the hooks nor the listener hear of it.
    RunReport Run(std::string_view sql, ResultStore& rows);
    bool Running() const { return running_; }
    // Stops the running statement at its next tick (Esc, a close, the program's end).
    void Cancel() { cancelRequested_ = true; }

    // Exports and copies (WorkspaceExport.cpp). The rows of an export: every row of a table or
    // view straight from the database, or without an object the rows on show. Both passes run
    // as a statement does: the clock, Esc and 停止.
    // What GBK cannot encode in what the export would write; a stop or failure is told in the
    // log and gives nothing.
    std::optional<GbkFinding> CheckExportGbk(const std::optional<SchemaObject>& object,
                                            const ExportChoice& choice);
    // Writes the file and tells the log how it went, in one line.
    void Export(const std::optional<SchemaObject>& object, ExportChoice choice);
    // The statement that created an object, ended with ";".
    base::Result<std::string> CreateStatementOf(const SchemaObject& object);
    // One INSERT per row of the ranges of the rows on show, into the table they came from, else
    // into "查询结果".
    std::string InsertStatements(std::span<const RowRange> ranges) const;

    // The tables and a table's columns, for the dialogs' lists.
    base::Result<std::vector<std::string>> ListTables() { return session_.ListTables(); }
    base::Result<std::vector<std::string>> ColumnsOf(const std::string& table) {
        return session_.ColumnsOf(table);
    }
    const std::vector<SchemaObject>& Catalog() const { return listed_; }
    // The rows on show: the last query's, or those being read while a query runs.
    const ResultStore& RowsOnShow() const { return *onShow_; }
    // The table or view whose rows are on show; none after a typed query.
    const std::optional<SchemaObject>& RowsSource() const { return rowsSource_; }

    // Row editing (WorkspaceRows.cpp). The rows of a table shown from the tree, or of a typed
    // query of one table, are read with their key. How the rows on show can be edited, or the
    // one line that says why not.
    std::expected<const EditableQuery*, std::string> EditableRows() const;
    // A row on show as it was read: its values and its key.
    RowValues RowOnShow(std::size_t row) const;
    // Writes the changed fields of a row on show (nullopt: left alone) under the transaction
    // mode, like typed SQL: the outcome line goes to the log and the statement to the history.
    // Its cells then show the row as the database has it.
    RowWrite UpdateRow(std::size_t row, const std::vector<std::optional<SqlValue>>& values);
    // Inserts a row (nullopt: left to SQLite's default); it is appended to the rows on show.
    RowWrite InsertRow(const std::vector<std::optional<SqlValue>>& values);
    // Deletes rows on show (in ascending order), a statement each; stops at the first that
    // fails or finds its row changed, or at Cancel (a line says how many went). The deleted rows
    // leave the view.
    RowWrite DeleteRows(const std::vector<std::size_t>& rows);
    // Reads a row on show again; kRowChanged when it no longer exists (it leaves the view).
    RowWrite ReloadShownRow(std::size_t row);
    // The one line the log gets when the rows on show cannot be edited.
    void NoteNotEditable();

private:
    // A run outside the statement path as well as on it (an export, an import, row writes):
    // while it lasts the window drops its input and Esc or 停止 cancels, and the tool strip's
    // clock runs from its start; at its end the listener hears RunEnded. Inside a run already
    // going on it changes nothing.
    class RunScope {
    public:
        explicit RunScope(Workspace& workspace);
        ~RunScope();
        RunScope(const RunScope&) = delete;
        RunScope& operator=(const RunScope&) = delete;

    private:
        Workspace& workspace_;
        bool outer_;
    };
    // Keeps the window alive during such a run; false once the user asked to stop.
    bool KeepAlive();

    struct RowUndo {
        enum class Kind { kEdited, kInserted, kDeleted } kind;
        std::size_t storedRow;
        std::vector<SqlValue> cells;  // an edited row's, before the edit
    };
    // The rows on show outside a run, to be edited.
    ResultStore& EditedRows() {
        return setOnShow_ == kNoResultSet ? shown_ : sets_[setOnShow_]->rows;
    }
    // Runs sql, a query that may be traced to its rows: with its key when it can.
    RunReport RunTraced(std::string_view sql);
    WriteOutcome WriteRow(const RowStatement& statement);
    void KeepUndo(RowUndo::Kind kind, std::size_t storedRow, std::vector<SqlValue> cells = {});
    // The transaction that held the row edits has ended: by a rollback their old values come
    // back on show; by a commit they stay.
    void RowEditsEnded(bool rolledBack);
    // Records a statement run; during a run, keeps it for one write every few seconds.
    void RecordHistory(std::string statement, int code, std::int64_t rows, std::int64_t ms);
    // Writes the history kept back so far.
    void FlushHistory();
    // Notes, once, a history that cannot be written.
    void HistoryWritten(const base::Result<void>& recorded);

    RunReport RunShown(std::string_view sql, bool showLines = true, std::size_t hiddenColumns = 0);
    // The same for a script given piece by piece; options: what differs from a typed run.
    RunReport RunShown(const ScriptSource& script, bool showLines, const RunOptions& options);
    // Runs one pass of an export as a run, with its source.
    template <class T>
    T RunExportPass(const std::optional<SchemaObject>& object,
                    const std::function<T(ExportSource&, const ExportHooks&)>& pass);
    bool OnProgress();
    void ShowReadingRows();
    void ApplyReport(const RunReport& report);
    void RunAndList(std::string_view sql);
    void ListCatalog();
    void ListCatalogAfter(const RunReport& report);
    bool Listed(const SchemaObject& object) const;
    void ClearRows();
    void Note(const std::string& line);
    void NoteOutcome(const Outcome& outcome) { Note(outcome.Line()); }
    // Tells the listener of the rows on show (nullptr: none).
    void Show(const ResultStore* rows);
    // The rows on show outside a run: a set of the last run, or shown_.
    const ResultStore* Kept() const {
        return setOnShow_ == kNoResultSet ? &shown_ : &sets_[setOnShow_]->rows;
    }
    void StatementEnded(const StatementEnd& end);
    // The run adopted rows: its result sets replace the last run's, the last one on show.
    void KeepResultSets();

    WorkspaceListener& listener_;
    ProgramPaths paths_;
    data::SqliteLibrary db_;  // the connection object for the user's database
    Session session_{db_};
    Remembered remembered_;
    data::RecentStore recent_{remembered_.Connection()};
    data::HistoryStore history_{remembered_.Connection()};
    bool historyFailureTold_ = false;
    // During a run the history is written at most this often, and at its end.
    static constexpr std::chrono::seconds kHistoryPeriod{2};
    std::chrono::steady_clock::time_point historyWritten_;
    WindowHooks hooks_;

    // The rows on show are shown_, except while a query reads into reading_; a run that
    // succeeds swaps the two, so a failed query leaves the rows on show as they were.
    ResultStore shown_;
    ResultStore reading_;
    bool showingReading_ = false;
    const ResultStore* onShow_ = &shown_;
    std::vector<std::string> readingColumns_;  // the captions on show while reading_ fills
    std::size_t readingRows_ = 0;              // told to the listener
    std::size_t runTicks_ = 0;                 // progress ticks of the run going on
    std::size_t grewAtTick_ = 0;               // when the listener last heard of more rows
    std::optional<SchemaObject> rowsSource_;
    std::vector<SchemaObject> listed_;  // the last catalog listing
    std::optional<std::int64_t> listedVersion_;  // the schema version it was read at
    std::string dialogOutcome_;         // the outcome line of a dialog's statement

    // The result sets of the last run of typed SQL, and those of the run going on.
    std::vector<std::unique_ptr<ResultSet>> sets_;
    std::vector<std::unique_ptr<ResultSet>> runSets_;
    std::size_t setOnShow_ = kNoResultSet;
    std::size_t resultBudget_ = DefaultResultBudget();
    bool readingHoldsLast_ = false;  // reading_ holds the last query's rows (stopped or failed)
    bool showingRunSet_ = false;     // a set of the run going on is on show
    bool recording_ = false;         // the run is typed SQL: history and statistics
    RunStats runStats_;
    std::optional<RunStats> lastRun_;
    std::chrono::steady_clock::time_point runStart_;

    bool running_ = false;
    bool cancelRequested_ = false;

    // How the rows on show can be edited, or why not; what the run going on traced.
    std::expected<EditableQuery, std::string> rowEdit_ = std::unexpected(std::string());
    std::expected<EditableQuery, std::string> runTrace_ = std::unexpected(std::string());
    std::string runText_;  // the statement a traced query stands for, in the history
    bool typedRollback_ = false;  // the run had a ROLLBACK of its own
    std::vector<RowUndo> rowUndo_;  // the row edits of the open transaction, oldest first
    const SqlFileSource* fileRun_ = nullptr;  // the SQL file running, for its progress
    std::optional<FileProgress> importRun_;   // the import's progress at its last tick
};

}  // namespace model
