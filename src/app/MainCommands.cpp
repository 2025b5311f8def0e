// The main window's commands: each takes its input from the window, asks the user where the
// workspace needs an answer, and hands the rest to the workspace. The creation dialogs open
// here. The window's own plumbing is in MainWindow.cpp.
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

void MainWindow::RunCommand(Command command) {
    switch (command) {
        case kCmdConnect:
            OnConnect();
            break;
        case kCmdDisconnect:
            if (SettlePendingWrites()) workspace_.Close();
            break;
        case kCmdRefresh:
            workspace_.Refresh();
            break;
        case kCmdExit:
            PostMessageW(Hwnd(), WM_CLOSE, 0, 0);
            break;
        case kCmdExecute:
            Save(model::SaveMoment::kTick);  // a long run should not put the text at risk
            workspace_.Execute(SqlToRun());
            break;
        case kCmdRollback:
            workspace_.Rollback();
            break;
        case kCmdCommit:
            workspace_.Commit();
            break;
        case kCmdTransaction:
            workspace_.SetTransactionMode(!workspace_.TransactionMode());
            break;
        case kCmdEmptyTable:
            if (const auto table = CurrentObject(ObjectKind::kTable)) workspace_.Empty(table->name);
            break;
        case kCmdDropTable:
        case kCmdDropView:
        case kCmdDropIndex:
        case kCmdDropTrigger: {
            const ObjectKind kind = command == kCmdDropTable  ? ObjectKind::kTable
                                    : command == kCmdDropView ? ObjectKind::kView
                                    : command == kCmdDropIndex ? ObjectKind::kIndex
                                                               : ObjectKind::kTrigger;
            if (const auto object = CurrentObject(kind)) workspace_.Drop(*object);
            break;
        }
        case kCmdCreateTable:
            OnCreateObject(ObjectKind::kTable);
            break;
        case kCmdCreateIndex:
            OnCreateObject(ObjectKind::kIndex);
            break;
        case kCmdCreateTrigger:
            OnCreateObject(ObjectKind::kTrigger);
            break;
    }
}

void MainWindow::OnStartUp() {
    if (!startupFile_.empty()) {
        OpenFile(data::FullPath(std::exchange(startupFile_, {})));
        if (!Exists() || workspace_.IsOpen()) return;
    }
    workspace_.ReopenLast();
}

void MainWindow::OnConnect() {
    // Asked before the dialog rather than from it: the dialog can only report a failed
    // connection, and keeping the old database is not one.
    if (!SettlePendingWrites()) return;
    dialogs::ConnectDialog dialog(errors_, [this](const std::string& typed) {
        return workspace_.Connect(typed, paths_.settingsDirectory);
    });
    if (!dialog.Create(Hwnd())) return;
    if (onDialogOpened) onDialogOpened(dialog);
    dialog.RunModal();
}

void MainWindow::OpenFile(const std::string& path) {
    if (!SettlePendingWrites()) return;
    // Never created: a dropped folder or a file gone since is refused, not made a database.
    if (const base::Result<void> opened = workspace_.Open(path, false); !opened) {
        errors_.Show(text::kMainCaption, std::string(text::kConnectFailed) + "\n" +
                                             model::DescribeError(opened.error()));
    }
}

bool MainWindow::SettlePendingWrites() {
    if (!workspace_.HasPendingWrites()) return true;
    const int answer = errors_.Ask(text::kPendingWritesTitle, text::kPendingWritesQuestion,
                                   MB_YESNOCANCEL | MB_ICONQUESTION);
    return workspace_.Settle(answer == IDYES  ? model::PendingAnswer::kCommit
                             : answer == IDNO ? model::PendingAnswer::kRollback
                                              : model::PendingAnswer::kKeepWorking);
}

std::string MainWindow::SqlToRun() const {
    const HWND box = sqlBox_.Hwnd();
    const int length = GetWindowTextLengthW(box);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(box, text.data(), length + 1)));
    DWORD start = 0, end = 0;
    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // The positions count UTF-16 units, so the selection is cut before the text becomes UTF-8.
    if (start < end && end <= text.size()) return base::Narrow(text.substr(start, end - start));
    return base::Narrow(text);
}

