/*
 * Computes how the drop shadow fades, ring by ring, with a quadratic falloff, and the rectangle
 * and GDI+ pen colours used to draw it. ShadowRings asks ShadowAlphaAt for each ring's alpha and
 * stops at the first ring whose alpha is 0.
 */
#include "model/ShadowFade.h"

#include <algorithm>

namespace model {

int ShadowAlphaAt(int distance, int size) {
    if (size <= 0 || distance < 0 || distance >= size) return 0;
    // Every pixel of a ring shares the alpha of the ring's inner edge.
    const long long ringStart = distance / kShadowRingStep * kShadowRingStep;
    const long long remaining = size - ringStart;
    // Integer division truncates: for size 10 and distance 3, ringStart is 2, remaining 8, percent
    // 100*64/100 = 64 and the alpha 150*64/100 = 96.
    const long long percent = kShadowFalloffScale * remaining * remaining / (1LL * size * size);
    return static_cast<int>(kShadowEdgeAlpha * percent / kShadowFalloffScale);
}

std::vector<ShadowRing> ShadowRings(int size) {
    std::vector<ShadowRing> rings;
    for (int distance = 0; distance < size; distance += kShadowRingStep) {
        const int alpha = ShadowAlphaAt(distance, size);
        if (alpha == 0) break;  // the curve never rises again, so the rest would draw nothing
        rings.push_back({distance, alpha});
    }
    return rings;
}

PixelRect ShadowBounds(const PixelRect& window, int size) {
    return {window.left - size, window.top - size, window.right + size, window.bottom + size};
}

std::uint32_t PenArgb(std::uint32_t colorRef, int alpha) {
    // Red is the low byte, green the next and blue the third; the COLORREF's high byte is dropped.
    const std::uint32_t red = colorRef % kColorGreenWeight;
    const std::uint32_t green = colorRef / kColorGreenWeight % 256;
    const std::uint32_t blue = colorRef / kColorBlueWeight % 256;
    const auto a = static_cast<std::uint32_t>(std::clamp(alpha, 0, 255));
    return a << 24 | red << 16 | green << 8 | blue;
}

}  // namespace model
