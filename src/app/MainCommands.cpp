// The main window's commands and the session on the user's database behind them: connecting and
// disconnecting, running the SQL box, the transaction commands, the tree's popup commands and the
// creation dialogs. The window's own plumbing is in MainWindow.cpp.
#include <memory>
#include <utility>

#include "app/MainWindow.h"
#include "app/UiText.h"
#include "base/Text.h"
#include "data/Platform.h"
#include "dialogs/ConnectDialog.h"
#include "dialogs/CreateIndexDialog.h"
#include "dialogs/CreateTableDialog.h"
#include "dialogs/CreateTriggerDialog.h"
#include "model/CreateIndexSql.h"
#include "model/DialogText.h"
#include "model/ErrorText.h"
#include "model/ModelText.h"

namespace app {
namespace {

// Messages are looked at every 50 ms while a statement runs; a burst larger than this waits for
// the next tick, so a window that keeps asking to be painted cannot hold the statement up.
constexpr int kMessagesPerTick = 256;

bool IsKeyboardInput(UINT msg) {
    return msg >= WM_KEYFIRST && msg <= WM_KEYLAST;
}

bool IsMouseInput(UINT msg) {
    return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) ||
           (msg >= WM_NCMOUSEMOVE && msg <= WM_NCXBUTTONDBLCLK);
}

// Keeps the running flag true for exactly the span of a run, exceptions included.
class RunningScope {
public:
    explicit RunningScope(bool& running) : running_(running) { running_ = true; }
    ~RunningScope() { running_ = false; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    bool& running_;
};

}  // namespace

void MainWindow::RunCommand(Command command) {
    switch (command) {
        case kCmdConnect:
            OnConnect();
            break;
        case kCmdDisconnect:
            OnDisconnect();
            break;
        case kCmdRefresh:
            OnRefresh();
            break;
        case kCmdExit:
            PostMessageW(Hwnd(), WM_CLOSE, 0, 0);
            break;
        case kCmdExecute:
            OnExecute();
            break;
        case kCmdRollback:
            OnRollback();
            break;
        case kCmdCommit:
            OnCommit();
            break;
        case kCmdTransaction:
            OnToggleTransaction();
            break;
        case kCmdEmptyTable:
            OnEmptyTable();
            break;
        case kCmdDropTable:
            OnDrop(model::ObjectKind::kTable);
            break;
        case kCmdDropView:
            OnDrop(model::ObjectKind::kView);
            break;
        case kCmdDropIndex:
            OnDrop(model::ObjectKind::kIndex);
            break;
        case kCmdDropTrigger:
            OnDrop(model::ObjectKind::kTrigger);
            break;
        case kCmdCreateTable:
            OnCreateObject(model::ObjectKind::kTable);
            break;
        case kCmdCreateIndex:
            OnCreateObject(model::ObjectKind::kIndex);
            break;
        case kCmdCreateTrigger:
            OnCreateObject(model::ObjectKind::kTrigger);
            break;
    }
}

void MainWindow::OnStartUp() {
    if (!startupFile_.empty()) {
        OpenFile(data::FullPath(std::exchange(startupFile_, {})));
        if (!Exists() || session_.IsOpen()) return;
    }
    if (lastDb_.empty()) return;
    // Opened without creating: a database deleted since the last run must not come back empty.
    if (!data::PathExists(lastDb_) || data::IsDirectory(lastDb_)) {
        Note(text::kLastDbMissing + lastDb_);
        return;
    }
    if (const base::Result<void> opened = OpenDatabase(lastDb_, false); !opened) {
        Note(text::kLastDbFailed + lastDb_ + " " + model::DescribeError(opened.error()));
    }
}

void MainWindow::OnConnect() {
    // Asked before the dialog rather than from it: the dialog can only report a failed
    // connection, and keeping the old database is not one.
    if (!SettlePendingWrites()) return;
    dialogs::ConnectDialog dialog(errors_,
                                  [this](const std::string& typed) { return ConnectTo(typed); });
    if (!dialog.Create(Hwnd())) return;
    if (onDialogOpened) onDialogOpened(dialog);
    dialog.RunModal();
}

base::Result<std::string> MainWindow::ConnectTo(const std::string& typed) {
    base::Result<std::string> path = model::ResolveDatabasePath(typed, paths_.settingsDirectory);
    if (!path) return path;
    if (base::Result<void> opened = OpenDatabase(*path, true); !opened) {
        return std::unexpected(std::move(opened.error()));
    }
    return path;
}

void MainWindow::OpenFile(const std::string& path) {
    if (!SettlePendingWrites()) return;
    // Never created: a dropped folder or a file gone since is refused, not made a database.
    if (const base::Result<void> opened = OpenDatabase(path, false); !opened) {
        errors_.Show(text::kMainCaption, std::string(text::kConnectFailed) + "\n" +
                                             model::DescribeError(opened.error()));
    }
}

base::Result<void> MainWindow::OpenDatabase(const std::string& fullPath, bool create) {
    base::Result<void> opened = session_.Open(fullPath, create);
    if (!opened) {
        // The previous database is open again when it could be; otherwise nothing is.
        if (!session_.IsOpen()) ShowClosedState();
        return opened;
    }
    RememberDatabase(fullPath);
    ShowOpenState();
    return opened;
}

void MainWindow::ShowOpenState() {
    SetDatabaseCaption(session_.Path());
    ClearRows();
    sqlBox_.SetReadOnly(false);
    ListTree();
    tree_.Show(true);
    UpdateCommands();
}

void MainWindow::ShowClosedState() {
    SetDatabaseCaption(std::nullopt);
    tree_.Clear();
    listed_.clear();
    tree_.Show(false);
    ClearRows();
    sqlBox_.SetReadOnly(true);  // the text stays for the next database
    UpdateCommands();
}

void MainWindow::OnDisconnect() {
    if (!session_.IsOpen() || !SettlePendingWrites()) return;
    session_.Close();
    RememberDatabase({});
    ShowClosedState();
}

bool MainWindow::SettlePendingWrites() {
    if (!session_.IsOpen() || !session_.HasPendingWrites()) return true;
    const int answer = errors_.Ask(text::kPendingWritesTitle, text::kPendingWritesQuestion,
                                   MB_YESNOCANCEL | MB_ICONQUESTION);
    bool settled = false;
    if (answer == IDYES) {
        const model::Outcome committed = session_.Commit();
        Note(committed.Line());
        settled = committed.Ok();  // a failed commit keeps the changes and the user here
    } else if (answer == IDNO) {
        Note(session_.Rollback().Line());
        settled = true;
    }
    if (Exists()) UpdateCommands();
    return settled;
}

void MainWindow::OnExecute() {
    if (!session_.IsOpen()) return;
    SaveSqlIfChanged();  // a long run should not put the text at risk
    const model::RunReport report = RunWithProgress(SqlToRun());
    if (!Exists()) return;
    if (report.adoptStore) rowsSource_.reset();  // the list now holds the typed query's rows
    ApplyReport(report);
    ListTreeAfter(report);
    UpdateCommands();
    HonourCloseRequest();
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

model::RunReport MainWindow::RunWithProgress(std::string_view sql, bool showLines) {
    cancelRequested_ = false;
    progressNoted_ = false;
    showingPending_ = false;
    model::RunOptions options;
    options.progress = [this] { return OnRunProgress(); };
    options.rowsGrew = [this](const model::ResultStore&) { ShowPendingRows(); };
    options.confirmStop = [this] { return ConfirmStop(); };
    if (showLines) {
        options.linesAdded = [this](std::span<const std::string> lines) { NoteLines(lines); };
    }
    model::RunReport report;
    {
        const RunningScope running(running_);
        try {
            report = model::RunSql(session_, sql, pending_, options);
        } catch (...) {
            DropProgressNote();
            throw;
        }
    }
    DropProgressNote();
    if (quitCode_) PostQuitMessage(*std::exchange(quitCode_, std::nullopt));
    return report;
}

bool MainWindow::OnRunProgress() {
    if (onProgress) onProgress();
    if (!progressNoted_) {
        Note(text::kRunning);
        progressNoted_ = true;
    }
    // A later query of the text may have reset the rows on show since the last tick; the list
    // must not paint a count of rows the store no longer has.
    if (showingPending_) ShowPendingRows();
    PumpWhileRunning();
    return !cancelRequested_;
}

void MainWindow::PumpWhileRunning() {
    MSG msg{};
    for (int n = 0; n < kMessagesPerTick && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
        if (msg.message == WM_QUIT) {
            quitCode_ = static_cast<int>(msg.wParam);
            cancelRequested_ = true;
            continue;
        }
        // Input would start a command inside the running one; only Esc is heard, as a stop.
        if (IsKeyboardInput(msg.message)) {
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) cancelRequested_ = true;
            continue;
        }
        if (IsMouseInput(msg.message)) continue;
        DispatchMessageW(&msg);
    }
}

bool MainWindow::ConfirmStop() {
    if (quitCode_) return true;  // the program is ending: nothing is kept either way
    const int answer = errors_.Ask(text::kPendingWritesTitle, text::kStopWriteQuestion,
                                   MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
    if (answer == IDYES) return true;
    cancelRequested_ = false;  // runs on; a later Esc asks again
    return false;
}

void MainWindow::NoteLines(std::span<const std::string> lines) {
    if (!results_.ResultBox() || lines.empty()) return;
    if (!progressNoted_) {
        results_.AppendLines(lines);
        return;
    }
    // The running note stays the last line while the run goes on.
    std::vector<std::string> withNote(lines.begin(), lines.end());
    withNote.push_back(text::kRunning);
    results_.RemoveLastLine();
    results_.AppendLines(withNote);
}

void MainWindow::DropProgressNote() {
    if (std::exchange(progressNoted_, false) && results_.ResultBox()) results_.RemoveLastLine();
}

void MainWindow::ShowPendingRows() {
    if (!showingPending_ || pending_.Columns() != pendingColumns_ ||
        pending_.RowCount() < pendingRows_) {
        showingPending_ = true;
        pendingColumns_ = pending_.Columns();
        results_.ShowStore(&pending_);
    } else if (pending_.RowCount() != pendingRows_) {
        results_.RowsGrew();
    }
    pendingRows_ = pending_.RowCount();
}

void MainWindow::ApplyReport(const model::RunReport& report) {
    NoteLines(std::span<const std::string>(report.lines).subspan(report.linesShown));
    if (report.adoptStore) {
        shown_.swap(pending_);
        results_.ShowStore(&shown_);
    } else if (showingPending_) {
        results_.ShowStore(&shown_);  // back to the rows that were on show before the run
    }
    showingPending_ = false;
    pendingColumns_.clear();
    pendingRows_ = 0;
    model::ResultStore().swap(pending_);  // gives back the memory of the rows no longer shown
    results_.ShowPage(report.page == model::ResultPage::kData ? ResultViews::kDataPage
                                                              : ResultViews::kOutcomePage);
}

void MainWindow::ShowRowsOf(const model::SchemaObject& object) {
    const model::RunReport report = RunWithProgress(model::SelectAllSql(object.name));
    if (!Exists()) return;
    ApplyReport(report);
    if (report.adoptStore) rowsSource_ = object;
    UpdateCommands();
    HonourCloseRequest();
}

void MainWindow::ShowCurrentRows() {
    if (running_ || !session_.IsOpen()) return;
    const std::optional<SchemaTree::Node> node = tree_.Current();
    if (!node || node->isCategory) return;
    if (node->kind != model::ObjectKind::kTable && node->kind != model::ObjectKind::kView) return;
    ShowRowsOf({node->name, node->kind});
}

void MainWindow::HonourCloseRequest() {
    if (std::exchange(closeRequested_, false) && Exists()) PostMessageW(Hwnd(), WM_CLOSE, 0, 0);
}

void MainWindow::ClearRows() {
    rowsSource_.reset();
    results_.ClearData();
    model::ResultStore().swap(pending_);
    model::ResultStore().swap(shown_);
}

void MainWindow::OnRefresh() {
    if (!session_.IsOpen()) return;
    ListTree();
    if (rowsSource_) {
        if (Listed(*rowsSource_)) {
            ShowRowsOf(*rowsSource_);
        } else {
            ClearRows();  // dropped behind the tree's back, by a typed statement
        }
    }
    UpdateCommands();
}

void MainWindow::OnRollback() {
    if (!session_.IsOpen()) return;
    Note(session_.Rollback().Line());
    ListTree();  // a rolled-back CREATE or DROP changes the schema back
    UpdateCommands();
}

void MainWindow::OnCommit() {
    if (!session_.IsOpen()) return;
    Note(session_.Commit().Line());
    UpdateCommands();
}

void MainWindow::OnToggleTransaction() {
    if (!session_.IsOpen()) return;
    // Turning the mode off commits what is open; a failed commit keeps the mode on.
    if (const std::optional<model::Outcome> committed =
            session_.SetTransactionMode(!session_.TransactionMode())) {
        Note(committed->Line());
    }
    UpdateCommands();
}

void MainWindow::UpdateCommands() {
    const bool open = session_.IsOpen();
    for (Command c : {kCmdDisconnect, kCmdRefresh, kCmdExecute, kCmdTransaction}) {
        menus_.SetEnabled(c, open);
    }
    // SQLite's own state: a typed BEGIN or COMMIT counts as much as the transaction mode.
    const bool inTransaction = open && session_.InTransaction();
    menus_.SetEnabled(kCmdRollback, inTransaction);
    menus_.SetEnabled(kCmdCommit, inTransaction);
    menus_.SetChecked(kCmdTransaction, session_.TransactionMode());
}

void MainWindow::ListTree() {
    if (!session_.IsOpen()) return;
    base::Result<std::vector<model::SchemaObject>> objects = session_.ListObjects();
    if (!objects) {
        Note(text::kListFailed + model::DescribeError(objects.error()));
        return;
    }
    listed_ = std::move(*objects);
    tree_.List(listed_);
}

bool MainWindow::Listed(const model::SchemaObject& object) const {
    for (const model::SchemaObject& o : listed_) {
        if (o.kind == object.kind && o.name == object.name) return true;
    }
    return false;
}

void MainWindow::OnTreeRightButton(std::optional<POINT> at) {
    if (running_) return;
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

void MainWindow::OnEmptyTable() {
    const std::optional<SchemaTree::Node> node = tree_.Current();
    if (!session_.IsOpen() || !node || node->isCategory ||
        node->kind != model::ObjectKind::kTable) {
        return;
    }
    if (!RunFromMenu(session_.EmptySql(node->name))) return;
    // The rows on show may be the emptied table's, or a view's over it.
    if (rowsSource_ && Listed(*rowsSource_)) ShowRowsOf(*rowsSource_);
    UpdateCommands();
    HonourCloseRequest();
}

void MainWindow::OnDrop(model::ObjectKind kind) {
    const std::optional<SchemaTree::Node> node = tree_.Current();
    if (!session_.IsOpen() || !node || node->isCategory || node->kind != kind) return;
    if (!RunFromMenu(model::DropSql(kind, node->name))) return;
    // Dropping a table takes its indexes and triggers along; the rows of a dropped object
    // must not stay on show as if it were still there.
    if (rowsSource_ && !Listed(*rowsSource_)) ClearRows();
    UpdateCommands();
    HonourCloseRequest();
}

bool MainWindow::RunFromMenu(const std::string& sql) {
    const model::RunReport report = RunWithProgress(sql);
    if (!Exists()) return false;
    ApplyReport(report);
    ListTreeAfter(report);
    return true;
}

void MainWindow::ListTreeAfter(const model::RunReport& report) {
    // Reading the catalog now would wait again, with the window frozen, for the lock that another
    // program holds; the tree is listed again by the next run or 刷新表内容.
    if (report.lastCode == SQLITE_BUSY && !session_.InTransaction()) return;
    // Any statement may have changed the schema; listing is cheap next to the run.
    ListTree();
}

base::Result<std::vector<std::string>> MainWindow::ListTables() {
    std::vector<std::string> names;
    data::Statement stmt;
    int rc = db_.Prepare(model::kTableListSql, stmt);
    if (rc == SQLITE_OK) {
        while ((rc = db_.Step(stmt)) == SQLITE_ROW) {
            names.push_back(db_.ColumnText(stmt, 0).value_or(""));
        }
    }
    // A failure part-way is a failure: a shortened list would pass for the whole.
    if (rc != SQLITE_DONE) return std::unexpected(base::Error{rc, db_.ErrorMessage()});
    return names;
}

void MainWindow::OnCreateObject(model::ObjectKind kind) {
    if (!session_.IsOpen()) return;
    const dialogs::ExecuteFn execute = [this](const std::string& sql) -> base::Result<void> {
        // The dialog tells a failure in its own label; the log gets the outcome of a success.
        const model::RunReport report = RunWithProgress(sql, false);
        if (report.Failed()) {
            if (report.transactionLost) Note(text::kTransactionLost);
            UpdateCommands();
            return std::unexpected(base::Error{report.lastCode, report.lastMessage});
        }
        dialogOutcome_ = report.lines.empty() ? model::MakeOutcome(SQLITE_OK, {}, 0).Line()
                                              : report.lines.back();
        return {};
    };
    const dialogs::CreatedFn created = [this, kind](const std::string& name) {
        Note(dialogOutcome_);
        ListTree();
        tree_.SelectObject(kind, name);
    };
    const dialogs::ListTablesFn listTables = [this] { return ListTables(); };
    const dialogs::ListColumnsFn listColumns = [this](const std::string& table) {
        return session_.ColumnsOf(table);
    };

    std::unique_ptr<dialogs::DialogWindow> dialog;
    bool made = false;
    switch (kind) {
        case model::ObjectKind::kTable: {
            auto table = std::make_unique<dialogs::CreateTableDialog>(errors_, execute, created);
            made = table->Create(Hwnd());
            dialog = std::move(table);
            break;
        }
        case model::ObjectKind::kIndex: {
            auto index = std::make_unique<dialogs::CreateIndexDialog>(
                errors_, listTables, listColumns, execute, created);
            made = index->Create(Hwnd());
            dialog = std::move(index);
            break;
        }
        case model::ObjectKind::kTrigger: {
            auto trigger = std::make_unique<dialogs::CreateTriggerDialog>(
                errors_, listTables, listColumns, execute, created);
            made = trigger->Create(Hwnd());
            dialog = std::move(trigger);
            break;
        }
        case model::ObjectKind::kView:
            return;  // views are made by typed SQL only
    }
    if (!made) return;
    if (onDialogOpened) onDialogOpened(*dialog);
    dialog->RunModal();
    if (!Exists()) return;
    UpdateCommands();
    HonourCloseRequest();
}

}  // namespace app
