#include "app/WindowShadow.h"

// clang-format off
#include <objidl.h>  // gdiplus.h needs IStream declared first
#include <gdiplus.h>
// clang-format on
#include <dwmapi.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "model/ShadowFade.h"
#include "win/Gdiplus.h"
#include "win/Handles.h"

namespace app {
namespace {

namespace gp = Gdiplus::DllExports;

constexpr wchar_t kPropShadow[] = L"Ferrow.WndShadow";
constexpr wchar_t kPropColor[] = L"Ferrow.WndShadow.Color";
constexpr wchar_t kPropSize[] = L"Ferrow.WndShadow.Size";
constexpr wchar_t kPropProc[] = L"Ferrow.WndShadow.Proc";

// "SysShadow" is the class, "Static" the window name. Windows has a system class of the same name
// (menu shadows); a class registered by this module is found first for windows it creates.
constexpr wchar_t kShadowClass[] = L"SysShadow";
constexpr wchar_t kShadowName[] = L"Static";

using UniqueGraphics = win::Unique<Gdiplus::GpGraphics*, &gp::GdipDeleteGraphics>;
using UniquePen = win::Unique<Gdiplus::GpPen*, &gp::GdipDeletePen>;

// Takes the clip off again before the graphics object goes, in the order GDI+ expects.
class ClipReset {
public:
    explicit ClipReset(Gdiplus::GpGraphics* graphics) : graphics_(graphics) {}
    ~ClipReset() { gp::GdipResetClip(graphics_); }
    ClipReset(const ClipReset&) = delete;
    ClipReset& operator=(const ClipReset&) = delete;

private:
    Gdiplus::GpGraphics* graphics_;
};

// The shadow's picture: a 32-bit top-down DIB section selected into a memory DC, which is what
// UpdateLayeredWindow takes, filled with the shadow's rings by GDI+.
class ShadowPicture {
public:
    bool Draw(HDC screen, int windowWidth, int windowHeight, int size, COLORREF color) {
        width_ = windowWidth + 2 * size;
        height_ = windowHeight + 2 * size;
        dc_.Reset(CreateCompatibleDC(screen));
        if (!dc_) return false;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width_;
        info.bmiHeader.biHeight = -height_;  // top-down, so row 0 is the top of the shadow
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        bitmap_.Reset(CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits_, nullptr, 0));
        if (!bitmap_ || !bits_) return false;
        // A new DIB section is all zero: fully transparent, which the area under the window
        // must stay.
        selection_.emplace(dc_.Get(), bitmap_.Get());
        if (!DrawRings(windowWidth, windowHeight, size, color)) return false;
        GdiFlush();  // the bits are read directly next
        return true;
    }

    HDC Dc() const { return dc_.Get(); }
    SIZE Size() const { return {width_, height_}; }
    const std::uint32_t* Pixels() const { return static_cast<const std::uint32_t*>(bits_); }

private:
    bool DrawRings(int windowWidth, int windowHeight, int size, COLORREF color) {
        Gdiplus::GpGraphics* rawGraphics = nullptr;
        if (gp::GdipCreateFromHDC(dc_.Get(), &rawGraphics) != Gdiplus::Ok) return false;
        UniqueGraphics graphics(rawGraphics);
        gp::GdipSetSmoothingMode(rawGraphics, Gdiplus::SmoothingModeAntiAlias);
        // Pixel (x, y) covers [x, x + 1) x [y, y + 1), so the rings below lie on whole pixels and
        // anti-aliasing leaves their edges alone.
        gp::GdipSetPixelOffsetMode(rawGraphics, Gdiplus::PixelOffsetModeHalf);
        win::UniqueRegion windowArea(
            CreateRectRgn(size, size, size + windowWidth, size + windowHeight));
        if (!windowArea) return false;
        if (gp::GdipSetClipHrgn(rawGraphics, windowArea.Get(), Gdiplus::CombineModeExclude) !=
            Gdiplus::Ok) {
            return false;
        }
        ClipReset clipReset(rawGraphics);
        // Every pen is a whole ring wide and centred on a pixel boundary, so the rings meet
        // without overlap and without half-covered pixels, whatever the renderer's rounding.
        constexpr auto kPenWidth = static_cast<Gdiplus::REAL>(model::kShadowRingStep);
        for (const model::ShadowRing& ring : model::ShadowRings(size)) {
            Gdiplus::GpPen* rawPen = nullptr;
            if (gp::GdipCreatePen1(model::PenArgb(color, ring.alpha), kPenWidth, Gdiplus::UnitPixel,
                                   &rawPen) != Gdiplus::Ok) {
                return false;
            }
            UniquePen pen(rawPen);
            const int offset =
                ring.distance + model::kShadowRingStep / 2;  // to the pen's centre line
            const auto edge = static_cast<Gdiplus::REAL>(size - offset);
            if (gp::GdipDrawRectangle(rawGraphics, rawPen, edge, edge,
                                      static_cast<Gdiplus::REAL>(windowWidth + 2 * offset),
                                      static_cast<Gdiplus::REAL>(windowHeight + 2 * offset)) !=
                Gdiplus::Ok) {
                return false;
            }
        }
        return true;
    }

