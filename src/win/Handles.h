#pragma once
// Move-only owners for the Win32 handles that need a release call. Window code never calls the
// release functions itself, so an early return cannot leak.
#include <windows.h>
#include <commctrl.h>

#include <utility>

namespace win {

template <class H, auto Close>
class Unique {
public:
    Unique() = default;
    explicit Unique(H h) : h_(h) {}
    Unique(Unique&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
    Unique& operator=(Unique&& o) noexcept {
        Reset(std::exchange(o.h_, nullptr));
        return *this;
    }
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;
    ~Unique() { Reset(); }

    H Get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    void Reset(H h = nullptr) {
        if (h_) Close(h_);
        h_ = h;
    }
    H Release() { return std::exchange(h_, nullptr); }

private:
    H h_ = nullptr;
};

inline void DeleteGdiObject(HGDIOBJ h) {
    DeleteObject(h);
}
inline void DestroyMenuHandle(HMENU h) {
    DestroyMenu(h);
}
inline void DestroyIconHandle(HICON h) {
    DestroyIcon(h);
}
inline void DestroyImageList(HIMAGELIST h) {
    ImageList_Destroy(h);
}
inline void DestroyAccel(HACCEL h) {
    DestroyAcceleratorTable(h);
}
inline void DeleteMemDc(HDC h) {
    DeleteDC(h);
}
inline void DestroyWindowHandle(HWND h) {
    DestroyWindow(h);
}

using UniqueFont = Unique<HFONT, &DeleteGdiObject>;
using UniqueBitmap = Unique<HBITMAP, &DeleteGdiObject>;
using UniqueBrush = Unique<HBRUSH, &DeleteGdiObject>;
using UniqueRegion = Unique<HRGN, &DeleteGdiObject>;
using UniqueMenu = Unique<HMENU, &DestroyMenuHandle>;
using UniqueIcon = Unique<HICON, &DestroyIconHandle>;
using UniqueImageList = Unique<HIMAGELIST, &DestroyImageList>;
using UniqueAccel = Unique<HACCEL, &DestroyAccel>;
using UniqueMemDc = Unique<HDC, &DeleteMemDc>;
using UniqueWindow = Unique<HWND, &DestroyWindowHandle>;

// A device context from GetDC, released with the window it came from.
class WindowDc {
public:
    explicit WindowDc(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
    ~WindowDc() {
        if (dc_) ReleaseDC(hwnd_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC Get() const { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
};

// Selects an object into a DC and puts the previous one back on destruction.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ obj) : dc_(dc), old_(SelectObject(dc, obj)) {}
    ~SelectedObject() {
        if (old_) SelectObject(dc_, old_);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

}  // namespace win
