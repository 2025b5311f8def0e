#include "model/Workspace.h"

#include <utility>

#include "data/Platform.h"
#include "model/ErrorText.h"
#include "model/LoadFailureText.h"
#include "model/ModelText.h"

namespace model {

ProgramPaths ProgramPaths::OfProgram() {
    const std::string dir = data::ProgramDirectory();
    return {dir, dir};
}

Workspace::Workspace(ProgramPaths paths, WorkspaceListener& listener)
    : listener_(listener),
      paths_(std::move(paths)),
      db_(paths_.libraryDirectory),
      remembered_(paths_.libraryDirectory) {}

std::string Workspace::OpenSettings() {
    if (!db_.Loaded()) Note(DescribeLoadFailure(db_.WhyNotLoaded()));
    const base::Result<void> opened =
        remembered_.Open(paths_.libraryDirectory, paths_.settingsDirectory);
    if (opened) return {};
    // The program works on without remembering; the user hears about it once. A table config
    // of the user's own is worth a message box: it stays as it is, and every run will say so
    // until the user moves it.
    if (opened.error().code == data::kForeignConfigTable)
        return text::kConfigForeignTable + opened.error().message;
    // Without the library the store, on the same one, failed for the same reason.
    Note(text::kConfigUnavailable +
         (db_.Loaded() ? opened.error().message : DescribeLoadFailure(db_.WhyNotLoaded())));
    return {};
}

void Workspace::ReopenLast() {
    const std::string last = remembered_.LastDatabase();
    if (last.empty()) return;
    // Opened without creating: a database deleted since the last run must not come back empty.
    if (!data::PathExists(last) || data::IsDirectory(last)) {
        Note(text::kLastDbMissing + last);
        return;
    }
    if (const base::Result<void> opened = Open(last, false); !opened)
        Note(text::kLastDbFailed + last + " " + DescribeError(opened.error()));
}

base::Result<void> Workspace::Save(SaveMoment moment) {
    const std::optional<std::string> sql = hooks_.sqlText ? hooks_.sqlText() : std::nullopt;
    base::Result<void> saved = remembered_.Save(moment, sql);
    if (saved || moment != SaveMoment::kTick) return saved;
    Note(text::kConfigSaveFailed + saved.error().message);
    return {};
}

base::Result<void> Workspace::Open(const std::string& fullPath, bool create) {
    base::Result<void> opened = session_.Open(fullPath, create);
    if (!opened) {
        // The previous database is open again when it could be; otherwise nothing is.
        if (!IsOpen()) {
            listed_.clear();
            listedVersion_.reset();
            ClearRows();
            listener_.DatabaseChanged();
        }
        return opened;
    }
    remembered_.SetLastDatabase(fullPath);
    (void)Save(SaveMoment::kTick);
    if (remembered_.IsOpen()) (void)recent_.Add(fullPath);  // a locked Dorvel.db misses one
    ClearRows();
    ListCatalog();
    listener_.DatabaseChanged();
    return opened;
}

base::Result<std::string> Workspace::Connect(const std::string& typed) {
    base::Result<std::string> path = ResolveDatabasePath(typed, paths_.settingsDirectory);
    if (!path) return path;
    if (base::Result<void> opened = Open(*path, true); !opened)
        return std::unexpected(std::move(opened.error()));
    return path;
}

void Workspace::Close() {
    if (!IsOpen()) return;
    session_.Close();
    remembered_.SetLastDatabase({});
    (void)Save(SaveMoment::kTick);
    listed_.clear();
    listedVersion_.reset();
    ClearRows();
    listener_.DatabaseChanged();
}

bool Workspace::Settle(PendingAnswer answer) {
    switch (answer) {
        case PendingAnswer::kCommit: {
            const Outcome committed = session_.Commit();
            NoteOutcome(committed);
            if (!InTransaction()) RowEditsEnded(false);
            return committed.Ok();  // a failed commit keeps the changes and the user here
        }
        case PendingAnswer::kRollback:
            NoteOutcome(session_.Rollback());
            if (!InTransaction()) RowEditsEnded(true);
            return true;
        case PendingAnswer::kKeepWorking:
            break;
    }
    return false;
}

void Workspace::Execute(std::string_view sql) {
    if (running_ || !IsOpen()) return;
    recording_ = true;
    typedRollback_ = false;
    const RunReport report = RunTraced(sql);
    recording_ = false;
    FlushHistory();
    lastRun_ = runStats_;
    lastRun_->elapsedMs = RunningMs();
    if (report.adoptStore) rowsSource_.reset();  // the typed query's rows are on show now
    ApplyReport(report);
    // A typed COMMIT or ROLLBACK, or a failure that rolled back, ends the row edits too.
    if (!rowUndo_.empty() && !InTransaction())
        RowEditsEnded(report.transactionLost || typedRollback_);
    ListCatalogAfter(report);
}

void Workspace::ShowRows(const SchemaObject& object) {
    if (running_ || !IsOpen()) return;
    const SchemaObject source = object;  // may be rowsSource_ itself
    const RunReport report = RunTraced(SelectAllSql(source.name));
    ApplyReport(report);
    if (report.adoptStore) rowsSource_ = source;
}

void Workspace::Refresh() {
    if (running_ || !IsOpen()) return;
    ListCatalog();
    if (!rowsSource_) return;
    if (Listed(*rowsSource_)) {
        ShowRows(*rowsSource_);
    } else {
        ClearRows();  // dropped behind the tree's back, by a typed statement
    }
}

void Workspace::Drop(const SchemaObject& object) {
    if (running_ || !IsOpen()) return;
    RunAndList(DropSql(object.kind, object.name));
    // Dropping a table takes its indexes and triggers along; the rows of a dropped object
    // must not stay on show as if it were still there.
    if (rowsSource_ && !Listed(*rowsSource_)) ClearRows();
}

void Workspace::Empty(const SchemaObject& table) {
    if (running_ || !IsOpen()) return;
    RunAndList(session_.EmptySql(table.name));
    // The rows on show may be the emptied table's, or a view's over it.
    if (rowsSource_ && Listed(*rowsSource_)) ShowRows(*rowsSource_);
}

base::Result<void> Workspace::RunDialogStatement(const std::string& sql) {
    // The dialog tells a failure in its own label; the log gets the outcome of a success.
    const RunReport report = RunShown(sql, false);
    if (report.Failed()) {
        if (report.transactionLost) Note(text::kTransactionLost);
        return std::unexpected(base::Error{report.lastCode, report.lastMessage});
    }
    dialogOutcome_ =
        report.lines.empty() ? MakeOutcome(SQLITE_OK, {}, 0).Line() : report.lines.back();
    return {};
}

void Workspace::ObjectCreated() {
    Note(dialogOutcome_);
    ListCatalog();
}

void Workspace::Commit() {
    if (running_ || !IsOpen()) return;
    NoteOutcome(session_.Commit());
    if (!InTransaction()) RowEditsEnded(false);
}

void Workspace::Rollback() {
    if (running_ || !IsOpen()) return;
    NoteOutcome(session_.Rollback());
    if (!InTransaction()) RowEditsEnded(true);
    ListCatalog();  // a rolled-back CREATE or DROP changes the schema back
}

void Workspace::SetTransactionMode(bool on) {
    if (running_ || !IsOpen()) return;
    // Turning the mode off commits what is open; a failed commit keeps the mode on.
    if (const std::optional<Outcome> committed = session_.SetTransactionMode(on))
        NoteOutcome(*committed);
    if (!InTransaction()) RowEditsEnded(false);
}

CommandState Workspace::StateOf(Command command) const {
    const bool checked = command == kCmdTransaction && TransactionMode();
    // Nothing starts inside a running statement.
    if (running_) return {false, checked};
    const bool open = IsOpen();
    switch (command) {
        case kCmdDisconnect:
        case kCmdRefresh:
        case kCmdExecute:
        case kCmdTransaction:
        case kCmdRunCurrent:
        case kCmdQueryPlan:
        case kCmdRunSqlFile:
        case kCmdExportObject:
        case kCmdImportCsv:
        case kCmdCopyCreate:
            return {open, checked};
        case kCmdExportResult:
            return {onShow_->ColumnCount() > 0, checked};
        case kCmdCopyRows:
        case kCmdCopyInsert:
        case kCmdSelectAll:
        case kCmdEditRow:
        case kCmdDeleteRow:
            return {onShow_->RowCount() > 0, checked};
        case kCmdInsertRow:
            return {open && onShow_->ColumnCount() > 0, checked};
        case kCmdRollback:
        case kCmdCommit:
            // SQLite's own state: a typed BEGIN or COMMIT counts as much as the transaction mode.
            return {open && InTransaction(), checked};
        default:
            return {true, checked};
    }
}

RunReport Workspace::Run(std::string_view sql, ResultStore& rows) {
    return RunSql(session_, sql, rows, {});
}

RunReport Workspace::RunShown(std::string_view sql, bool showLines, std::size_t hiddenColumns) {
    RunOptions options;
    options.hiddenColumns = hiddenColumns;
    return RunShown(WholeText(sql), showLines, options);
}

Workspace::RunScope::RunScope(Workspace& workspace)
    : workspace_(workspace), outer_(!std::exchange(workspace.running_, true)) {
    if (!outer_) return;
    workspace_.cancelRequested_ = false;
    workspace_.runStart_ = std::chrono::steady_clock::now();
}

Workspace::RunScope::~RunScope() {
    if (!outer_) return;
    workspace_.running_ = false;
    workspace_.listener_.RunEnded();
}

bool Workspace::KeepAlive() {
    if (hooks_.progress) hooks_.progress();
    return !cancelRequested_;
}

RunReport Workspace::RunShown(const ScriptSource& script, bool showLines, const RunOptions& given) {
    runTrace_ = std::unexpected(std::string());
    showingReading_ = false;
    showingRunSet_ = false;
    readingHoldsLast_ = false;
    runSets_.clear();
    reading_.SetBudget(resultBudget_);  // the whole budget, for the run's result sets
    runStats_ = {};
    runTicks_ = grewAtTick_ = 0;
    RunOptions options = given;
    options.statementEnded = [this](const StatementEnd& end) { StatementEnded(end); };
    options.progress = [this] { return OnProgress(); };
    options.rowsGrew = [this](const ResultStore&) { ShowReadingRows(); };
    options.confirmStop = [this] {
        if (!hooks_.confirmStop || hooks_.confirmStop()) return true;
        cancelRequested_ = false;  // runs on; a later stop asks again
        return false;
    };
    if (showLines) {
        options.linesAdded = [this](std::span<const std::string> lines) {
            listener_.LinesAdded(lines);
        };
    }
    const RunScope run(*this);
    return RunScript(session_, script, reading_, options);
}

bool Workspace::OnProgress() {
    ++runTicks_;
    // A later query of the text may have reset the rows being read since the last tick; the
    // list must not paint a count of rows the store no longer has.
    if (showingReading_) ShowReadingRows();
    if (hooks_.progress) hooks_.progress();
    return !cancelRequested_;
}

void Workspace::ShowReadingRows() {
    if (!showingReading_ || reading_.Columns() != readingColumns_ ||
        reading_.RowCount() < readingRows_) {
        showingReading_ = true;
        readingColumns_ = reading_.Columns();
        Show(&reading_);
    } else if (reading_.RowCount() != readingRows_) {
        // More rows are told every few ticks only: a list repaints its scroll bars for each new
        // row count, which takes a window more than the rows of a tick take to read.
        if (runTicks_ < grewAtTick_ + kTicksPerGrowth) return;
        grewAtTick_ = runTicks_;
        listener_.RowsGrew();
    }
    readingRows_ = reading_.RowCount();
}

void Workspace::ApplyReport(const RunReport& report) {
    const auto rest = std::span<const std::string>(report.lines).subspan(report.linesShown);
    if (!rest.empty()) listener_.LinesAdded(rest);
    if (report.adoptStore) {
        KeepResultSets();
    } else if (showingReading_ || showingRunSet_) {
        Show(Kept());  // back to the rows that were on show before the run
    }
    runSets_.clear();
    showingReading_ = false;
    readingColumns_.clear();
    readingRows_ = 0;
    ResultStore().swap(reading_);  // gives back the memory of the rows no longer shown
    listener_.PageChosen(report.page);
}

void Workspace::RunAndList(std::string_view sql) {
    const RunReport report = RunShown(sql);
    ApplyReport(report);
    ListCatalogAfter(report);
}

void Workspace::ListCatalog() {
    if (!IsOpen()) return;
    // Read first: a change between the two is then caught by the next look at the version.
    const base::Result<std::int64_t> version = session_.SchemaVersion();
    base::Result<std::vector<SchemaObject>> objects = session_.ListObjects();
    if (!objects) {
        listedVersion_.reset();
        Note(text::kListFailed + DescribeError(objects.error()));
        return;
    }
    listedVersion_ = version ? std::optional(*version) : std::nullopt;
    listed_ = std::move(*objects);
    listener_.CatalogListed(listed_);
}

void Workspace::ListCatalogAfter(const RunReport& report) {
    // Reading the catalog now would wait again, with the window frozen, for the lock that another
    // program holds; the catalog is listed again by the next run or a refresh.
    if (report.lastCode == SQLITE_BUSY && !InTransaction()) return;
    // A run that changed no schema, the run's own statements and other programs alike, leaves
    // the listing as it is: a large catalog is not read again after every query.
    if (listedVersion_) {
        const base::Result<std::int64_t> version = session_.SchemaVersion();
        if (version && *version == *listedVersion_) return;
    }
    ListCatalog();
}

bool Workspace::Listed(const SchemaObject& object) const {
    for (const SchemaObject& o : listed_) {
        if (o.kind == object.kind && o.name == object.name) return true;
    }
    return false;
}

void Workspace::ClearRows() {
    Show(nullptr);
    rowsSource_.reset();
    sets_.clear();
    runSets_.clear();
    setOnShow_ = kNoResultSet;
    ResultStore().swap(reading_);
    ResultStore().swap(shown_);
    rowEdit_ = std::unexpected(std::string());
    rowUndo_.clear();
}

void Workspace::Note(const std::string& line) {
    listener_.LinesAdded(std::span<const std::string>(&line, 1));
}

}  // namespace model
