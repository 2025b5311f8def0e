#include "model/TreeIcons.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace model {
namespace {

// Shapes are described in design units on a 28 x 28 square and measured as signed distances (in
// design units, negative inside). Coverage of a pixel is then the part of a one-pixel-wide ramp
// around the edge that lies inside, which gives soft edges at any size without supersampling.
struct Pt {
    double x, y;
};

double Len(double x, double y) {
    return std::sqrt(x * x + y * y);
}

double SegmentDistance(Pt p, Pt a, Pt b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t =
        std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return Len(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double Stroke(double distanceToPath, double width) {
    return distanceToPath - width / 2;
}

double Disc(Pt p, Pt c, double r) {
    return Len(p.x - c.x, p.y - c.y) - r;
}

double Ring(Pt p, Pt c, double r, double width) {
    return Stroke(std::abs(Disc(p, c, r)), width);
}

// Outline of the axis-aligned rectangle whose stroke is centred on [left,right] x [top,bottom].
double RectOutline(Pt p, double left, double top, double right, double bottom, double width) {
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    const double hx = (right - left) / 2, hy = (bottom - top) / 2;
    const double qx = std::abs(p.x - cx) - hx, qy = std::abs(p.y - cy) - hy;
    const double outside = Len(std::max(qx, 0.0), std::max(qy, 0.0));
    const double inside = std::min(std::max(qx, qy), 0.0);
    return Stroke(std::abs(outside + inside), width);
}

// Arc of the circle (c, r) from angle a0 to a1 (radians, counter-clockwise on screen means
// decreasing y, so angles are measured with y pointing up).
double Arc(Pt p, Pt c, double r, double a0, double a1, double width) {
    double angle = std::atan2(c.y - p.y, p.x - c.x);
    while (angle < a0) angle += 2 * std::numbers::pi;
    if (angle <= a1) return Stroke(std::abs(Disc(p, c, r)), width);
    const Pt e0{c.x + r * std::cos(a0), c.y - r * std::sin(a0)};
    const Pt e1{c.x + r * std::cos(a1), c.y - r * std::sin(a1)};
    return Stroke(std::min(Len(p.x - e0.x, p.y - e0.y), Len(p.x - e1.x, p.y - e1.y)), width);
}

double Polyline(Pt p, const Pt* points, int count, double width) {
    double d = 1e9;
    for (int i = 0; i + 1 < count; ++i)
        d = std::min(d, SegmentDistance(p, points[i], points[i + 1]));
    return Stroke(d, width);
}

// Each picture gives, for a point in design units, its ink coverage for a given pixel size
// (pixelsPerUnit turns the design distance into pixels).
double Coverage(double distance, double pixelsPerUnit) {
    return std::clamp(0.5 - distance * pixelsPerUnit, 0.0, 1.0);
}

double TableInk(Pt p, double ppu) {
    const double outline = Coverage(RectOutline(p, 3, 5, 25, 23, 2), ppu);
    const double rows = std::max(Coverage(Stroke(SegmentDistance(p, {3, 11}, {25, 11}), 2), ppu),
                                 Coverage(Stroke(SegmentDistance(p, {3, 17}, {25, 17}), 2), ppu));
    // The column rule is lighter than the frame and the row rules.
    const double column = 0.5 * Coverage(Stroke(SegmentDistance(p, {11, 5}, {11, 23}), 2), ppu);
    return std::max({outline, rows, column});
}

double SpectaclesInk(Pt p, double ppu) {
    const double left = Coverage(Ring(p, {8.5, 19.5}, 4.5, 2), ppu);
    const double right = Coverage(Ring(p, {19.5, 19.5}, 4.5, 2), ppu);
    const double bridge =
        Coverage(Stroke(SegmentDistance(p, {12.5, 18.5}, {15.5, 18.5}), 1.6), ppu);
    return std::max({left, right, bridge});
}

double IndexInk(Pt p, double ppu) {
    const double dot = Coverage(Disc(p, {14, 11.5}, 1.9), ppu);
    const double stem = Coverage(Stroke(SegmentDistance(p, {14, 17}, {14, 23.5}), 2.6), ppu);
    const double foot = Coverage(Stroke(SegmentDistance(p, {12, 23.5}, {16.5, 23.5}), 1.6), ppu);
    // The arc is faint: it frames the letter without competing with it.
    constexpr double kPi = std::numbers::pi;
    const double arc = 0.4 * Coverage(Arc(p, {15, 15}, 10.5, 0.3 * kPi, 1.1 * kPi, 1.6), ppu);
    return std::max({dot, stem, foot, arc});
}

double TriggerInk(Pt p, double ppu) {
    static constexpr Pt kBolt[] = {{7, 3},   {15.5, 11}, {10.5, 13.5},
                                   {19, 21}, {20, 25},   {15.5, 24}};
    return Coverage(Polyline(p, kBolt, static_cast<int>(std::size(kBolt)), 2.4), ppu);
}

double ObjectInk(Pt p, double ppu) {
    return Coverage(Disc(p, {14, 14}, 4), ppu);
}

std::uint8_t ToByte(double unit) {
    return static_cast<std::uint8_t>(std::lround(unit * 255));
}

}  // namespace

IconPixels DrawTreeIcon(TreeIcon which, int sizePx) {
    assert(sizePx > 0);
    IconPixels img;
    img.size = sizePx;
    img.bgra.resize(std::size_t(sizePx) * sizePx * 4);
    const double ppu = static_cast<double>(sizePx) / kTreeIconDesignSize;
    for (int y = 0; y < sizePx; ++y) {
        for (int x = 0; x < sizePx; ++x) {
            const Pt p{(x + 0.5) / ppu, (y + 0.5) / ppu};
            std::uint8_t* px = &img.bgra[(std::size_t(y) * sizePx + x) * 4];
            if (which == TreeIcon::Object) {
                // Opaque: the grey dot blended onto white.
                const double ink = ObjectInk(p, ppu);
                const std::uint8_t c = ToByte((kTreeIconGrey * ink + 255 * (1 - ink)) / 255);
                px[0] = px[1] = px[2] = c;
                px[3] = 255;
                continue;
            }
            double ink = 0;
            switch (which) {
                case TreeIcon::Table:
                    ink = TableInk(p, ppu);
                    break;
                case TreeIcon::View:
                    ink = SpectaclesInk(p, ppu);
                    break;
                case TreeIcon::Index:
                    ink = IndexInk(p, ppu);
                    break;
                case TreeIcon::Trigger:
                    ink = TriggerInk(p, ppu);
                    break;
                case TreeIcon::Object:
                    break;
            }
            const std::uint8_t alpha = ToByte(ink);
            // Fully transparent pixels carry black so that nothing of the grey shows through an
            // image list that ignores alpha and falls back to the mask.
            const std::uint8_t c = alpha ? kTreeIconGrey : 0;
            px[0] = px[1] = px[2] = c;
            px[3] = alpha;
        }
    }
    return img;
}

}  // namespace model
