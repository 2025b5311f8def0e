/*
 * Tests the window layout arithmetic: how Scale rounds a design pixel count for a DPI, the exact
 * boxes at 96 and 144 DPI, and, over a range of sizes and DPIs, that no box has a negative size.
 * Once the client area is at least the scaled design size, units must also nest inside their
 * frames and fill the area to its right and bottom edges.
 */
#include <gtest/gtest.h>

#include "model/Layout.h"

namespace {

using model::Box;
using model::LayoutMain;
using model::MainLayout;

// Edges count as inside, so a box may touch its outer box's border.
void ExpectInside(const Box& inner, const Box& outer) {
    EXPECT_GE(inner.x, outer.x);
    EXPECT_GE(inner.y, outer.y);
    EXPECT_LE(inner.x + inner.w, outer.x + outer.w);
    EXPECT_LE(inner.y + inner.h, outer.y + outer.h);
}

// Scale is px * dpi / 96, rounded half away from zero. Traced: 231 * 144 / 96 = 346.5 gives 347; 1
// * 144 / 96 = 1.5 gives 2; -1 * 120 / 96 = -1.25 gives -1; 513 * 120 / 96 = 641.25 gives 641.
TEST(Scale, RoundsHalfAwayFromZeroLikeMulDiv) {
    struct Case {
        int px, dpi, want;
    } cases[] = {
        {854, 96, 854}, {1, 144, 2},    {-2, 144, -3},  {231, 144, 347}, {513, 120, 641},
        {513, 144, 770}, {854, 192, 1708}, {-1, 120, -1}, {0, 144, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << " at " << c.dpi);
        EXPECT_EQ(model::Scale(c.px, c.dpi), c.want);
    }
}

TEST(LayoutMain, KeepsTheDesignOffsetsAndFillsTheClientAreaAt96Dpi) {
    // The client area of the 854 x 513 window with a menu bar on a standard frame.
    const MainLayout l = LayoutMain(838, 454, 96);
    // At 96 DPI the boxes are the design values themselves; the frames start above the client
    // area, at y -2.
    EXPECT_EQ(l.treeFrame, (Box{1, -2, 231, 456}));
    EXPECT_EQ(l.tree, (Box{7, 12, 217, 434}));
    EXPECT_EQ(l.sqlFrame, (Box{234, -2, 604, 226}));
    EXPECT_EQ(l.sqlBox, (Box{242, 11, 588, 205}));
    EXPECT_EQ(l.tabs, (Box{234, 312, 604, 142}));
    EXPECT_EQ(l.pages.resultBox, (Box{240, 344, 590, 102}));
    EXPECT_EQ(l.pages.dataList, (Box{236, 336, 598, 114}));
}

TEST(LayoutMain, ScalesEachDesignValueOnceAt144Dpi) {
    // 1257 x 681 is the 838 x 454 design area at 144 DPI (each times 1.5), so every box is a
    // design value scaled once: treeFrame's width 231 becomes 347.
    const MainLayout l = LayoutMain(1257, 681, 144);
    EXPECT_EQ(l.treeFrame, (Box{2, -3, 347, 684}));
    EXPECT_EQ(l.tree, (Box{11, 18, 326, 651}));
    EXPECT_EQ(l.sqlFrame, (Box{351, -3, 906, 339}));
    EXPECT_EQ(l.sqlBox, (Box{363, 17, 882, 307}));
    EXPECT_EQ(l.tabs, (Box{351, 468, 906, 213}));
}

TEST(LayoutMain, UnitsStayInsideTheirFramesAndNeverGetNegativeSizes) {
    const int dpis[] = {96, 120, 144, 192};
    // The sizes run from an empty area, through areas smaller than the design, to one larger than
    // it.
    const int sizes[][2] = {{0, 0}, {1, 1}, {100, 50}, {838, 454}, {2000, 1200}};
    for (int dpi : dpis) {
        for (const auto& size : sizes) {
            SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1] << " at " << dpi);
            const MainLayout l = LayoutMain(size[0], size[1], dpi);
            for (const Box& b : {l.treeFrame, l.tree, l.sqlFrame, l.sqlBox, l.tabs,
                                 l.pages.resultBox, l.pages.dataList, l.band, l.strip.state,
                                 l.strip.stats, l.strip.stop, l.strip.setsLabel, l.strip.sets}) {
                EXPECT_GE(b.w, 0);
                EXPECT_GE(b.h, 0);
            }
            // Once the client area is at least the design's, everything nests and fills it.
            if (size[0] >= model::Scale(838, dpi) && size[1] >= model::Scale(454, dpi)) {
                ExpectInside(l.tree, l.treeFrame);
                ExpectInside(l.sqlBox, l.sqlFrame);
                ExpectInside(l.pages.resultBox, l.tabs);
                ExpectInside(l.pages.dataList, l.tabs);
                EXPECT_EQ(l.sqlFrame.x + l.sqlFrame.w, size[0]);
                EXPECT_EQ(l.tabs.y + l.tabs.h, size[1]);
                EXPECT_EQ(l.treeFrame.y + l.treeFrame.h, size[1]);
                EXPECT_LT(l.treeFrame.x + l.treeFrame.w, l.sqlFrame.x);  // frames do not overlap
                // The tool strip fills the band between the SQL frame and the tabs, and its
                // units (the combo box's closed height aside) stay in it.
                EXPECT_EQ(l.band.y, l.sqlFrame.y + l.sqlFrame.h);
                EXPECT_EQ(l.band.y + l.band.h, l.tabs.y);
                for (const Box& b : {l.strip.state, l.strip.stats, l.strip.stop, l.strip.setsLabel})
                    ExpectInside(b, l.band);
                EXPECT_LE(l.strip.stats.x + l.strip.stats.w, l.strip.stop.x);
                // The combo box's closed height, 30 design pixels scaled, must still end within
                // the band.
                EXPECT_LE(l.strip.sets.y + model::Scale(30, dpi), l.band.y + l.band.h);
            }
        }
    }
}

}  // namespace
