#pragma once
// The schema tree's five pictures, drawn in code so they stay sharp at every DPI.
#include <cstdint>
#include <vector>

namespace model {

inline constexpr int kTreeIconDesignSize = 28;  // pixels at 96 DPI
inline constexpr int kTreeIconCount = 5;

enum class TreeIcon { Table = 0, View = 1, Index = 2, Trigger = 3, Object = 4 };

// The grey every picture is drawn in.
inline constexpr std::uint8_t kTreeIconGrey = 93;

// A square picture as 32-bit pixels, rows top-down, bytes B, G, R, A per pixel. Alpha is straight
// (colour not multiplied by alpha), which is what a 32-bit image list with alpha expects.
struct IconPixels {
    int size = 0;
    std::vector<std::uint8_t> bgra;  // size * size * 4 bytes

    const std::uint8_t* At(int x, int y) const { return &bgra[(std::size_t(y) * size + x) * 4]; }
};

// Draws one picture sizePx pixels square (28 at 96 DPI; pass the scaled size for other DPIs).
// The four category pictures have a transparent background; the object picture is opaque white.
IconPixels DrawTreeIcon(TreeIcon which, int sizePx);

}  // namespace model
