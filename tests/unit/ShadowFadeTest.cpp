/*
 * Checks the shadow drawn around a window. ShadowAlphaAt gives the shadow's alpha at a distance
 * outside the window edge for a given shadow size. ShadowRings turns that curve into outlines
 * kShadowRingStep apart, which are the ones actually drawn. ShadowBounds widens the window
 * rectangle to cover the shadow, and PenArgb builds the pen colour from a COLORREF and an alpha.
 */
#include <gtest/gtest.h>

#include "model/ShadowFade.h"

namespace {

const int kSizes[] = {1, 2, 3, 5, 12, 16, 31, 200};

// For every size the curve starts at 150 at the edge and never goes up, checked a few steps past
// the size, where it must already be 0.
TEST(ShadowFade, StartsAtEdgeAlphaAndNeverRisesWithDistance) {
    for (int size : kSizes) {
        SCOPED_TRACE(size);
        EXPECT_EQ(model::ShadowAlphaAt(0, size), 150);
        for (int d = 1; d < size + 4; ++d) {
            SCOPED_TRACE(d);
            EXPECT_LE(model::ShadowAlphaAt(d, size), model::ShadowAlphaAt(d - 1, size));
        }
    }
}

// A negative distance lies inside the window and gets no shadow. A size of 0 or less gives no
// shadow at all, even at the edge.
TEST(ShadowFade, IsZeroInsideTheWindowAndFromTheSizeOn) {
    for (int size : kSizes) {
        SCOPED_TRACE(size);
        EXPECT_EQ(model::ShadowAlphaAt(-1, size), 0);
        EXPECT_EQ(model::ShadowAlphaAt(size, size), 0);
        EXPECT_EQ(model::ShadowAlphaAt(size + 1, size), 0);
    }
    EXPECT_EQ(model::ShadowAlphaAt(0, 0), 0);
    EXPECT_EQ(model::ShadowAlphaAt(0, -5), 0);
}

// Starting from an even distance, d and d + 1 share one alpha and d + 2 is strictly lower. For
// size 200 at distance 100 the expected value is 150 * 25 / 100, which is 37 in integer
// arithmetic.
TEST(ShadowFade, ChangesOnlyEveryRingStepAndReallyFades) {
    const int size = 12;
    for (int d = 0; d + 1 < size; d += 2) {
        SCOPED_TRACE(d);
        EXPECT_EQ(model::ShadowAlphaAt(d + 1, size), model::ShadowAlphaAt(d, size));
        EXPECT_LT(model::ShadowAlphaAt(d + 2, size), model::ShadowAlphaAt(d, size));
    }
    // Half way out the quadratic curve has lost three quarters of the edge alpha.
    EXPECT_EQ(model::ShadowAlphaAt(100, 200), 150 * 25 / 100);
}

// Ring distances must run 0, step, 2 * step and so on. Each ring's alpha must match ShadowAlphaAt
// and be above 0, and the distance after the last ring must give 0.
TEST(ShadowFade, RingsFollowEachOtherOutToTheLastVisibleOne) {
    for (int size : kSizes) {
        SCOPED_TRACE(size);
        const std::vector<model::ShadowRing> rings = model::ShadowRings(size);
        ASSERT_FALSE(rings.empty());
        int next = 0;
        for (const model::ShadowRing& ring : rings) {
            EXPECT_EQ(ring.distance, next);
            EXPECT_EQ(ring.alpha, model::ShadowAlphaAt(ring.distance, size));
            EXPECT_GT(ring.alpha, 0);
            next = ring.distance + model::kShadowRingStep;
        }
        EXPECT_EQ(model::ShadowAlphaAt(next, size), 0);  // nothing visible is left out
    }
    // An odd size ends in a ring that the picture's edge cuts in half.
    EXPECT_EQ(model::ShadowRings(3), (std::vector<model::ShadowRing>{{0, 150}, {2, 16}}));
    // No shadow means no rings, which matches ShadowAlphaAt(0, 0) == 0.
    EXPECT_TRUE(model::ShadowRings(0).empty());
}

// Each side moves out by size. For example, {100, 50, 500, 350} with 12 becomes {88, 38, 512,
// 362}, so the width goes from 400 to 424.
TEST(ShadowFade, BoundsGrowTheWindowBySizeOnEverySide) {
    struct Case {
        model::PixelRect window;
        int size;
        model::PixelRect want;
    } cases[] = {
        {{100, 50, 500, 350}, 12, {88, 38, 512, 362}},
        {{-1920, -8, -1000, 600}, 6, {-1926, -14, -994, 606}},  // monitor left of the primary
        {{0, 0, 10, 10}, 0, {0, 0, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const model::PixelRect got = model::ShadowBounds(c.window, c.size);
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(got.Width(), c.window.Width() + 2 * c.size);
    }
}

TEST(ShadowFade, PenColourPutsAlphaRedGreenBlueFromTheHighByteDown) {
    // COLORREF keeps red in the low byte; GDI+ wants it below alpha.
    EXPECT_EQ(model::PenArgb(0x00563412u, 150), 0x96123456u);
    // With alpha 0 the colour bytes still move: 0xFFFFFF is the same in both orders.
    EXPECT_EQ(model::PenArgb(0x00FFFFFFu, 0), 0x00FFFFFFu);
    // Black at full alpha sets only the top byte.
    EXPECT_EQ(model::PenArgb(0x00000000u, 255), 0xFF000000u);
}

}  // namespace
