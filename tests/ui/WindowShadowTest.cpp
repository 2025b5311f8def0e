/*
 * Tests the window shadow module on plain top-level windows. Attaching subclasses the window and
 * stores four window properties: the shadow window, its colour, its size and the window's earlier
 * procedure. The shadow itself is a separate layered popup that must follow the window's
 * rectangle, z-order and visibility. MakeWindow registers a private class whose procedure records,
 * at WM_NCDESTROY, which of the module's properties remain and which procedure is installed, so
 * tests can see what the module undid before the window's last message. The picture tests read the
 * premultiplied pixels from RenderShadowPixels and compare their alpha with model::ShadowAlphaAt.
 */
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "UiTest.h"
#include "app/WindowShadow.h"
#include "model/ShadowFade.h"
#include "win/Gdiplus.h"

namespace {

// The three channels differ, so a swapped red and blue in the picture fails the per-channel checks
// of the picture test.
constexpr COLORREF kColor = RGB(0x20, 0x40, 0x60);
// An even ring width; the picture test also runs with 5 to cover an odd one.
constexpr int kSize = 12;
constexpr wchar_t kPlainClass[] = L"DorvelShadowTestWindow";

// What the window's own procedure saw at its last message, after the shadow module handled it.
struct LastMessageRecord {
    // Set only when WM_NCDESTROY reached the window's own procedure, so an empty props list is
    // known to come from that moment and not from a record never filled.
    bool seen = false;
    // Sorted names of the module's properties still on the window during its last message.
    std::vector<std::wstring> props;
    // The GWLP_WNDPROC value at that moment; equal to PlainWindowProc means the module had put the
    // window's own procedure back.
    LONG_PTR proc = 0;
};

// EnumPropsExW callback; list carries the address of the vector MakeWindow-side code passed as
// lParam. A name whose high word is zero is an integer atom, not a pointer to text, so it is
// skipped rather than read as a string. Returning TRUE keeps the enumeration going.
BOOL CALLBACK CollectProp(HWND, LPWSTR name, HANDLE, ULONG_PTR list) {
    if (HIWORD(reinterpret_cast<ULONG_PTR>(name)) != 0) {  // atoms have no text
        reinterpret_cast<std::vector<std::wstring>*>(list)->push_back(name);
    }
    return TRUE;
}

// Keeps only names with the module's prefix and sorts them, so comparisons do not depend on
// enumeration order: the first test expects the four names alphabetically.
std::vector<std::wstring> ShadowPropNames(HWND hwnd) {
    std::vector<std::wstring> all, ours;
    EnumPropsExW(hwnd, CollectProp, reinterpret_cast<LPARAM>(&all));
    for (const std::wstring& name : all) {
        if (name.starts_with(L"Ferrow.")) ours.push_back(name);
    }
    std::sort(ours.begin(), ours.end());
    return ours;
}

LRESULT CALLBACK PlainWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // WM_NCCREATE is the first message, so storing lpCreateParams (a LastMessageRecord, or null
    // from MakeWindow) in GWLP_USERDATA here makes it reachable at the last one.
    if (msg == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lp);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (msg == WM_NCDESTROY) {
        // With a null record nothing is captured; windows made without a record still destroy
        // normally.
        if (auto* record =
                reinterpret_cast<LastMessageRecord*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))) {
            record->seen = true;
            record->props = ShadowPropNames(hwnd);
            record->proc = GetWindowLongPtrW(hwnd, GWLP_WNDPROC);
        }
    }
    // Every message otherwise gets default handling, so the window adds no behaviour that could
    // mask what the module does.
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// Screen coordinates; a failed call leaves the rectangle zeroed.
RECT RectOf(HWND hwnd) {
    RECT rc{};
    GetWindowRect(hwnd, &rc);
    return rc;
}

// Grows each side by `by`: the window MakeWindow creates at (200, 150, 520, 390) inflated by 12
// gives (188, 138, 532, 402).
RECT Inflated(RECT rc, int by) {
    InflateRect(&rc, by, by);
    return rc;
}

bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// Used only in failure output, to print both rectangles side by side.
std::string Describe(const RECT& rc) {
    return "(" + std::to_string(rc.left) + ", " + std::to_string(rc.top) + ", " +
           std::to_string(rc.right) + ", " + std::to_string(rc.bottom) + ")";
}

// Plain top-level windows of a class of their own, so only the shadow module subclasses them.
class WindowShadowTest : public UiTest {
protected:
    // IsWindow skips windows a test already destroyed, such as `gone` in the refusal test; the
    // base teardown runs only after every window here is gone.
    void TearDown() override {
        for (HWND hwnd : windows_) {
            if (IsWindow(hwnd)) DestroyWindow(hwnd);
        }
        UiTest::TearDown();
    }

    // The record travels as lpCreateParams to PlainWindowProc. WS_VISIBLE is always added and the
    // rectangle is fixed at 200, 150, 320 by 240; the pump lets show and activation messages
    // settle before a test attaches a shadow.
    HWND MakeWindow(LastMessageRecord* record = nullptr, DWORD style = WS_OVERLAPPEDWINDOW,
                    HWND parent = nullptr) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = PlainWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        wc.lpszClassName = kPlainClass;
        RegisterClassExW(&wc);  // the second test finds it registered
        const HWND hwnd = CreateWindowExW(0, kPlainClass, L"shadowed", style | WS_VISIBLE, 200, 150,
                                          320, 240, parent, nullptr, GetModuleHandleW(nullptr),
                                          record);
        // Only created windows are kept for teardown; a failed creation returns null, which
        // callers assert.
        if (hwnd) windows_.push_back(hwnd);
        Pump();
        return hwnd;
    }

    // ASSERT_TRUE inside this void helper ends only the helper; the calling test goes on. The
    // shadow must be visible and exactly the window's screen rectangle grown by size on all four
    // sides.
    void ExpectShadowAround(HWND hwnd, int size) {
        const HWND shadow = app::ShadowWindowOf(hwnd);
        ASSERT_TRUE(shadow);
        EXPECT_TRUE(IsWindowVisible(shadow));
        const RECT want = Inflated(RectOf(hwnd), size);
        EXPECT_TRUE(SameRect(RectOf(shadow), want))
            << Describe(RectOf(shadow)) << " != " << Describe(want);
    }

    std::vector<HWND> windows_;
};

TEST_F(WindowShadowTest, AttachSetsTheFourPropertiesAndDestructionRemovesThemAndTheShadow) {
    LastMessageRecord record;
    const HWND hwnd = MakeWindow(&record);
    ASSERT_TRUE(hwnd);
    // A fresh window has no shadow before attaching.
    EXPECT_FALSE(app::HasShadow(hwnd));
    ASSERT_TRUE(app::AttachShadow(hwnd, kColor, kSize));
    Pump();

    EXPECT_TRUE(app::HasShadow(hwnd));
    EXPECT_EQ(ShadowPropNames(hwnd),
              (std::vector<std::wstring>{L"Ferrow.WndShadow", L"Ferrow.WndShadow.Color",
                                         L"Ferrow.WndShadow.Proc", L"Ferrow.WndShadow.Size"}));
    // The main property holds the shadow's handle; colour and size are kept as integers in the
    // HANDLE value, so the casts below read them back as numbers.
    const HWND shadow = static_cast<HWND>(GetPropW(hwnd, L"Ferrow.WndShadow"));
    ASSERT_TRUE(IsWindow(shadow));
    EXPECT_EQ(app::ShadowWindowOf(hwnd), shadow);
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(GetPropW(hwnd, L"Ferrow.WndShadow.Color")), kColor);
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(GetPropW(hwnd, L"Ferrow.WndShadow.Size")),
              static_cast<UINT_PTR>(kSize));
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetPropW(hwnd, L"Ferrow.WndShadow.Proc")),
              &PlainWindowProc);
    // The kept procedure is the window's own while a different one is installed: the window is
    // subclassed exactly once.
    EXPECT_NE(GetWindowLongPtrW(hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&PlainWindowProc));
    wchar_t text[64] = {};
    // The same buffer is reused for the class name and then the window text.
    GetClassNameW(shadow, text, static_cast<int>(std::size(text)));
    EXPECT_STREQ(text, L"SysShadow");
    GetWindowTextW(shadow, text, static_cast<int>(std::size(text)));
    EXPECT_STREQ(text, L"Static");

    // After destruction the record shows the properties already removed and the own procedure
    // restored at WM_NCDESTROY, and the shadow window is destroyed along with the window.
    ASSERT_TRUE(DestroyWindow(hwnd));
    Pump();
    ASSERT_TRUE(record.seen);
    EXPECT_TRUE(record.props.empty());  // gone before the window's own last message
    EXPECT_EQ(record.proc, reinterpret_cast<LONG_PTR>(&PlainWindowProc));
    EXPECT_FALSE(IsWindow(shadow));
}

