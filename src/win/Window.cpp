/*
 * Ties each HWND to one Window. CreateWindowOf registers the class once and passes this as the
 * creation parameter. Procedure stores that pointer in GWLP_USERDATA at WM_NCCREATE and routes
 * every later message to the virtual HandleMessage. An exception from HandleMessage goes to
 * OnException, and the message falls back to DefWindowProcW. The link is cut at WM_NCDESTROY or in
 * the destructor, whichever comes first.
 */
#include "win/Window.h"

#include <set>
#include <string>

#include "base/Text.h"
#include "win/Dpi.h"

namespace win {
namespace {

bool RegisterOnce(const WindowClass& cls, WNDPROC procedure) {
    // Registration is per process and per name; a second RegisterClassExW would fail.
    static std::set<std::wstring> registered;
    // A name already in the set returns true without checking that style, icon or procedure match
    // the first registration.
    if (registered.contains(cls.name)) return true;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = cls.style;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    // Resource 1 of the executable when no icon is given; the same icon serves as the small one.
    wc.hIcon = cls.icon ? cls.icon : LoadIconW(instance, MAKEINTRESOURCEW(1));
    wc.hIconSm = wc.hIcon;
    wc.hCursor = cls.cursor ? cls.cursor : LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = cls.background;
    wc.lpszClassName = cls.name;
    // ERROR_CLASS_ALREADY_EXISTS counts as success, so a class registered outside this set under
    // the same name is used as it is.
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    registered.insert(cls.name);
    return true;
}

}  // namespace

Window::~Window() {
    if (hwnd_) {
        const HWND hwnd = hwnd_;
        // With GWLP_USERDATA cleared, Procedure finds no object and passes WM_DESTROY and
        // WM_NCDESTROY straight to DefWindowProcW.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        hwnd_ = nullptr;
        DestroyWindow(hwnd);
    }
}

void Window::SetText(const std::string& utf8) {
    if (hwnd_) SetWindowTextW(hwnd_, base::Widen(utf8).c_str());
}

std::string Window::Text() const {
    if (!hwnd_) return {};
    // One extra character for the NUL. GetWindowTextW returns the characters copied, which may be
    // fewer than the length asked for, so the string is cut to that count.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd_)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(hwnd_, text.data(), static_cast<int>(text.size()))));
    return base::Narrow(text);
}

void Window::Destroy() {
    if (hwnd_) DestroyWindow(hwnd_);
}

bool Window::CreateWindowOf(const WindowClass& cls, const WindowSpec& form) {
    // Fails when this object already has a window, or when registering the class fails.
    if (hwnd_ || !RegisterOnce(cls, &Window::Procedure)) return false;
    const HWND hwnd = CreateWindowExW(form.exStyle, cls.name, base::Widen(form.title).c_str(),
                                      form.style, form.x, form.y, form.w, form.h, form.owner,
                                      form.menu, GetModuleHandleW(nullptr), this);
    // hwnd_ was set at WM_NCCREATE; a failed WM_CREATE has destroyed the window and cleared it.
    return hwnd != nullptr && hwnd_ == hwnd;
}

bool Window::CreateCentred(const WindowClass& cls, WindowSpec form, int designW, int designH) {
    // The window does not exist yet, so it cannot ask for its own DPI; the primary display's DPI
    // is used instead.
    const int dpi = SystemDpi();
    form.w = Scale(designW, dpi);
    form.h = Scale(designH, dpi);
    const POINT at = CentredOnPrimaryDisplay(form.w, form.h);
    form.x = at.x;
    form.y = at.y;
    return CreateWindowOf(cls, form);
}

LRESULT Window::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

void Window::OnException(const char* what) {
    OutputDebugStringW(base::Widen(std::string("Dorvel: unhandled exception: ") + what).c_str());
}

LRESULT CALLBACK Window::Procedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* self = nullptr;
    // lpCreateParams is the this passed by CreateWindowOf. Messages that come before WM_NCCREATE,
    // such as WM_GETMINMAXINFO, find no pointer and get default handling.
    if (msg == WM_NCCREATE) {
        self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);

    LRESULT result = 0;
    try {
        result = self->HandleMessage(msg, wp, lp);
    } catch (const std::exception& e) {
        self->OnException(e.what());
        result = DefWindowProcW(hwnd, msg, wp, lp);
    } catch (...) {
        self->OnException("unknown exception");
        result = DefWindowProcW(hwnd, msg, wp, lp);
    }
    // Cleared after HandleMessage has seen WM_NCDESTROY, so Exists turns false and the destructor
    // does not destroy the window again.
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
    }
    return result;
}

POINT CentredOnPrimaryDisplay(int w, int h) {
    // For a 1920 x 1080 display and a 1001 x 600 window: (1920 - 1001) / 2 = 459 and (1080 - 600)
    // / 2 = 240.
    return {(GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2};
}

}  // namespace win
