#pragma once
// The workbench of the main window: the tool strip in the band between the SQL frame and the
// result tabs (the transaction state, the last run, the running clock with its stop button, the
// choice of result sets) and the commands of the menu 工具: open a file, the recent databases,
// the statement at the caret, its query plan and the history window.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandIds.h"
#include "app/SqlEditor.h"
#include "model/Layout.h"
#include "model/Workspace.h"
#include "win/Controls.h"
#include "win/ErrorSink.h"
#include "win/Handles.h"

namespace dialogs {
class DialogWindow;
}  // namespace dialogs

namespace app {

class Workbench {
public:
    // Control ids of the strip's units, after the main window's own.
    enum ControlId : int { kIdState = 1101, kIdStats, kIdStop, kIdSetsLabel, kIdSets };

    Workbench(ErrorSink& errors, model::Workspace& workspace, SqlEditor& sqlBox)
        : errors_(errors), workspace_(workspace), sqlBox_(sqlBox) {}

    bool Create(HWND parent, int dpi);
    void Layout(const model::ToolStripLayout& layout);
    void SetDpi(int dpi);

    // Shows what the workspace says now: the state, the last run, its result sets.
    void Show();
    // A tick of a running statement: the running clock, and the stop button usable.
    void Tick();
    HWND StopButton() const { return stop_.Hwnd(); }

    // The strip's own notifications; false for any other control.
    bool OnControl(int id, int code);
    // A recent database's item; false for any other id.
    bool OnRecent(int id);
    // The menu 最近的数据库 is about to open.
    void FillRecent(HMENU menu);
    // The commands of 工具.
    void Run(Command command);

    // Asks what becomes of uncommitted changes before they would be lost; false: keep working.
    bool Settle();
    // A file given outside the connect dialog (chosen, dropped, named on the command line),
    // never created; a failure is told in a message box.
    void OpenFile(const std::string& path);
    // The file the user chooses to open; nothing when cancelled. The standard Open dialog
    // unless a test puts its own chooser here.
    std::function<std::optional<std::string>(HWND owner)> chooseFile;
    // A dialog has been created and its modal loop is about to start (for tests).
    std::function<void(dialogs::DialogWindow&)> onDialogOpened;

    win::ComboBox& ResultSets() { return sets_; }
    const win::Label& StateLabel() const { return state_; }
    const win::Label& StatsLabel() const { return stats_; }

private:
    void OpenChosenFile();
    void OpenHistory();
    // A database that did not open, in the connect dialog's words.
    void TellFailure(const base::Result<void>& opened);

    ErrorSink& errors_;
    model::Workspace& workspace_;
    SqlEditor& sqlBox_;
    HWND parent_ = nullptr;
    win::UniqueFont font_;
    win::Label state_;
    win::Label stats_;
    win::Button stop_;
    win::Label setsLabel_;
    win::ComboBox sets_;
    std::vector<std::string> recentShown_;  // the recent databases as their items show them
};

// The standard Open dialog for a database file; nothing when cancelled.
std::optional<std::string> ChooseDatabaseFile(HWND owner);
// The standard Open dialog with a title and a filter (pairs of NUL-ended strings).
std::optional<std::string> ChooseFileToOpen(HWND owner, const char* caption,
                                            const wchar_t* filter);

}  // namespace app
