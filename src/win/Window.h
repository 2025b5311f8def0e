#pragma once
// Base of every top-level window and dialog: one C++ object per HWND, found again through
// GWLP_USERDATA, with a virtual HandleMessage in place of a window procedure.
#include <windows.h>

#include <exception>
#include <string>

namespace win {

// How a window class is registered; registered once per name, on first use.
struct WindowClass {
    const wchar_t* name = nullptr;
    UINT style = 0;
    HBRUSH background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    HICON icon = nullptr;      // large and small; nullptr = the program's icon (resource 1)
    HCURSOR cursor = nullptr;  // nullptr = the arrow
};

// Everything CreateWindowExW needs besides the class.
struct WindowSpec {
    std::string title;  // UTF-8
    DWORD style = WS_OVERLAPPEDWINDOW;
    DWORD exStyle = 0;
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT, w = CW_USEDEFAULT, h = CW_USEDEFAULT;
    HWND owner = nullptr;
    HMENU menu = nullptr;  // the window takes ownership only if the call succeeds
};

class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    // Destroys a window that is still alive, after detaching it, so no message reaches the
    // derived part that is already gone.
    virtual ~Window();

    HWND Hwnd() const { return hwnd_; }
    bool Exists() const { return hwnd_ != nullptr; }

    void SetText(const std::string& utf8);
    std::string Text() const;
    void Destroy();

protected:
    bool CreateWindowOf(const WindowClass& cls, const WindowSpec& form);
    // Creates the window at an outer size given in design pixels, scaled for the DPI of the
    // primary display, centred on the whole primary display (not the work area).
    bool CreateCentred(const WindowClass& cls, WindowSpec form, int designW, int designH);

    // Gets every message of the window from WM_NCCREATE to WM_NCDESTROY.
    virtual LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
    // An exception escaped HandleMessage. The message then gets its default handling.
    virtual void OnException(const char* what);

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    HWND hwnd_ = nullptr;
};

// Where a window of size w x h goes to be centred on the primary display, halved toward zero.
POINT CentredOnPrimaryDisplay(int w, int h);

}  // namespace win