// Every message of a shadowed window passes the shadow's procedure, which finds the window's own
// procedure in a table of its thread, never by reading the property (Wine asks its server for
// a property, a round trip for each message).
TEST_F(WindowShadowTest, MessagesReachTheOwnProcedureWithoutReadingItsProperty) {
    LastMessageRecord record;
    const HWND hwnd = MakeWindow(&record);
    ASSERT_TRUE(hwnd);
    ASSERT_TRUE(app::AttachShadow(hwnd, kColor, kSize));
    // Overwriting the kept-procedure property with DefWindowProcW: if the module forwarded
    // messages through the property, PlainWindowProc would never see WM_NCDESTROY and record.seen
    // would stay false.
    const auto other = reinterpret_cast<LONG_PTR>(&DefWindowProcW);
    ASSERT_TRUE(SetPropW(hwnd, L"Ferrow.WndShadow.Proc", reinterpret_cast<HANDLE>(other)));
    ASSERT_TRUE(DestroyWindow(hwnd));
    Pump();
    EXPECT_TRUE(record.seen);
    // The restored procedure is also the original, not the overwritten property value.
    EXPECT_EQ(record.proc, reinterpret_cast<LONG_PTR>(&PlainWindowProc));
}

TEST_F(WindowShadowTest, ShadowIsAnUnownedClickThroughLayeredPopupThatNeverActivates) {
    const HWND hwnd = MakeWindow();
    ASSERT_TRUE(app::AttachShadow(hwnd, kColor, kSize));
    const HWND shadow = app::ShadowWindowOf(hwnd);
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(shadow, GWL_EXSTYLE));
    const DWORD want = WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW;
    // Layered for per-pixel alpha, transparent so clicks pass through, no activation, and a tool
    // window with no app-window bit keeps it off the taskbar.
    EXPECT_EQ(exStyle & want, want);
    EXPECT_EQ(exStyle & WS_EX_APPWINDOW, 0u);
    EXPECT_TRUE(GetWindowLongPtrW(shadow, GWL_STYLE) & WS_POPUP);
    EXPECT_EQ(GetWindow(shadow, GW_OWNER), nullptr);  // an owned popup would lie above the window
    // Creating and showing the shadow did not take activation from the window.
    EXPECT_NE(GetActiveWindow(), shadow);
}

