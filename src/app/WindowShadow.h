#pragma once
// WindowShadow: gives a top-level window a soft drop shadow. The shadow is a second, layered
// window kept just behind the shadowed one; all state lives in four window properties of the
// shadowed window ("Ferrow.WndShadow", ".Color", ".Size", ".Proc"), so any number of windows can
// have one and nothing has to be freed by hand: the shadow goes when its window is destroyed.
#include <windows.h>

#include <cstdint>
#include <vector>

namespace app {

// Gives `hwnd` a shadow of `color` reaching `size` pixels beyond its frame, or changes the colour
// and size of the shadow it already has. The window must be a top-level window of the calling
// thread. Returns false when it is not, when size is not positive, or when
// GDI+ or the shadow window cannot be set up.
bool AttachShadow(HWND hwnd, COLORREF color, int size);

bool HasShadow(HWND hwnd);

// The layered window that shows the shadow of `hwnd`; null when it has none.
HWND ShadowWindowOf(HWND hwnd);

// The shadow picture for a window of windowWidth x windowHeight pixels, drawn by the same code that
// fills the shadow window: (windowWidth + 2 * size) x (windowHeight + 2 * size) pixels, top row
// first, each 0xAARRGGBB with premultiplied colour (B, G, R, A in memory). Empty when the sizes
// are not positive or drawing fails.
std::vector<std::uint32_t> RenderShadowPixels(int windowWidth, int windowHeight, int size,
                                              COLORREF color);

}  // namespace app
