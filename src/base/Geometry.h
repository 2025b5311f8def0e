#pragma once
// Pixel boxes and the scaling of design sizes, which are pixels at 96 DPI.
namespace base {

inline constexpr int kDesignDpi = 96;

// Rounds half away from zero, like MulDiv.
constexpr int Scale(int designPx, int dpi) {
    const long long n = 1LL * designPx * dpi;
    return static_cast<int>((n >= 0 ? n + kDesignDpi / 2 : n - kDesignDpi / 2) / kDesignDpi);
}

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    friend constexpr bool operator==(const Box&, const Box&) = default;
};

}  // namespace base