TEST_F(WindowShadowTest, ShadowStaysDirectlyBelowTheWindowInZOrder) {
    const HWND hwnd = MakeWindow();
    ASSERT_TRUE(app::AttachShadow(hwnd, kColor, kSize));
    Pump();
    // GW_HWNDNEXT is the window directly below in z-order, which must be the shadow.
    EXPECT_EQ(GetWindow(hwnd, GW_HWNDNEXT), app::ShadowWindowOf(hwnd));

    // Created later and shown, it lies above both the first window and its shadow.
    const HWND other = MakeWindow();  // comes up on top of both
    ASSERT_TRUE(other);
    EXPECT_EQ(GetWindow(hwnd, GW_HWNDNEXT), app::ShadowWindowOf(hwnd));

    // Brought to the front, the window takes its shadow along, above the other window.
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Pump();
    EXPECT_EQ(GetWindow(hwnd, GW_HWNDNEXT), app::ShadowWindowOf(hwnd));
    EXPECT_EQ(GetWindow(app::ShadowWindowOf(hwnd), GW_HWNDPREV), hwnd);
    // Walks down from the shadow to the bottom of the z-order looking for `other`.
    bool otherBelowShadow = false;
    for (HWND w = app::ShadowWindowOf(hwnd); w; w = GetWindow(w, GW_HWNDNEXT)) {
        otherBelowShadow = otherBelowShadow || w == other;
    }
    EXPECT_TRUE(otherBelowShadow);
}

TEST_F(WindowShadowTest, ShadowSurroundsTheWindowAfterMovesAndResizes) {
    const HWND hwnd = MakeWindow();
    ASSERT_TRUE(app::AttachShadow(hwnd, kColor, kSize));
    Pump();
    ExpectShadowAround(hwnd, kSize);

    struct Case {
        int x, y, w, h;
        UINT flags;
    } cases[] = {
        {40, 30, 0, 0, SWP_NOSIZE},     // move only
        {40, 30, 500, 90, SWP_NOMOVE},  // resize only: the picture is redrawn at the new size
        {-150, -60, 260, 180, 0},       // partly off the screen
        {300, 200, 200, 300, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " " + std::to_string(c.w) +
                     "x" + std::to_string(c.h));
        // With SWP_NOSIZE the zero width and height of the first case are ignored. The off-screen
        // case checks that the shadow rectangle is not clipped to the screen.
        ASSERT_TRUE(SetWindowPos(hwnd, nullptr, c.x, c.y, c.w, c.h,
                                 c.flags | SWP_NOZORDER | SWP_NOACTIVATE));
        Pump();
        ExpectShadowAround(hwnd, kSize);
    }
}

TEST_F(WindowShadowTest, ShadowHidesWhileTheWindowIsMinimisedMaximisedOrHidden) {
    const HWND hwnd = MakeWindow();
    ASSERT_TRUE(app::AttachShadow(hwnd, kColor, kSize));
    const HWND shadow = app::ShadowWindowOf(hwnd);
    struct Case {
        int hide, show;
        const char* name;
    } cases[] = {
        {SW_MINIMIZE, SW_RESTORE, "minimised"},
        {SW_MAXIMIZE, SW_RESTORE, "maximised"},
        {SW_HIDE, SW_SHOW, "hidden"},
    };
    // Each pair returns the window to its normal state before the next, so the maximised case
    // starts from a restored window and ends back at its normal rectangle.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowWindow(hwnd, c.hide);
        Pump();
        EXPECT_FALSE(IsWindowVisible(shadow));
        ShowWindow(hwnd, c.show);
        Pump();
        ExpectShadowAround(hwnd, kSize);
    }
}

TEST_F(WindowShadowTest, AttachingAgainChangesColourAndSizeOfTheSameShadow) {
    const HWND hwnd = MakeWindow();
    ASSERT_TRUE(app::AttachShadow(hwnd, kColor, kSize));
    const HWND shadow = app::ShadowWindowOf(hwnd);
    // A second attach reuses the same shadow window; the colour property changes and the ring
    // grows to 20.
    ASSERT_TRUE(app::AttachShadow(hwnd, RGB(1, 2, 3), 20));
    Pump();
    EXPECT_EQ(app::ShadowWindowOf(hwnd), shadow);
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(GetPropW(hwnd, L"Ferrow.WndShadow.Color")),
              RGB(1, 2, 3));
    ExpectShadowAround(hwnd, 20);
    // Still one subclassing layer: the kept procedure is the window's own, not the module's.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetPropW(hwnd, L"Ferrow.WndShadow.Proc")),
              &PlainWindowProc);

    // Changed while hidden, the shadow comes back with the new size when the window shows.
    ShowWindow(hwnd, SW_HIDE);
    // Attaching while the window is hidden only stores the new size; the shadow is rebuilt at 8
    // when the window shows again.
    ASSERT_TRUE(app::AttachShadow(hwnd, kColor, 8));
    ShowWindow(hwnd, SW_SHOW);
    Pump();
    ExpectShadowAround(hwnd, 8);
}

