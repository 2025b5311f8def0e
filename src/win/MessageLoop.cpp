#include "win/MessageLoop.h"

namespace win {
namespace {

// The child of parent that contains window, or nullptr when window is not inside parent.
HWND DirectChild(HWND parent, HWND window) {
    while (window && GetParent(window) != parent) window = GetParent(window);
    return window;
}

bool MoveFocusOnTab(HWND mainWindow, const MSG& msg) {
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_TAB) return false;
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
    const HWND focus = GetFocus();
    const HWND unit = DirectChild(mainWindow, focus);
    if (!unit) return false;
    // A null lParam: with a message, a multi-line edit switches to dialog mode and then posts
    // WM_CLOSE to its parent on Esc.
    const LRESULT code = SendMessageW(focus, WM_GETDLGCODE, msg.wParam, 0);
    if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) return false;
    const HWND next = GetNextDlgTabItem(mainWindow, unit, GetKeyState(VK_SHIFT) < 0);
    if (next && next != unit) SetFocus(next);
    return true;
}

}  // namespace

void ProcessMessage(MSG& msg, HWND mainWindow, HACCEL accelerators) {
    const HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (root && root == mainWindow) {
        if (accelerators && TranslateAcceleratorW(mainWindow, accelerators, &msg)) return;
        if (MoveFocusOnTab(mainWindow, msg)) return;
    } else if (root && IsDialogMessageW(root, &msg)) {
        return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

int RunMessageLoop(HWND mainWindow, HACCEL accelerators) {
    MSG msg{};
    for (;;) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(msg.wParam);
        if (got == -1) return 1;
        ProcessMessage(msg, mainWindow, accelerators);
    }
}

}  // namespace win
