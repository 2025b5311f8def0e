#pragma once
// A child window that holds units taller than itself and scrolls them with its vertical scroll
// bar and the mouse wheel; a unit that gets the focus is scrolled into view. It hands its units'
// notifications and colour requests to the dialog it sits in.
#include <windows.h>

#include "win/Controls.h"
#include "win/Window.h"

namespace dialogs {

class ScrollPanel final : public win::Window {
public:
    bool Create(HWND parent, const win::Box& box);
    // The height of everything inside, in pixels; the scroll bar shows what does not fit.
    void SetContentHeight(int pixels);
    // Scrolls back to the top; units are placed as if at the top.
    void ScrollToTop() { ScrollTo(0); }
    int Position() const { return position_; }

private:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void ScrollTo(int position);
    void ShowUnit(HWND unit);
    int PageHeight() const;

    int content_ = 0;
    int position_ = 0;
    int wheelRest_ = 0;
};

}  // namespace dialogs
