/*
 * Moves the keyboard focus among the main window's parts: Remember and Restore carry the focused
 * child across deactivation, and Navigate turns a navigation key into a result-page step or a
 * focus step round three parts.
 */
#include "app/PartFocus.h"

namespace app {

void PartFocus::Remember(HWND window) {
    const HWND focus = GetFocus();
    // If the focus is outside the window, the child remembered earlier is kept.
    if (focus && IsChild(window, focus)) remembered_ = focus;
}

void PartFocus::Restore(HWND window, HWND fallback) const {
    const HWND back = remembered_;
    // The remembered child may have been destroyed or hidden since it was stored.
    if (back && IsWindow(back) && IsChild(window, back) && IsWindowVisible(back)) {
        SetFocus(back);
    } else if (fallback) {
        SetFocus(fallback);
    }
}

void PartFocus::Navigate(NavigationKey key, ResultViews& results, HWND tree, HWND sqlBox) {
    if (key == kKeyNextPage || key == kKeyPreviousPage) {
        results.StepPage(key == kKeyNextPage ? 1 : -1);
        return;
    }
    const HWND parts[] = {tree, sqlBox, results.PageUnit()};
    Step(parts, key == kKeyNextPart);
}

void PartFocus::Step(std::span<const HWND> parts, bool forward) {
    const int count = static_cast<int>(parts.size());
    const HWND focus = GetFocus();
    int at = -1;
    for (int i = 0; i < count; ++i) {
        // IsChild counts a focused control inside a part as that part.
        if (focus && (focus == parts[i] || IsChild(parts[i], focus))) at = i;
    }
    // With three parts, no focused part gives 0 forward or 2 backward; from part 0 backward, (0 +
    // 2) % 3 = 2, which is the result page.
    const int next = at < 0 ? (forward ? 0 : count - 1) : (at + (forward ? 1 : count - 1)) % count;
    SetFocus(parts[next]);
}

}  // namespace app
