/*
 * Connects the main window's tool strip and tool commands to the workspace. Create builds the
 * strip's five controls on the parent and fills them through Show; after that, Show redraws them
 * from the workspace, and Tick keeps the running clock current. Commands that would replace the
 * open database call Settle first, so uncommitted writes are committed, rolled back or kept before
 * anything is lost. Failures to open are reported through the error sink, and FillRecent keeps a
 * snapshot of the recent list that OnRecent later reads.
 */
#include "app/Workbench.h"

#include <utility>

#include "app/UiText.h"
#include "base/Text.h"
#include "dialogs/HistoryDialog.h"
#include "model/DialogText.h"
#include "model/ErrorText.h"
#include "model/RunSummary.h"
#include "win/Dpi.h"
#include "win/FileDialogs.h"

namespace app {

// FillRecent and OnRecent reserve kRecentCount menu ids from kRecentFirst; this keeps that range
// as large as the data layer's list of recent databases.
static_assert(kRecentCount == static_cast<int>(data::kRecentLimit));

std::optional<std::string> ChooseDatabaseFile(HWND owner) {
    return win::ChooseFileName(owner, win::FileDialogKind::kOpen, text::kOpenFilter,
                               text::kOpenTitle);
}

bool Workbench::Create(HWND parent, int dpi) {
    parent_ = parent;
    font_ = win::MessageFont(dpi);
    const HFONT f = font_.Get();
    if (!state_.Create(parent, kIdState, {}, {}, win::Label::kDefaultStyle, f)) return false;
    if (!stats_.Create(parent, kIdStats, {}, {}, win::Label::kDefaultStyle | SS_ENDELLIPSIS, f))
        return false;
    if (!stop_.Create(parent, kIdStop, {}, text::kStop, win::Button::kDefaultStyle, f))
        return false;
    if (!setsLabel_.Create(parent, kIdSetsLabel, {}, text::kResultSets, win::Label::kDefaultStyle,
                           f))
        return false;
    if (!sets_.Create(parent, kIdSets, {}, win::ComboBox::kDropDownList, f)) return false;
    // A chooser put here before Create, such as a test's, is kept.
    if (!chooseFile) chooseFile = ChooseDatabaseFile;
    Show();
    return true;
}

void Workbench::Layout(const model::ToolStripLayout& l) {
    state_.SetBox(l.state);
    stats_.SetBox(l.stats);
    stop_.SetBox(l.stop);
    setsLabel_.SetBox(l.setsLabel);
    sets_.SetBox(l.sets);
}

// Every strip control is pointed at the new font, so none keeps the font of the old DPI.
void Workbench::SetDpi(int dpi) {
    font_ = win::MessageFont(dpi);
    for (win::Control* c :
         std::initializer_list<win::Control*>{&state_, &stats_, &stop_, &setsLabel_, &sets_})
        c->SetFont(font_.Get());
}

// Before Create succeeds the combo box is empty, and nothing is touched. The stop button is
// disabled here, and only Tick enables it again. A result set index of model::kNoResultSet becomes
// -1, which leaves the combo box with no choice shown.
void Workbench::Show() {
    if (!sets_) return;
    const bool open = workspace_.IsOpen();
    state_.SetText(open ? std::string(model::TransactionStateText(workspace_.InTransaction(),
                                                                  workspace_.HasPendingWrites()))
                        : std::string());
    const std::optional<model::RunStats>& last = workspace_.LastRun();
    stats_.SetText(open && last ? model::RunStatsText(*last) : std::string());
    stop_.Enable(false);
    sets_.Clear();
    const auto& sets = workspace_.ResultSets();
    for (std::size_t i = 0; i < sets.size(); ++i)
        sets_.AddItem(model::ResultSetCaption(i, sets[i]->statement, sets[i]->rows.RowCount()));
    const std::size_t onShow = workspace_.ResultSetOnShow();
    sets_.SetCurrent(onShow == model::kNoResultSet ? -1 : static_cast<int>(onShow));
    sets_.Enable(!sets.empty());
}

// The text is set only when it differs, so a tick that leaves the clock unchanged does not repaint
// the label.
void Workbench::Tick() {
    if (!stats_) return;
    const auto file = workspace_.FileRunProgress();
    const std::string running =
        file ? model::RunningFileText(workspace_.RunningMs(), *file)
             : model::RunningText(workspace_.RunningMs());
    if (stats_.Text() != running) stats_.SetText(running);
    if (!stop_.Enabled()) stop_.Enable(true);
}

// Any other notification from ids kIdState to kIdSets (1101 to 1105) is still reported as handled,
// because it belongs to the strip.
bool Workbench::OnControl(int id, int code) {
    if (id == kIdStop && code == BN_CLICKED) {
        if (workspace_.Running()) workspace_.Cancel();  // as Esc does
        return true;
    }
    if (id == kIdSets && code == CBN_SELCHANGE) {
        if (const int chosen = sets_.Current(); chosen >= 0)
            workspace_.ShowResultSet(static_cast<std::size_t>(chosen));
        return true;
    }
    return id >= kIdState && id <= kIdSets;
}

// The list is copied into recentShown_ when the menu opens, so OnRecent maps an item id to the
// path the user saw, for example kRecentFirst + 2 to recentShown_[2]. While a statement runs,
// every item is greyed.
void Workbench::FillRecent(HMENU menu) {
    while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
    recentShown_ = workspace_.RecentDatabases();
    const UINT running = workspace_.Running() ? MF_GRAYED : 0;
    for (std::size_t i = 0; i < recentShown_.size() && i < std::size_t{kRecentCount}; ++i) {
        AppendMenuW(menu, MF_STRING | running, kRecentFirst + i,
                    base::Widen(recentShown_[i]).c_str());
    }
    if (recentShown_.empty())
        AppendMenuW(menu, MF_STRING | MF_GRAYED, 0, base::Widen(text::kRecentNone).c_str());
}

// An id inside the recent range is always handled, even when it is ignored during a run or lies
// past the snapshot.
bool Workbench::OnRecent(int id) {
    const int i = id - kRecentFirst;
    if (i < 0 || i >= kRecentCount) return false;
    if (workspace_.Running() || i >= static_cast<int>(recentShown_.size())) return true;
    const std::string path = recentShown_[static_cast<std::size_t>(i)];
    if (!Settle()) return true;
    TellFailure(workspace_.OpenRecent(path));
    Show();
    return true;
}

void Workbench::Run(Command command) {
    switch (command) {
        case kCmdOpenFile:
            return OpenChosenFile();
        case kCmdRunCurrent: {
            const SqlEditor::Caret at = sqlBox_.AtCaret();
            // A selection runs as F8 runs it; otherwise the statement that holds the caret.
            if (at.selection) return workspace_.Execute(at.text);
            return workspace_.ExecuteAt(at.text, at.offset);
        }
        // With a selection the plan starts at offset 0 of the selected text; otherwise it uses the
        // statement at the caret.
        case kCmdQueryPlan: {
            const SqlEditor::Caret at = sqlBox_.AtCaret();
            return workspace_.ShowPlan(at.text, at.selection ? 0 : at.offset);
        }
        case kCmdHistory:
            return OpenHistory();
        default:
            return;
    }
}

void Workbench::OpenChosenFile() {
    // Asked before the dialog, as for 连接数据库: keeping the old database is no failure.
    if (!Settle()) return;
    const std::optional<std::string> path = chooseFile(parent_);
    if (path) OpenFile(*path);
}

// OpenFile calls Settle itself because drops and the command line reach it without OpenChosenFile.
void Workbench::OpenFile(const std::string& path) {
    if (!Settle()) return;
    // Never created: a dropped folder or a file gone since is refused, not made a database.
    TellFailure(workspace_.Open(path, false));
}

// A successful open says nothing; a failure shows the connect-failed line with the error's
// description below it.
void Workbench::TellFailure(const base::Result<void>& opened) {
    if (opened) return;
    errors_.Show(text::kMainCaption, std::string(text::kConnectFailed) + "\n" +
                                         model::DescribeError(opened.error()));
}

// Cancel, or any answer other than Yes or No, becomes kKeepWorking; the result is whatever the
// workspace's Settle decides.
bool Workbench::Settle() {
    if (!workspace_.HasPendingWrites()) return true;
    const int answer = errors_.Ask(text::kPendingWritesTitle, text::kPendingWritesQuestion,
                                   MB_YESNOCANCEL | MB_ICONQUESTION);
    return workspace_.Settle(answer == IDYES  ? model::PendingAnswer::kCommit
                             : answer == IDNO ? model::PendingAnswer::kRollback
                                              : model::PendingAnswer::kKeepWorking);
}

// The dialog receives an empty path when no database is open. A statement picked in it replaces
// the editor's selection, and once the modal loop ends focus goes back to the editor.
void Workbench::OpenHistory() {
    dialogs::HistoryDialog dialog(
        errors_, workspace_.History(), workspace_.IsOpen() ? workspace_.Path() : std::string(),
        [this](const std::string& statement) { sqlBox_.ReplaceSel(statement); });
    if (!dialog.Create(parent_)) return;
    if (onDialogOpened) onDialogOpened(dialog);
    dialog.RunModal();
    sqlBox_.Focus();
}

}  // namespace app
