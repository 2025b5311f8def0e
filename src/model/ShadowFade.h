#pragma once
// How the drop shadow fades with the distance from the window, and where its picture lies.
// Portable so that the curve and the geometry are tested natively; the Win32 module only draws
// what these functions give it.
#include <cstdint>
#include <vector>

namespace model {

// The shadow is drawn as rings of kShadowRingStep pixels, each one pen wide, so the alpha changes
// every two pixels. The ring touching the window has alpha kShadowEdgeAlpha (not 255: a shadow
// that starts opaque reads as a border). The falloff curve is computed in percent of that alpha,
// kShadowFalloffScale being 100 %, quadratic in the distance so the shadow dies out softly.
inline constexpr int kShadowRingStep = 2;
inline constexpr int kShadowEdgeAlpha = 150;
inline constexpr int kShadowFalloffScale = 100;

// Weights of green and blue in a COLORREF (red + green * 256 + blue * 65536).
inline constexpr std::uint32_t kColorGreenWeight = 256;
inline constexpr std::uint32_t kColorBlueWeight = 65536;

// Screen or picture rectangle, right and bottom exclusive as in a Win32 RECT.
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const PixelRect&) const = default;
};

// One band of the shadow: the pixels at distances [distance, distance + kShadowRingStep) from the
// window. The last band may reach past the shadow's size; the picture's edge cuts it off.
struct ShadowRing {
    int distance = 0;
    int alpha = 0;
    bool operator==(const ShadowRing&) const = default;
};

// Alpha of a shadow pixel `distance` pixels outside the window (0 = touching it) for a shadow that
// reaches `size` pixels; 0 inside the window and from `size` on.
int ShadowAlphaAt(int distance, int size);

// The rings that draw something, nearest first: they follow each other without gap or overlap
// from distance 0 and stop where the alpha reaches 0 or the size is reached.
std::vector<ShadowRing> ShadowRings(int size);

// The shadow window's rectangle: the window's rectangle grown by `size` on every side.
PixelRect ShadowBounds(const PixelRect& window, int size);

// A GDI+ ARGB value (alpha, red, green, blue from the high byte down) for a COLORREF colour.
std::uint32_t PenArgb(std::uint32_t colorRef, int alpha);

}  // namespace model
