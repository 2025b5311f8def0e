/*
 * Both commands do nothing without an open database or while a statement runs. Files are chosen
 * through Choose, which prefers the injected chooser. The CSV dialog gets callbacks into the
 * workspace for the table list and for file picking, so it works without knowing the workspace.
 */
#include "app/DataIn.h"

#include "app/UiText.h"
#include "app/Workbench.h"
#include "dialogs/ImportCsvDialog.h"
#include "model/CsvImportRun.h"
#include "model/DialogText.h"
#include "win/FileDialogs.h"

namespace app {

// A set chooseFile replaces both Open dialogs, so the filters and titles below apply only to the
// standard dialog.
std::optional<std::string> DataIn::Choose(HWND owner, FileKind kind) {
    if (chooseFile) return chooseFile(owner, kind);
    return kind == FileKind::kCsv
               ? win::ChooseFileName(owner, win::FileDialogKind::kOpen, text::kCsvFileFilter,
                                     text::kImportChooseTitle)
               : win::ChooseFileName(owner, win::FileDialogKind::kOpen, text::kSqlFileFilter,
                                     text::kRunSqlFileTitle);
}

void DataIn::ImportCsv(HWND owner) {
    if (!workspace_.IsOpen() || workspace_.Running()) return;
    const std::optional<model::SchemaObject> table = tree_.CurrentObject(model::ObjectKind::kTable);
    dialogs::ImportCsvDialog dialog(
        errors_, table ? table->name : std::string(), [this] { return workspace_.ListTables(); },
        [this](HWND dialogWindow) { return Choose(dialogWindow, FileKind::kCsv); });
    if (!dialog.Create(owner)) return;
    if (onDialogOpened) onDialogOpened(dialog);
    // Cancel, or a dialog that produced no job, ends here without touching the workspace.
    if (dialog.RunModal() != IDOK || !dialog.Job()) return;
    const model::ImportJob job = *dialog.Job();
    // The tree moves to the imported table only when the import reports success.
    if (workspace_.ImportCsv(job).ok) tree_.SelectObject(model::ObjectKind::kTable, job.table);
}

void DataIn::RunSqlFile(HWND owner) {
    if (!workspace_.IsOpen() || workspace_.Running()) return;
    if (const std::optional<std::string> path = Choose(owner, FileKind::kSql))
        workspace_.RunSqlFile(*path);
}

}  // namespace app
