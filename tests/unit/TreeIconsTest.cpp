#include <gtest/gtest.h>

#include <algorithm>

#include "model/TreeIcons.h"

namespace {

using model::DrawTreeIcon;
using model::IconPixels;
using model::TreeIcon;

std::uint8_t Alpha(const IconPixels& img, int x, int y) {
    return img.At(x, y)[3];
}

// True when every pixel in the box [x0,x1) x [y0,y1) has alpha within [lo, hi].
bool AlphaIn(const IconPixels& img, int x0, int y0, int x1, int y1, int lo, int hi) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (Alpha(img, x, y) < lo || Alpha(img, x, y) > hi) return false;
    return true;
}

TEST(TreeIcons, CategoryPicturesAreGreyInkOnTransparencyWithSoftEdgesAtEveryDpi) {
    const TreeIcon categories[] = {TreeIcon::Table, TreeIcon::View, TreeIcon::Index,
                                   TreeIcon::Trigger};
    for (int size : {28, 35, 42, 56}) {
        for (TreeIcon which : categories) {
            SCOPED_TRACE(testing::Message() << "size " << size << " image " << int(which));
            const IconPixels img = DrawTreeIcon(which, size);
            ASSERT_EQ(img.size, size);
            ASSERT_EQ(img.bgra.size(), std::size_t(size) * size * 4);
            int transparent = 0, soft = 0, solid = 0;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const std::uint8_t* px = img.At(x, y);
                    if (px[3] == 0) {
                        ++transparent;
                        continue;
                    }
                    EXPECT_EQ(px[0], 93);
                    EXPECT_EQ(px[1], 93);
                    EXPECT_EQ(px[2], 93);
                    (px[3] == 255 ? solid : soft)++;
                }
            }
            EXPECT_EQ(Alpha(img, 0, 0), 0);  // background corner
            EXPECT_GT(transparent, size * size / 2);
            EXPECT_GT(soft, 0);  // anti-aliased edges
            EXPECT_GT(solid + soft, size);
        }
    }
}

TEST(TreeIcons, TableGridHasSolidRuleRowsAndALighterColumnRuleLeftOfCentre) {
    const IconPixels img = DrawTreeIcon(TreeIcon::Table, 28);
    // Frame top and bottom, and the two row rules between them, run solid across the width.
    for (int row : {4, 5, 10, 11, 16, 17, 22, 23}) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(AlphaIn(img, 4, row, 24, row + 1, 255, 255));
    }
    // The rows between the rules are empty apart from the column rule.
    EXPECT_TRUE(AlphaIn(img, 13, 6, 24, 10, 0, 0));
    EXPECT_TRUE(AlphaIn(img, 13, 12, 24, 16, 0, 0));
    EXPECT_TRUE(AlphaIn(img, 13, 18, 24, 22, 0, 0));
    // The column rule lies left of the centre and is lighter than the frame.
    EXPECT_TRUE(AlphaIn(img, 10, 6, 12, 10, 60, 200));
    EXPECT_TRUE(AlphaIn(img, 14, 6, 15, 10, 0, 0));
    // Outside the frame stays transparent.
    EXPECT_TRUE(AlphaIn(img, 0, 0, 28, 3, 0, 0));
    EXPECT_TRUE(AlphaIn(img, 0, 25, 28, 28, 0, 0));
}

TEST(TreeIcons, SpectaclesAreTwoRingsInTheLowerHalf) {
    const IconPixels img = DrawTreeIcon(TreeIcon::View, 28);
    EXPECT_TRUE(AlphaIn(img, 0, 0, 28, 13, 0, 0));  // upper half empty
    EXPECT_GT(Alpha(img, 4, 19), 128);              // left ring's left side
    EXPECT_EQ(Alpha(img, 8, 19), 0);                // inside the left ring
    EXPECT_GT(Alpha(img, 23, 19), 128);             // right ring's right side
    EXPECT_EQ(Alpha(img, 19, 19), 0);               // inside the right ring
    EXPECT_GT(Alpha(img, 14, 18), 128);             // the bridge between them
}

TEST(TreeIcons, IndexLetterIsSolidUnderAFaintArc) {
    const IconPixels img = DrawTreeIcon(TreeIcon::Index, 28);
    EXPECT_TRUE(AlphaIn(img, 13, 17, 15, 23, 255, 255));  // the stem
    EXPECT_GT(Alpha(img, 13, 11), 200);                   // the dot
    EXPECT_EQ(Alpha(img, 14, 14), 0);                     // gap between dot and stem
    // The arc over the top, from the left upwards, is never solid.
    int arcMax = 0;
    for (int x = 0; x < 28; ++x)
        for (int y = 0; y < 8; ++y) arcMax = std::max<int>(arcMax, Alpha(img, x, y));
    EXPECT_GT(arcMax, 40);
    EXPECT_LT(arcMax, 160);
    EXPECT_GT(Alpha(img, 4, 15), 40);  // the arc's left end comes down to the middle
}

TEST(TreeIcons, LightningBoltRunsFromUpperLeftDownToTheBase) {
    const IconPixels img = DrawTreeIcon(TreeIcon::Trigger, 28);
    EXPECT_GT(Alpha(img, 7, 3), 200);               // starts at the upper left
    EXPECT_GT(Alpha(img, 19, 22), 200);             // reaches the lower right
    EXPECT_TRUE(AlphaIn(img, 20, 0, 28, 8, 0, 0));  // upper right corner empty
    EXPECT_TRUE(AlphaIn(img, 0, 18, 8, 28, 0, 0));  // lower left corner empty
}

TEST(TreeIcons, ObjectDotSitsOnOpaqueWhite) {
    for (int size : {28, 42}) {
        SCOPED_TRACE(size);
        const IconPixels img = DrawTreeIcon(TreeIcon::Object, size);
        ASSERT_EQ(img.size, size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const std::uint8_t* px = img.At(x, y);
                ASSERT_EQ(px[3], 255);
                ASSERT_EQ(px[0], px[1]);
                ASSERT_EQ(px[1], px[2]);
                ASSERT_GE(px[0], 93);
            }
        for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
            EXPECT_EQ(img.At(x, y)[0], 255);
        EXPECT_EQ(img.At(size / 2, size / 2)[0], 93);
        // About 8 design pixels across: solid grey 2 px from the centre, white 6 px away.
        EXPECT_EQ(img.At(size / 2 + size * 2 / 28, size / 2)[0], 93);
        EXPECT_EQ(img.At(size / 2 + size * 6 / 28, size / 2)[0], 255);
    }
}

}  // namespace
