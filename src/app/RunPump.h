#pragma once
// Keeps the main window alive while a statement runs on the window's thread: at each tick of the
// run it shows the running note and handles the waiting messages, with input dropped but Esc
// heard as a stop. It asks the questions of a run (stop a write, close the window) and keeps
// the log's running note the last line while lines arrive.
#include <windows.h>

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "app/ResultViews.h"
#include "model/Workspace.h"
#include "win/ErrorSink.h"

namespace app {

class RunPump {
public:
    RunPump(ErrorSink& errors, model::Workspace& workspace, ResultViews& results)
        : errors_(errors), workspace_(workspace), results_(results) {}

    // A tick of the run: onTick, the running note once, then the window's messages.
    void Tick();
    // Esc would stop a write and with it roll back the transaction's earlier changes.
    bool ConfirmStop();
    // Lines in the log in one update, before the running note while it shows.
    void NoteLines(std::span<const std::string> lines);
    // The run is over: the running note goes, and a quit taken off the queue is posted again.
    void Ended();
    // WM_CLOSE while running: asks; yes stops the run, and the close follows once it has ended.
    void AskToClose();
    // After a command: the close chosen during its run.
    void HonourClose(HWND window);

    // The one unit that takes the mouse while a statement runs: the stop button.
    HWND stopButton = nullptr;
    // Each tick, before the window looks at its messages (for tests).
    std::function<void()> onTick;

private:
    void Pump();

    ErrorSink& errors_;
    model::Workspace& workspace_;
    ResultViews& results_;
    bool noted_ = false;  // the running note is the log's last line
    bool closeRequested_ = false;
    bool closeQuestionOpen_ = false;
    std::optional<int> quitCode_;  // WM_QUIT taken off the queue while running
};

}  // namespace app