    int width_ = 0;
    int height_ = 0;
    void* bits_ = nullptr;
    win::UniqueMemDc dc_;
    win::UniqueBitmap bitmap_;
    std::optional<win::SelectedObject> selection_;  // declared last: deselects first
};

COLORREF ColorOf(HWND hwnd) {
    return static_cast<COLORREF>(reinterpret_cast<UINT_PTR>(GetPropW(hwnd, kPropColor)));
}

int SizeOf(HWND hwnd) {
    return static_cast<int>(reinterpret_cast<INT_PTR>(GetPropW(hwnd, kPropSize)));
}

// The visible frame: since Vista, GetWindowRect also counts the invisible resize borders, which
// would leave a gap between the window and its shadow on three sides.
RECT FrameOf(HWND hwnd) {
    RECT rc{};
    if (FAILED(DwmGetWindowAttribute(hwnd, DWMWA_EXTENDED_FRAME_BOUNDS, &rc, sizeof(rc))) ||
        IsRectEmpty(&rc)) {
        GetWindowRect(hwnd, &rc);
    }
    return rc;
}

void HideShadow(HWND shadow) {
    if (IsWindowVisible(shadow)) ShowWindow(shadow, SW_HIDE);
}

// Hides the shadow and makes its next showing draw the picture afresh: an empty shadow window
// never matches the size of the window it surrounds.
void DropPicture(HWND shadow) {
    HideShadow(shadow);
    SetWindowPos(shadow, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

// Puts the shadow of `hwnd` around it, just behind it in Z order, and redraws the picture when the
// window's size changed or `repaint` asks for it. A minimised, maximised or hidden window has no
// visible shadow.
void FollowWindow(HWND hwnd, bool repaint) {
    const HWND shadow = ShadowWindowOf(hwnd);
    if (!shadow || !IsWindow(shadow)) return;
    if (!IsWindowVisible(hwnd) || IsIconic(hwnd) || IsZoomed(hwnd)) {
        if (repaint) {
            DropPicture(shadow);  // the new colour or size is drawn when the window shows again
        } else {
            HideShadow(shadow);
        }
        return;
    }
    const int size = SizeOf(hwnd);
    const RECT frame = FrameOf(hwnd);
    const model::PixelRect bounds =
        model::ShadowBounds({frame.left, frame.top, frame.right, frame.bottom}, size);
    RECT current{};
    GetWindowRect(shadow, &current);
    if (repaint || current.right - current.left != bounds.Width() ||
        current.bottom - current.top != bounds.Height()) {
        win::WindowDc screen(nullptr);
        ShadowPicture picture;
        if (!screen.Get() ||
            !picture.Draw(screen.Get(), frame.right - frame.left, frame.bottom - frame.top, size,
                          ColorOf(hwnd))) {
            DropPicture(shadow);  // better no shadow than one with a stale picture
            return;
        }
        POINT position{bounds.left, bounds.top};
        SIZE pictureSize = picture.Size();
        POINT origin{0, 0};
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        if (!UpdateLayeredWindow(shadow, screen.Get(), &position, &pictureSize, picture.Dc(),
                                 &origin, 0, &blend, ULW_ALPHA)) {
            DropPicture(shadow);
            return;
        }
    }
    // Inserting after the window puts the shadow directly below it. An owned popup would be
    // simpler but always lies above its owner.
    SetWindowPos(shadow, hwnd, bounds.left, bounds.top, bounds.Width(), bounds.Height(),
                 SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_SHOWWINDOW);
}

// The procedure each shadowed window of this thread had before, looked up for every message the
// window gets. Kept here as well as in its property: Wine reads a property from its server, a
// round trip that every notification, paint and command of the window would pay.
std::vector<std::pair<HWND, WNDPROC>>& OwnProcs() {
    thread_local std::vector<std::pair<HWND, WNDPROC>> procs;
    return procs;
}

WNDPROC OwnProcOf(HWND hwnd) {
    for (const auto& [window, proc] : OwnProcs()) {
        if (window == hwnd) return proc;
    }
    return reinterpret_cast<WNDPROC>(GetPropW(hwnd, kPropProc));
}

void ForgetOwnProc(HWND hwnd) {
    std::erase_if(OwnProcs(), [hwnd](const auto& entry) { return entry.first == hwnd; });
}

void RemoveProps(HWND hwnd) {
    ForgetOwnProc(hwnd);
    RemovePropW(hwnd, kPropShadow);
    RemovePropW(hwnd, kPropColor);
    RemovePropW(hwnd, kPropSize);
    RemovePropW(hwnd, kPropProc);
}

LRESULT CALLBACK ShadowedWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// Puts the window back the way it was before AttachShadow, at its last message.
void Detach(HWND hwnd, WNDPROC ownProc) {
    // Only when nobody subclassed the window after us; otherwise their chain still leads here.
    if (GetWindowLongPtrW(hwnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&ShadowedWindowProc)) {
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ownProc));
    }
    const HWND shadow = ShadowWindowOf(hwnd);
    RemoveProps(hwnd);
    if (shadow && IsWindow(shadow)) DestroyWindow(shadow);
    win::ReleaseGdiplus();  // the reference AttachShadow kept
}

LRESULT CALLBACK ShadowedWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    const WNDPROC ownProc = OwnProcOf(hwnd);
    if (!ownProc) return DefWindowProcW(hwnd, msg, wp, lp);
    switch (msg) {
    case WM_NCDESTROY:
        Detach(hwnd, ownProc);
        return CallWindowProcW(ownProc, hwnd, msg, wp, lp);
    case WM_SHOWWINDOW:
        // Hiding also comes without a position change when the owner is minimised.
        if (!wp) HideShadow(ShadowWindowOf(hwnd));
        break;
    }
    const LRESULT result = CallWindowProcW(ownProc, hwnd, msg, wp, lp);
    // Moves, size changes, showing, hiding, minimising, maximising and being brought to the front
    // all end in WM_WINDOWPOSCHANGED, with the window's new state already in place.
    if (msg == WM_WINDOWPOSCHANGED) FollowWindow(hwnd, false);
    return result;
}

