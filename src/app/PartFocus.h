#pragma once
// Where the keyboard focus goes among the main window's parts: back to the part that had it when
// the window is activated again (a plain window does not hand the focus on to its children as a
// dialog does), round the parts with F6 and Shift+F6, and through the result pages with
// Ctrl+Tab and Ctrl+Page Up/Down.
#include <windows.h>

#include <span>

#include "app/CommandIds.h"
#include "app/ResultViews.h"

namespace app {

class PartFocus {
public:
    // The window is being deactivated: remembers its child that has the focus.
    void Remember(HWND window);
    // The window has the focus: gives it to the remembered child, else to fallback.
    void Restore(HWND window, HWND fallback) const;
    // A navigation key: F6 goes round the tree, the SQL box and the result page on show, and
    // from anywhere else starts at the tree; the page keys step the result pages.
    void Navigate(NavigationKey key, ResultViews& results, HWND tree, HWND sqlBox);

private:
    static void Step(std::span<const HWND> parts, bool forward);

    HWND remembered_ = nullptr;
};

}  // namespace app
