#pragma once
// The fixture of every window test: an owner window, a recorder in place of message boxes, and
// a pump that runs queued messages through the program's own keyboard handling.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "win/Dpi.h"  // ForceDpiForTests; TearDown ends it
#include "win/ErrorSink.h"
#include "win/Window.h"

// Records what a window wanted to show; answers questions from a queue.
struct RecordingErrorSink : app::ErrorSink {
    struct Message {
        std::string title;
        std::string text;
        unsigned buttons = 0;
    };
    std::vector<Message> shown;
    std::vector<Message> asked;
    std::deque<int> answers;  // front first; a question without an answer fails the test
    std::function<void()> onShow;  // called at each Show, after it was recorded

    void Show(const std::string& title, const std::string& text) override;
    int Ask(const std::string& title, const std::string& text, unsigned buttons) override;
};

// A plain visible top-level window to own dialogs under test.
class TestOwnerWindow : public win::Window {
public:
    bool Create();
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the pump treat this window as the program's main window: its accelerators are
    // translated first, as the program's loop does.
    void UseMainWindow(HWND mainWindow, HACCEL accelerators);

    // Runs every queued message, then returns.
    void Pump();
    // Runs messages (waiting for new ones, never sleeping) until done() holds or the time is up.
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);

    // A key press as the keyboard delivers it: the modifiers held in the thread's key state,
    // WM_KEYDOWN and WM_KEYUP (WM_SYS* with Alt and for F10) posted to target with a proper
    // lParam, then pumped. modifiers: MOD_CONTROL, MOD_SHIFT, MOD_ALT.
    void PressKey(HWND target, UINT vk, UINT modifiers = 0);
    // Button down and up at a point in target's client coordinates, posted and pumped.
    void Click(HWND target, POINT at);
    void RightClick(HWND target, POINT at);

    RecordingErrorSink errors_;
    TestOwnerWindow owner_;

private:
    HWND mainWindow_ = nullptr;
    HACCEL accelerators_ = nullptr;
};

// The lParam of a WM_KEYDOWN / WM_KEYUP for a single press of vk.
LPARAM KeyLParam(UINT vk, bool up, bool alt);

// The lines of a CR LF separated log added after its first `seen` characters; moves `seen` to
// the end, so that the next call gives only what comes later.
std::vector<std::string> LinesAddedSince(const std::string& log, std::size_t& seen);
