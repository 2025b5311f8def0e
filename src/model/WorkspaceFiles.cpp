// Data into the workspace's database: an SQL file run statement by statement, and a CSV file
// imported into a table.
#include <utility>

#include "model/CsvImportRun.h"
#include "model/LockWait.h"
#include "model/ModelText.h"
#include "model/SqlFileRun.h"
#include "model/Workspace.h"

namespace model {

void Workspace::RunSqlFile(const std::string& path) {
    if (running_ || !IsOpen()) return;
    SqlFileSource file([this](const char* sql) { return db_.IsComplete(sql); });
    if (const base::Result<void> opened = file.Open(path); !opened) {
        Note(opened.error().message);
        listener_.PageChosen(ResultPage::kOutcome);
        return;
    }
    // A file of a million statements would fill the log and the memory: only a failure and
    // the closing line are told, and the rows of its queries are counted, not kept.
    RunOptions options;
    options.outcomeLines = false;
    options.keepRows = false;
    fileRun_ = &file;
    RunReport report;
    try {
        report = RunShown(file.Source(), true, options);
    } catch (...) {
        fileRun_ = nullptr;
        throw;
    }
    fileRun_ = nullptr;
    lastRun_ = runStats_;
    lastRun_->elapsedMs = RunningMs();
    report.lines.push_back(text::kFileStatementsBefore +
                           std::to_string(report.statementsSucceeded) + text::kFileStatementsAfter +
                           ElapsedText(lastRun_->elapsedMs));
    ApplyReport(report);
    // Reading the catalog would wait again for a lock another program holds.
    if (report.lastCode == SQLITE_BUSY && !InTransaction()) return;
    Refresh();
    listener_.PageChosen(ResultPage::kOutcome);
}

std::optional<FileProgress> Workspace::FileRunProgress() const {
    if (!fileRun_) return importRun_;
    return FileProgress{runStats_.statements, false, fileRun_->BytesRead(), fileRun_->Size()};
}

ImportResult Workspace::ImportCsv(const ImportJob& job) {
    if (running_ || !IsOpen()) return {false, 0, {}};
    ImportHooks hooks;
    hooks.progress = [this](const FileProgress& progress) {
        importRun_ = progress;
        return KeepAlive();
    };
    ImportResult result;
    {
        const RunScope run(*this);
        try {
            // Another program's lock is waited for with the window alive, as a statement's is.
            LockWait wait(db_, [this] { return KeepAlive(); });
            result = model::ImportCsv(db_, session_, job, hooks);
            wait.RethrowIfFailed();
        } catch (...) {
            importRun_.reset();
            throw;
        }
    }
    importRun_.reset();
    Note(result.line);
    ListCatalog();
    // The rows on show may be the table's, which has more now.
    if (result.ok && rowsSource_ && rowsSource_->name == job.table && Listed(*rowsSource_))
        ShowRows(*rowsSource_);
    listener_.PageChosen(ResultPage::kOutcome);
    return result;
}

}  // namespace model
