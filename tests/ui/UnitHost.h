#pragma once
// A visible child window that hosts a main-window unit in tests and passes its notifications
// and colour requests on, as MainWindow does. A child, not a second top-level window: Wine
// without a window manager waits up to two seconds for each top-level window it hides.
#include <windows.h>

#include <functional>

#include "win/Window.h"

class UnitHost : public win::Window {
public:
    std::function<LRESULT(const NMHDR&, bool& handled)> onNotify;
    std::function<HBRUSH(HDC, HWND)> onCtlColor;

    bool Create(HWND parent, int w, int h) {
        win::WindowClass cls;
        cls.name = L"DorvelTestUnitHost";
        win::WindowSpec form;
        form.title = "host";
        form.style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
        form.owner = parent;
        form.x = 0;
        form.y = 0;
        form.w = w;
        form.h = h;
        SetWindowPos(parent, nullptr, 0, 0, w + 40, h + 60,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return CreateWindowOf(cls, form);
    }

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
            case WM_NOTIFY:
                if (onNotify) {
                    bool handled = false;
                    const LRESULT result = onNotify(*reinterpret_cast<const NMHDR*>(lp), handled);
                    if (handled) return result;
                }
                break;
            case WM_CTLCOLORSTATIC:
            case WM_CTLCOLOREDIT:
                if (onCtlColor) {
                    if (const HBRUSH brush =
                            onCtlColor(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp)))
                        return reinterpret_cast<LRESULT>(brush);
                }
                break;
        }
        return Window::HandleMessage(msg, wp, lp);
    }
};
