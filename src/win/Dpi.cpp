/*
 * Answers DPI queries and builds fonts scaled to a given DPI. A DPI forced for tests wins over
 * everything. Otherwise the per-window or system entry points are used when user32 exports them,
 * and the screen DC's LOGPIXELSY comes next, falling back to kDesignDpi. Fonts start from the
 * system message font at the asked DPI, rescaled when only the plain metrics call works, or a
 * plain 12-pixel font when neither works.
 */
#include "win/Dpi.h"

#include <cwchar>

#include "base/Text.h"

namespace win {
namespace {

// 0 means nothing is forced; any positive value overrides both DpiOf and SystemDpi.
int forcedDpi = 0;

// Entry points of Windows 10 1607 and later, looked up so the program still starts without them.
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetDpiForSystemFn = UINT(WINAPI*)();
using SystemParametersInfoForDpiFn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);

template <class Fn>
Fn User32Entry(const char* name) {
    // GetModuleHandleW takes no reference, so nothing needs releasing. A missing export yields
    // nullptr and the caller falls back.
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (!user32) return nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

int ScreenDpi() {
    const WindowDc screen(nullptr);
    // A DC that cannot be had, or a zero answer, falls back to kDesignDpi.
    const int dpi = screen.Get() ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 0;
    return dpi > 0 ? dpi : kDesignDpi;
}

}  // namespace

int DpiOf(HWND hwnd) {
    if (forcedDpi > 0) return forcedDpi;
    // The lookup runs once per process, at the first call.
    static const auto getDpiForWindow = User32Entry<GetDpiForWindowFn>("GetDpiForWindow");
    if (getDpiForWindow && hwnd) {
        const UINT dpi = getDpiForWindow(hwnd);
        if (dpi > 0) return static_cast<int>(dpi);
    }
    return ScreenDpi();
}

int SystemDpi() {
    if (forcedDpi > 0) return forcedDpi;
    static const auto getDpiForSystem = User32Entry<GetDpiForSystemFn>("GetDpiForSystem");
    if (getDpiForSystem) {
        const UINT dpi = getDpiForSystem();
        if (dpi > 0) return static_cast<int>(dpi);
    }
    return ScreenDpi();
}

void ForceDpiForTests(int dpi) {
    forcedDpi = dpi;
}

LOGFONTW MessageLogFont(int dpi) {
    static const auto forDpi =
        User32Entry<SystemParametersInfoForDpiFn>("SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (forDpi &&
        forDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, static_cast<UINT>(dpi))) {
        return metrics.lfMessageFont;
    }
    metrics = {};
    metrics.cbSize = sizeof(metrics);
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        // The plain call answers for the system DPI; rescale to the one asked for.
        LOGFONTW font = metrics.lfMessageFont;
        // For example, lfHeight -12 read at a screen DPI of 96, asked for 144, becomes -18.
        font.lfHeight = MulDiv(font.lfHeight, dpi, ScreenDpi());
        return font;
    }
    LOGFONTW font{};
    font.lfHeight = -Scale(12, dpi);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    return font;
}

UniqueFont MessageFont(int dpi) {
    const LOGFONTW font = MessageLogFont(dpi);
    return UniqueFont(CreateFontIndirectW(&font));
}

UniqueFont MakeFont(int heightPx96, int weight, int dpi, const std::string& face) {
    LOGFONTW font = MessageLogFont(dpi);
    // A negative height asks for that character height rather than cell height, overriding the
    // message font's size.
    font.lfHeight = -Scale(heightPx96, dpi);
    font.lfWidth = 0;
    font.lfWeight = weight;
    font.lfItalic = FALSE;
    font.lfUnderline = FALSE;
    font.lfStrikeOut = FALSE;
    if (!face.empty()) {
        const std::wstring wide = base::Widen(face);
        // At most LF_FACESIZE - 1 characters are copied, and the last slot is always NUL. The
        // charset is reset so the message font's charset does not constrain the new face.
        wcsncpy(font.lfFaceName, wide.c_str(), LF_FACESIZE - 1);
        font.lfFaceName[LF_FACESIZE - 1] = L'\0';
        font.lfCharSet = DEFAULT_CHARSET;
    }
    return UniqueFont(CreateFontIndirectW(&font));
}

}  // namespace win
