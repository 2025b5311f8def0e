#pragma once
// Where the keyboard focus goes among the main window's parts: back to the part that had it when
// the window is activated again (a plain window does not hand the focus on to its children as a
// dialog does), and round the parts with F6 and Shift+F6.
#include <windows.h>

#include <span>

namespace app {

class PartFocus {
public:
    // The window is being deactivated: remembers its child that has the focus.
    void Remember(HWND window);
    // The window has the focus: gives it to the remembered child, else to fallback.
    void Restore(HWND window, HWND fallback) const;
    // Moves the focus to the part after (or before) the one holding it; from anywhere else to
    // the first part (or the last).
    static void Step(std::span<const HWND> parts, bool forward);

private:
    HWND remembered_ = nullptr;
};

}  // namespace app
