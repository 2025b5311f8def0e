#pragma once
// The only place that asks Windows for a DPI, and the fonts built for one.
#include <windows.h>

#include <string>

#include "base/Geometry.h"
#include "win/Handles.h"

namespace win {

using base::Box;
using base::kDesignDpi;
using base::Scale;

// The DPI of the monitor the window is on; 96 where Windows cannot say.
int DpiOf(HWND hwnd);
// The DPI a new top-level window gets on the primary display, before it exists.
int SystemDpi();
// Makes DpiOf and SystemDpi answer dpi (Wine on Xvfb always reports 96); 0 ends it.
void ForceDpiForTests(int dpi);

// The system's message font (lfMessageFont) at the DPI.
UniqueFont MessageFont(int dpi);
// A font of the given character height in design pixels (lfHeight = -height scaled) and
// weight. An empty face takes the message font's face, which has the glyphs for Chinese.
UniqueFont MakeFont(int heightPx96, int weight, int dpi, const std::string& face = {});

// The message font's LOGFONTW at the DPI; the base of the two above.
LOGFONTW MessageLogFont(int dpi);

}  // namespace win
