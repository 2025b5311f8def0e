#include "app/RunPump.h"

#include <utility>
#include <vector>

#include "app/UiText.h"
#include "win/MessageLoop.h"

namespace app {
namespace {

// Messages are looked at every 50 ms while a statement runs; a burst larger than this waits for
// the next tick, so a window that keeps asking to be painted cannot hold the statement up.
constexpr int kMessagesPerTick = 256;

}  // namespace

void RunPump::Tick() {
    if (onTick) onTick();
    if (!noted_ && results_.ResultBox()) {
        results_.AppendLine(text::kRunning);
        noted_ = true;
    }
    Pump();
}

void RunPump::Pump() {
    MSG msg{};
    for (int n = 0; n < kMessagesPerTick && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
        if (msg.message == WM_QUIT) {
            quitCode_ = static_cast<int>(msg.wParam);
            workspace_.Cancel();
            continue;
        }
        // Input would start a command inside the running one; only Esc is heard, as a stop.
        if (win::IsKeyboardInput(msg.message)) {
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) workspace_.Cancel();
            continue;
        }
        if (win::IsMouseInput(msg.message) && (!stopButton || msg.hwnd != stopButton)) continue;
        DispatchMessageW(&msg);
    }
}

bool RunPump::ConfirmStop() {
    if (quitCode_) return true;  // the program is ending: nothing is kept either way
    return errors_.Ask(text::kPendingWritesTitle, text::kStopWriteQuestion,
                       MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

void RunPump::NoteLines(std::span<const std::string> lines) {
    if (!results_.ResultBox() || lines.empty()) return;
    if (!noted_) {
        results_.AppendLines(lines);
        return;
    }
    // The running note stays the last line while the run goes on.
    std::vector<std::string> withNote(lines.begin(), lines.end());
    withNote.push_back(text::kRunning);
    results_.RemoveLastLine();
    results_.AppendLines(withNote);
}

void RunPump::Ended() {
    if (std::exchange(noted_, false) && results_.ResultBox()) results_.RemoveLastLine();
    if (quitCode_) PostQuitMessage(*std::exchange(quitCode_, std::nullopt));
}

void RunPump::AskToClose() {
    // A teardown now would pull the connection from under the statement: the user chooses
    // between stopping it, after which the close goes on, and letting it run. The question is
    // asked from inside the running statement's pump, so the run cannot end while it is open.
    if (closeRequested_ || closeQuestionOpen_) return;
    closeQuestionOpen_ = true;
    const int answer = errors_.Ask(text::kCloseWhileRunningTitle, text::kCloseWhileRunningQuestion,
                                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    closeQuestionOpen_ = false;
    if (answer != IDYES) return;
    closeRequested_ = true;
    workspace_.Cancel();
}

void RunPump::HonourClose(HWND window) {
    if (std::exchange(closeRequested_, false) && IsWindow(window))
        PostMessageW(window, WM_CLOSE, 0, 0);
}

}  // namespace app
