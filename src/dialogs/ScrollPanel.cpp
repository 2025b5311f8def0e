/*
 * Keeps content_ (the total height of the units) and position_ (the pixels scrolled from the top),
 * with the vertical scroll bar mirroring both. ScrollTo clamps a wanted position and moves the
 * child windows by the difference. Scroll bar, wheel and focus messages all funnel into ScrollTo.
 * Notifications and colour requests are passed up to the parent dialog.
 */
#include "dialogs/ScrollPanel.h"

#include <algorithm>

namespace dialogs {
namespace {

// Pixels a wheel notch or a line of the scroll bar moves.
constexpr int kLinePixels = 40;

}  // namespace

bool ScrollPanel::Create(HWND parent, const win::Box& box) {
    win::WindowClass cls;
    cls.name = L"DorvelScrollPanel";
    win::WindowSpec form;
    form.style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_CLIPCHILDREN;
    // WS_EX_CONTROLPARENT lets the dialog's tab navigation reach the units inside the panel.
    form.exStyle = WS_EX_CONTROLPARENT;
    form.x = box.x;
    form.y = box.y;
    form.w = box.w;
    form.h = box.h;
    form.owner = parent;
    return CreateWindowOf(cls, form);
}

int ScrollPanel::PageHeight() const {
    RECT client{};
    GetClientRect(Hwnd(), &client);
    return client.bottom - client.top;
}

// For content 900 and page 300 the range is 0..899 with a page of 300, so the thumb can reach
// position 600. The current position is re-clamped because the content may have shrunk.
void ScrollPanel::SetContentHeight(int pixels) {
    content_ = pixels;
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, 0,
                    std::max(0, pixels - 1), static_cast<UINT>(PageHeight()), 0, 0};
    SetScrollInfo(Hwnd(), SB_VERT, &info, TRUE);
    ScrollTo(position_);
}

void ScrollPanel::ScrollTo(int position) {
    // With content 900 and page 300, a request of 750 clamps to 600; from position 200, by = -400
    // moves the children up 400 pixels. No movement means no repaint.
    position = std::clamp(position, 0, std::max(0, content_ - PageHeight()));
    const int by = position_ - position;
    position_ = position;
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, position, 0};
    SetScrollInfo(Hwnd(), SB_VERT, &info, TRUE);
    if (by != 0)
        ScrollWindowEx(Hwnd(), 0, by, nullptr, nullptr, nullptr, nullptr,
                       SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

void ScrollPanel::ShowUnit(HWND unit) {
    RECT box{};
    GetWindowRect(unit, &box);
    // Screen coordinates are mapped into the panel's client area, so a negative top means the unit
    // sits above the visible slice.
    MapWindowPoints(nullptr, Hwnd(), reinterpret_cast<POINT*>(&box), 2);
    if (box.top < 0) {
        ScrollTo(position_ + box.top);
    } else if (box.bottom > PageHeight()) {
        ScrollTo(position_ + box.bottom - PageHeight());
    }
}

LRESULT ScrollPanel::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_VSCROLL: {
            // The track position is fetched up front but used only for the thumb codes; SB_BOTTOM
            // relies on ScrollTo's clamp.
            SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
            GetScrollInfo(Hwnd(), SB_VERT, &info);
            switch (LOWORD(wp)) {
                case SB_LINEUP: ScrollTo(position_ - kLinePixels); break;
                case SB_LINEDOWN: ScrollTo(position_ + kLinePixels); break;
                case SB_PAGEUP: ScrollTo(position_ - PageHeight()); break;
                case SB_PAGEDOWN: ScrollTo(position_ + PageHeight()); break;
                case SB_TOP: ScrollTo(0); break;
                case SB_BOTTOM: ScrollTo(content_); break;
                case SB_THUMBTRACK:
                case SB_THUMBPOSITION: ScrollTo(info.nTrackPos); break;
            }
            return 0;
        }
        case WM_MOUSEWHEEL: {
            // Partial deltas accumulate, and the remainder is kept. For example, two deltas of 60
            // give no notch, then one notch that scrolls up 40 pixels.
            wheelRest_ += GET_WHEEL_DELTA_WPARAM(wp);
            const int notches = wheelRest_ / WHEEL_DELTA;
            wheelRest_ -= notches * WHEEL_DELTA;
            ScrollTo(position_ - notches * kLinePixels);
            return 0;
        }
        case WM_COMMAND:
            // lp is the control that took focus, so it is scrolled into view before the
            // notification reaches the dialog.
            if (HIWORD(wp) == EN_SETFOCUS || HIWORD(wp) == BN_SETFOCUS)
                ShowUnit(reinterpret_cast<HWND>(lp));
            return SendMessageW(GetParent(Hwnd()), msg, wp, lp);
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            return SendMessageW(GetParent(Hwnd()), msg, wp, lp);
    }
    return Window::HandleMessage(msg, wp, lp);
}

}  // namespace dialogs
