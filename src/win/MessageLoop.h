#pragma once
// The keyboard handling of one queued message, shared by the program's message loop and the
// tests' pump so that tests drive exactly what the user drives.
#include <windows.h>

namespace win {

// In the main window (itself or any of its children) its accelerators come first, so they act
// even while the SQL box has the focus; then Tab moves the focus between the units that do not
// take Tab themselves. Any other top-level window of the thread (a dialog) gets
// IsDialogMessageW: Tab, Esc and the arrow keys between its controls. The rest is translated and
// dispatched. The main window itself deliberately gets no IsDialogMessageW: that would turn Esc
// in a multi-line edit into WM_CLOSE and Enter into IDOK.
void ProcessMessage(MSG& msg, HWND mainWindow, HACCEL accelerators);

// Input messages: those a key makes, and those the mouse makes over a client area or a frame.
constexpr bool IsKeyboardInput(UINT msg) { return msg >= WM_KEYFIRST && msg <= WM_KEYLAST; }
constexpr bool IsMouseInput(UINT msg) {
    return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) ||
           (msg >= WM_NCMOUSEMOVE && msg <= WM_NCXBUTTONDBLCLK);
}

// GetMessageW until WM_QUIT; returns its exit code.
int RunMessageLoop(HWND mainWindow, HACCEL accelerators);

}  // namespace win