bool RegisterShadowClass(HINSTANCE instance) {
    static bool registered = false;
    if (registered) return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.lpszClassName = kShadowClass;
    registered = RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    return registered;
}

}  // namespace

bool HasShadow(HWND hwnd) { return ShadowWindowOf(hwnd) != nullptr; }

HWND ShadowWindowOf(HWND hwnd) { return static_cast<HWND>(GetPropW(hwnd, kPropShadow)); }

bool AttachShadow(HWND hwnd, COLORREF color, int size) {
    if (!IsWindow(hwnd) || size <= 0 ||
        GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId() ||
        (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD)) {
        return false;
    }
    const auto colorValue = reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(color));
    const auto sizeValue = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(size));
    if (HasShadow(hwnd)) {
        if (!SetPropW(hwnd, kPropColor, colorValue) || !SetPropW(hwnd, kPropSize, sizeValue)) {
            return false;
        }
        FollowWindow(hwnd, true);
        return true;
    }

    win::GdiplusUse gdiplus;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!gdiplus || !RegisterShadowClass(instance)) return false;
    // Layered for UpdateLayeredWindow; transparent to the mouse, never activated and without a
    // taskbar button, so the user only ever deals with the shadowed window.
    win::UniqueWindow shadow(CreateWindowExW(
        WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, kShadowClass,
        kShadowName, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr));
    if (!shadow) return false;
    const auto ownProc = GetWindowLongPtrW(hwnd, GWLP_WNDPROC);
    if (!ownProc || !SetPropW(hwnd, kPropShadow, shadow.Get()) ||
        !SetPropW(hwnd, kPropColor, colorValue) || !SetPropW(hwnd, kPropSize, sizeValue) ||
        !SetPropW(hwnd, kPropProc, reinterpret_cast<HANDLE>(ownProc)) ||
        !SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ShadowedWindowProc))) {
        RemoveProps(hwnd);
        return false;
    }
    OwnProcs().emplace_back(hwnd, reinterpret_cast<WNDPROC>(ownProc));
    shadow.Release();  // from now on the window's WM_NCDESTROY destroys it
    gdiplus.Keep();
    FollowWindow(hwnd, true);
    return true;
}

std::vector<std::uint32_t> RenderShadowPixels(int windowWidth, int windowHeight, int size,
                                              COLORREF color) {
    if (windowWidth <= 0 || windowHeight <= 0 || size <= 0) return {};
    win::GdiplusUse gdiplus;
    win::WindowDc screen(nullptr);
    ShadowPicture picture;
    if (!gdiplus || !screen.Get() ||
        !picture.Draw(screen.Get(), windowWidth, windowHeight, size, color)) {
        return {};
    }
    const SIZE pictureSize = picture.Size();
    const std::uint32_t* pixels = picture.Pixels();
    return {pixels, pixels + static_cast<std::size_t>(pictureSize.cx) * pictureSize.cy};
}

}  // namespace app
