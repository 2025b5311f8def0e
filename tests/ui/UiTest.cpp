/*
 * Shared plumbing for the window tests. A recording error sink logs every message shown or asked
 * and answers from a scripted queue. A visible owner window parents each test's controls. Mouse
 * and key input is posted to a target window and delivered by Pump, which runs messages through
 * the program's own ProcessMessage with an optional main window and accelerator table. Each input
 * helper pumps before returning, so its effects are visible to the next line of the test.
 */
#include "UiTest.h"

#include <algorithm>
#include <iterator>

#include "win/Dpi.h"
#include "win/MessageLoop.h"

// Shown messages are recorded with MB_OK as their buttons, then onShow runs if set.
void RecordingErrorSink::Show(const std::string& title, const std::string& text) {
    shown.push_back({title, text, MB_OK});
    if (onShow) onShow();
}

// Answers are consumed in queue order. An unexpected question fails the test and answers IDCANCEL.
int RecordingErrorSink::Ask(const std::string& title, const std::string& text, unsigned buttons) {
    asked.push_back({title, text, buttons});
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << text;
        return IDCANCEL;
    }
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

bool TestOwnerWindow::Create() {
    win::WindowClass cls;
    cls.name = L"DorvelTestOwner";
    win::WindowSpec form;
    form.title = "owner";
    form.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    form.x = 0;
    form.y = 0;
    form.w = 300;
    form.h = 200;
    return CreateWindowOf(cls, form);
}

void UiTest::SetUp() { ASSERT_TRUE(owner_.Create()); }

// Pumping after Destroy delivers the destroy-time messages. The forced DPI and the main window are
// reset so the next test starts from defaults.
void UiTest::TearDown() {
    owner_.Destroy();
    Pump();
    win::ForceDpiForTests(0);
    mainWindow_ = nullptr;
    accelerators_ = nullptr;
}

void UiTest::UseMainWindow(HWND mainWindow, HACCEL accelerators) {
    mainWindow_ = mainWindow;
    accelerators_ = accelerators;
}

void UiTest::Pump() {
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;  // the program would end here; tests go on
        win::ProcessMessage(msg, mainWindow_, accelerators_);
    }
}

// Sleeps only until input arrives or the deadline passes. With timeoutMs 500 it returns false
// about 500 ms in if done never held, after one last pump and check.
bool UiTest::PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
    for (;;) {
        Pump();
        if (done()) return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= end) return false;
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(end - now), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
    }
}

// Fills the key message bits: a repeat count of 1, the scan code in bits 16-23, the extended flag
// in 24, Alt in 29, and for key-up the previous-state and transition bits 30 and 31.
LPARAM KeyLParam(UINT vk, bool up, bool alt) {
    const UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    LPARAM lp = 1 | (static_cast<LPARAM>(scan & 0xFF) << 16);
    switch (vk) {
    case VK_INSERT: case VK_DELETE: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_RCONTROL: case VK_RMENU:
        lp |= 1 << 24;  // extended key
        break;
    default:
        break;
    }
    if (alt) lp |= 1 << 29;
    if (up) lp |= (1 << 30) | (static_cast<LPARAM>(1) << 31);
    return lp;
}

// Sets the keyboard state so key-state queries in handlers see the modifiers, then restores the
// saved state after the pump. Alt and F10 go as system key messages.
void UiTest::PressKey(HWND target, UINT vk, UINT modifiers) {
    BYTE saved[256] = {};
    GetKeyboardState(saved);
    BYTE held[256];
    std::copy(std::begin(saved), std::end(saved), std::begin(held));
    if (modifiers & MOD_CONTROL) held[VK_CONTROL] = held[VK_LCONTROL] = 0x80;
    if (modifiers & MOD_SHIFT) held[VK_SHIFT] = held[VK_LSHIFT] = 0x80;
    if (modifiers & MOD_ALT) held[VK_MENU] = held[VK_LMENU] = 0x80;
    SetKeyboardState(held);

    const bool alt = (modifiers & MOD_ALT) != 0;
    const bool system = alt || vk == VK_F10;
    PostMessageW(target, system ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, KeyLParam(vk, false, alt));
    PostMessageW(target, system ? WM_SYSKEYUP : WM_KEYUP, vk, KeyLParam(vk, true, alt));
    Pump();
    SetKeyboardState(saved);
}

void UiTest::Click(HWND target, POINT at) {
    const LPARAM lp = MAKELPARAM(at.x, at.y);
    PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, lp);
    PostMessageW(target, WM_LBUTTONUP, 0, lp);
    Pump();
}

void UiTest::RightClick(HWND target, POINT at) {
    const LPARAM lp = MAKELPARAM(at.x, at.y);
    PostMessageW(target, WM_RBUTTONDOWN, MK_RBUTTON, lp);
    PostMessageW(target, WM_RBUTTONUP, 0, lp);
    Pump();
}

// Returns the lines appended since the last call and moves seen to the end of the log. For
// example, "a\r\nb" read with seen 0 gives a, b and sets seen to 4. If the log then becomes
// "a\r\nb\r\nc", the next call skips the separator at 4 and returns c.
std::vector<std::string> LinesAddedSince(const std::string& log, std::size_t& seen) {
    std::vector<std::string> lines;
    std::size_t at = std::min(seen, log.size());
    while (at < log.size()) {
        if (log.compare(at, 2, "\r\n") == 0) at += 2;
        const std::size_t end = std::min(log.find("\r\n", at), log.size());
        lines.push_back(log.substr(at, end - at));
        at = end;
    }
    seen = log.size();
    return lines;
}