std::optional<model::SchemaObject> MainWindow::CurrentObject(ObjectKind kind) const {
    const std::optional<SchemaTree::Node> node = tree_.Current();
    if (!node || node->isCategory || node->kind != kind) return std::nullopt;
    return model::SchemaObject{node->name, kind};
}

void MainWindow::ShowCurrentRows() {
    const std::optional<SchemaTree::Node> node = tree_.Current();
    if (!node || node->isCategory) return;
    if (node->kind != ObjectKind::kTable && node->kind != ObjectKind::kView) return;
    workspace_.ShowRows({node->name, node->kind});
    pump_.HonourClose(Hwnd());
}

void MainWindow::OnTreeRightButton(std::optional<POINT> at) {
    if (Running()) return;
    const std::optional<SchemaTree::Node> node = tree_.Current();
    if (!node) return;
    const model::PopupKind kind = SchemaTree::PopupFor(*node);
    if (kind == model::PopupKind::None) return;
    if (onPopup) {
        onPopup(kind);
        return;
    }
    if (!at) {
        POINT pointer{};
        GetCursorPos(&pointer);
        at = pointer;
    }
    // The chosen item arrives as an ordinary WM_COMMAND, through the same gate as the menu bar.
    TrackPopupMenuEx(menus_.Popup(kind), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at->x,
                     at->y, Hwnd(), nullptr);
}

void MainWindow::OnCreateObject(ObjectKind kind) {
    if (!workspace_.IsOpen()) return;
    const dialogs::ExecuteFn execute = [this](const std::string& sql) {
        return workspace_.RunDialogStatement(sql);
    };
    const dialogs::CreatedFn created = [this, kind](const std::string& name) {
        workspace_.ObjectCreated();
        tree_.SelectObject(kind, name);
    };
    const dialogs::ListTablesFn tables = [this] { return workspace_.ListTables(); };
    const dialogs::ListColumnsFn columns = [this](const std::string& table) {
        return workspace_.ColumnsOf(table);
    };
    const auto show = [this](auto& dialog) {
        if (!dialog.Create(Hwnd())) return;
        if (onDialogOpened) onDialogOpened(dialog);
        dialog.RunModal();
    };
    switch (kind) {
        case ObjectKind::kTable: {
            dialogs::CreateTableDialog dialog(errors_, execute, created);
            return show(dialog);
        }
        case ObjectKind::kIndex: {
            dialogs::CreateIndexDialog dialog(errors_, tables, columns, execute, created);
            return show(dialog);
        }
        case ObjectKind::kTrigger: {
            dialogs::CreateTriggerDialog dialog(errors_, tables, columns, execute, created);
            return show(dialog);
        }
        case ObjectKind::kView:
            return;  // views are made by typed SQL only
    }
}

void MainWindow::DatabaseChanged() {
    if (!Exists()) return;
    const bool open = workspace_.IsOpen();
    SetDatabaseCaption(open ? std::optional<std::string>(workspace_.Path()) : std::nullopt);
    if (!open) tree_.Clear();
    tree_.Show(open);
    sqlBox_.SetReadOnly(!open);  // closed, the text stays for the next database
}

void MainWindow::CatalogListed(const std::vector<model::SchemaObject>& objects) {
    if (Exists()) tree_.List(objects);
}

void MainWindow::RowsReplaced(const model::ResultStore* rows) {
    if (!Exists()) return;
    if (rows) {
        results_.ShowStore(rows);
    } else {
        results_.ClearData();
    }
}

void MainWindow::RowsGrew() {
    if (Exists()) results_.RowsGrew();
}

void MainWindow::LinesAdded(std::span<const std::string> lines) {
    if (Exists()) pump_.NoteLines(lines);
}

void MainWindow::PageChosen(model::ResultPage page) {
    if (!Exists()) return;
    results_.ShowPage(page == model::ResultPage::kData ? ResultViews::kDataPage
                                                       : ResultViews::kOutcomePage);
}

void MainWindow::RunEnded() {
    pump_.Ended();
}

}  // namespace app