TEST_F(WindowShadowTest, AttachRefusesWhatItCannotShadow) {
    const HWND parent = MakeWindow();
    const HWND child = MakeWindow(nullptr, WS_CHILD, parent);
    // Destroyed at once, so `gone` is a stale handle.
    const HWND gone = MakeWindow();
    DestroyWindow(gone);
    struct Case {
        HWND hwnd;
        int size;
        const char* name;
    } cases[] = {
        {nullptr, kSize, "no window"},
        {gone, kSize, "destroyed window"},
        {child, kSize, "child window"},
        {parent, 0, "zero size"},
        {parent, -4, "negative size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(app::AttachShadow(c.hwnd, kColor, c.size));
        // For windows that still exist a refusal must leave no properties behind; the null and
        // destroyed handles are skipped by IsWindow.
        if (IsWindow(c.hwnd)) EXPECT_TRUE(ShadowPropNames(c.hwnd).empty());
    }
}

TEST_F(WindowShadowTest, EachWindowKeepsItsOwnShadowWhenAnotherGoes) {
    const HWND first = MakeWindow();
    const HWND second = MakeWindow();
    ASSERT_TRUE(app::AttachShadow(first, kColor, kSize));
    ASSERT_TRUE(app::AttachShadow(second, RGB(0, 0, 0), 6));
    EXPECT_NE(app::ShadowWindowOf(first), app::ShadowWindowOf(second));

    DestroyWindow(first);
    Pump();
    // The other shadow still redraws for a new size, so drawing still works.
    ASSERT_TRUE(SetWindowPos(second, nullptr, 10, 10, 410, 170, SWP_NOZORDER | SWP_NOACTIVATE));
    Pump();
    ExpectShadowAround(second, 6);
}

TEST_F(WindowShadowTest, GdiplusStartsOnceWhileTheProgramHoldsIt) {
    // As wWinMain does: one use for the whole run. Shadows come and go without starting or
    // stopping GDI+ again, and drawing still works after the last shadowed window has gone.
    const int before = win::GdiplusStartups();
    {
        // A scoped use that tests true once GDI+ started; leaving the block releases it.
        const win::GdiplusUse program;
        ASSERT_TRUE(program);
        EXPECT_TRUE(win::GdiplusRunning());
        EXPECT_EQ(win::GdiplusStartups(), before + 1);
        // Two rounds of attach and destroy under the program's use; the startup count at the end
        // proves none of them started GDI+ again.
        for (int round = 0; round < 2; ++round) {
            const HWND first = MakeWindow();
            const HWND second = MakeWindow();
            ASSERT_TRUE(app::AttachShadow(first, kColor, kSize));
            ASSERT_TRUE(app::AttachShadow(second, kColor, 6));
            DestroyWindow(first);
            DestroyWindow(second);
            Pump();
            EXPECT_TRUE(win::GdiplusRunning());
            // Rendering still works with no shadowed window left, because the program's use keeps
            // GDI+ running.
            EXPECT_FALSE(app::RenderShadowPixels(20, 10, 4, kColor).empty());
        }
        EXPECT_EQ(win::GdiplusStartups(), before + 1);
    }
    EXPECT_FALSE(win::GdiplusRunning());  // the last user gone: shut down

    // Without the program's use (tests, tools), the shadow starts GDI+ for itself.
    const HWND alone = MakeWindow();
    // With no other use, attaching starts GDI+ and destroying the only shadowed window shuts it
    // down.
    ASSERT_TRUE(app::AttachShadow(alone, kColor, kSize));
    EXPECT_TRUE(win::GdiplusRunning());
    DestroyWindow(alone);
    Pump();
    EXPECT_FALSE(win::GdiplusRunning());
}

// Reads back what GDI+ drew for the shadow window's picture. An odd size ends in half a ring.
TEST(WindowShadowPicture, AlphaFallsOffWithDistanceAndTheWindowAreaStaysEmpty) {
    for (const int size : {kSize, 5}) {
        SCOPED_TRACE(size);
        const int w = 60, h = 40;
        // Row-major pixels of the window area plus a ring of size on every side: 84 by 64, 5376
        // pixels, for size 12 with a 60 by 40 window.
        const std::vector<std::uint32_t> pixels = app::RenderShadowPixels(w, h, size, kColor);
        const int pw = w + 2 * size, ph = h + 2 * size;
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(pw * ph));
        auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * pw + x)]; };
        auto alpha = [](std::uint32_t p) { return static_cast<int>(p >> 24); };

        // The window's own area stays fully transparent: every pixel there is zero.
        for (int y = size; y < size + h; ++y) {
            for (int x = size; x < size + w; ++x) ASSERT_EQ(at(x, y), 0u) << x << "," << y;
        }
        // Walk outward from the middle of each side and along the diagonal from each corner.
        struct Walk {
            int x0, y0, dx, dy;
            const char* name;
        } walks[] = {
            {size - 1, size + h / 2, -1, 0, "left"},
            {size + w, size + h / 2, 1, 0, "right"},
            {size + w / 2, size - 1, 0, -1, "top"},
            {size + w / 2, size + h, 0, 1, "bottom"},
            {size - 1, size - 1, -1, -1, "top left corner"},
            {size + w, size - 1, 1, -1, "top right corner"},
            {size - 1, size + h, -1, 1, "bottom left corner"},
            {size + w, size + h, 1, 1, "bottom right corner"},
        };
        // Each walk starts on the pixel just outside the window and steps away; d runs to size -
        // 1, so the left walk at size 12 goes from x = 11 to x = 0 on row 32.
        for (const Walk& walk : walks) {
            SCOPED_TRACE(walk.name);
            for (int d = 0; d < size; ++d) {
                SCOPED_TRACE(d);
                const std::uint32_t p = at(walk.x0 + d * walk.dx, walk.y0 + d * walk.dy);
                const int a = alpha(p);
                // Within 1 of the model's curve, allowing for rounding in GDI+.
                EXPECT_NEAR(a, model::ShadowAlphaAt(d, size), 1);
                // Premultiplied: each colour channel is the shadow colour scaled by the alpha.
                EXPECT_NEAR(static_cast<int>(p >> 16 & 0xFF), GetRValue(kColor) * a / 255, 1);
                EXPECT_NEAR(static_cast<int>(p >> 8 & 0xFF), GetGValue(kColor) * a / 255, 1);
                EXPECT_NEAR(static_cast<int>(p & 0xFF), GetBValue(kColor) * a / 255, 1);
            }
        }
        // Next to the window the alpha is exactly 150, and at the picture's outer edge it is below
        // 37, a quarter of that.
        EXPECT_EQ(alpha(at(size - 1, size + h / 2)), 150);
        EXPECT_LT(alpha(at(0, size + h / 2)), 150 / 4);
    }
}

// A zero width or a zero ring gives no pixels at all.
TEST(WindowShadowPicture, NothingToDrawForEmptySizes) {
    EXPECT_TRUE(app::RenderShadowPixels(0, 40, kSize, kColor).empty());
    EXPECT_TRUE(app::RenderShadowPixels(60, 40, 0, kColor).empty());
}

}  // namespace
