// The main window's commands: each takes its input from the window, asks the user where the
// workspace needs an answer, and hands the rest to the workspace. The creation dialogs open
// here. The window's own plumbing is in MainWindow.cpp.
#include <functional>
#include <utility>

#include "app/MainWindow.h"
#include "app/UiText.h"
#include "base/Text.h"
#include "data/Platform.h"
#include "dialogs/ConnectDialog.h"
#include "dialogs/CreateIndexDialog.h"
#include "dialogs/CreateTableDialog.h"
#include "dialogs/CreateTriggerDialog.h"
#include "model/DialogText.h"
#include "model/ErrorText.h"

namespace app {

using model::ObjectKind;
using model::SchemaObject;

// Reached from OnCommand once the command is known to be enabled. Each case acts itself or calls a
// helper, and anything not listed goes to bench_.Run.
void MainWindow::RunCommand(Command command) {
    switch (command) {
        case kCmdConnect: return OnConnect();
        // The database is closed only when bench_.Settle returns true.
        case kCmdDisconnect: if (bench_.Settle()) workspace_.Close(); return;
        case kCmdRefresh: return workspace_.Refresh();
        // Posted rather than acted on, so the close runs through WM_CLOSE and OnClose after this
        // command has returned.
        case kCmdExit: PostMessageW(Hwnd(), WM_CLOSE, 0, 0); return;
        case kCmdExecute:
            Save(model::SaveMoment::kTick);  // a long run should not put the text at risk
            return workspace_.Execute(sqlBox_.TextToRun());
        case kCmdRollback: return workspace_.Rollback();
        case kCmdCommit: return workspace_.Commit();
        // Flips the mode to the opposite of its current state.
        case kCmdTransaction: return workspace_.SetTransactionMode(!workspace_.TransactionMode());
        case kCmdEmptyTable: return OnCurrent(ObjectKind::kTable, &model::Workspace::Empty);
        case kCmdDropTable: return OnCurrent(ObjectKind::kTable, &model::Workspace::Drop);
        case kCmdDropView: return OnCurrent(ObjectKind::kView, &model::Workspace::Drop);
        case kCmdDropIndex: return OnCurrent(ObjectKind::kIndex, &model::Workspace::Drop);
        case kCmdDropTrigger: return OnCurrent(ObjectKind::kTrigger, &model::Workspace::Drop);
        case kCmdCreateTable: return OnCreateObject(ObjectKind::kTable);
        case kCmdCreateIndex: return OnCreateObject(ObjectKind::kIndex);
        case kCmdCreateTrigger: return OnCreateObject(ObjectKind::kTrigger);
        case kCmdCopyRows: results_.CopySelection(); return;
        case kCmdSelectAll: return results_.SelectAll();
        case kCmdEditRow: return rowEdits_.Edit(Hwnd());
        case kCmdInsertRow: return rowEdits_.Insert(Hwnd());
        case kCmdDeleteRow: return rowEdits_.Delete();
        // HonourClose is called once the import or SQL file has returned, as after the other long
        // commands here.
        case kCmdImportCsv: dataIn_.ImportCsv(Hwnd()); return pump_.HonourClose(Hwnd());
        case kCmdRunSqlFile: dataIn_.RunSqlFile(Hwnd()); return pump_.HonourClose(Hwnd());
        case kCmdExportResult:
        case kCmdExportObject:
        case kCmdCopyCreate:
        case kCmdCopyInsert:
            exporter_.Run(command, Hwnd(), onDialogOpened);
            return pump_.HonourClose(Hwnd());
        default: return bench_.Run(command);
    }
}

// Does nothing when the tree's current node is not an object of that kind, for example Drop Table
// while a view is selected.
void MainWindow::OnCurrent(ObjectKind kind, void (model::Workspace::*act)(const SchemaObject&)) {
    if (const auto object = tree_.CurrentObject(kind)) (workspace_.*act)(*object);
}

void MainWindow::OnStartUp() {
    // The settings notice is taken and cleared, so it is shown at most once.
    const std::string notice = std::exchange(settingsNotice_, {});
    if (!notice.empty()) errors_.Show(text::kMainCaption, notice);
    // The message box can end with the window gone, so each later step checks it first.
    if (!Exists()) return;
    if (!startupFile_.empty()) {
        // A file named at start-up comes first; the last database is reopened only if the window
        // still exists and no database is open.
        bench_.OpenFile(data::FullPath(std::exchange(startupFile_, {})));
        if (!Exists() || workspace_.IsOpen()) return;
    }
    workspace_.ReopenLast();
}

void MainWindow::OnConnect() {
    // Asked before the dialog rather than from it: the dialog can only report a failed
    // connection, and keeping the old database is not one.
    if (!bench_.Settle()) return;
    OpenDialog<dialogs::ConnectDialog>(std::bind_front(&model::Workspace::Connect, &workspace_));
}

// Every dialog opened this way gets the error sink first, then the given arguments. A failed
// Create shows nothing, and the test hook sees the dialog before its modal loop. RunModal's result
// is not used: the dialog acts through the callbacks it was given.
template <class Dialog, class... Args>
void MainWindow::OpenDialog(Args&&... args) {
    Dialog dialog(errors_, std::forward<Args>(args)...);
    if (!dialog.Create(Hwnd())) return;
    if (onDialogOpened) onDialogOpened(dialog);
    dialog.RunModal();
}

void MainWindow::ShowCurrentRows() {
    // The same table-then-view order as export.
    std::optional<model::SchemaObject> object = tree_.CurrentObject(ObjectKind::kTable);
    if (!object) object = tree_.CurrentObject(ObjectKind::kView);
    if (!object) return;
    workspace_.ShowRows(*object);
    pump_.HonourClose(Hwnd());
}

void MainWindow::OnTreeRightButton(std::optional<POINT> at) {
    // No popup opens while a statement runs.
    if (Running()) return;
    const std::optional<SchemaTree::Node> node = tree_.Current();
    const model::PopupKind kind = node ? SchemaTree::PopupFor(*node) : model::PopupKind::None;
    if (kind == model::PopupKind::None) return;
    // The chosen item comes through the same gate as the menu bar's.
    if (onPopup) return onPopup(kind);
    menus_.TrackPopup(kind, Hwnd(), at);
}

void MainWindow::OnDataListMenu(std::optional<POINT> at) {
    if (Running() || !workspace_.RowsOnShow().ColumnCount()) return;
    // The menu key gives no point, so the menu opens at the selection's anchor.
    if (!at) at = results_.SelectionAnchor();
    if (onPopup) return onPopup(model::PopupKind::DataList);
    menus_.TrackPopup(model::PopupKind::DataList, Hwnd(), at);
}

void MainWindow::OnCreateObject(ObjectKind kind) {
    if (!workspace_.IsOpen()) return;
    using model::Workspace;
    // The dialogs get workspace calls bound to this workspace. created refreshes the workspace and
    // then selects the new object, by its kind and name, in the tree.
    const dialogs::ExecuteFn execute = std::bind_front(&Workspace::RunDialogStatement, &workspace_);
    const dialogs::ListTablesFn tables = std::bind_front(&Workspace::ListTables, &workspace_);
    const dialogs::ListColumnsFn columns = std::bind_front(&Workspace::ColumnsOf, &workspace_);
    const dialogs::CreatedFn created = [this, kind](const std::string& name) {
        workspace_.ObjectCreated();
        tree_.SelectObject(kind, name);
    };
    switch (kind) {
        case ObjectKind::kTable:
            return OpenDialog<dialogs::CreateTableDialog>(execute, created);
        case ObjectKind::kIndex:
            return OpenDialog<dialogs::CreateIndexDialog>(tables, columns, execute, created);
        case ObjectKind::kTrigger:
            return OpenDialog<dialogs::CreateTriggerDialog>(tables, columns, execute, created);
        case ObjectKind::kView:
            return;  // views are made by typed SQL only
    }
}

}  // namespace app
