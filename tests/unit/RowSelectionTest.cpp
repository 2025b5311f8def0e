/*
 * Checks RowSelection, which keeps the selected rows as sorted half-open ranges with a running
 * count and an anchor row. Set, SelectOnly, Toggle, ExtendTo, Truncate and SelectAll change the
 * ranges. Shift and Ctrl extensions work from the anchor, and RowAfterKey picks the row a
 * navigation key moves to.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/RowSelection.h"

namespace {

using model::RowKey;
using model::RowRange;
using model::RowSelection;
using Ranges = std::vector<RowRange>;

// Ranges are half-open, so Set(10, 20) selects rows 10 to 19 and a range starting at 20 touches
// it.
TEST(RowSelection, SetMergesAndSplitsRangesAndKeepsTheCount) {
    RowSelection s;
    s.Set(10, 20, true);
    s.Set(30, 40, true);
    EXPECT_EQ(s.Ranges(), (Ranges{{10, 20}, {30, 40}}));
    s.Set(20, 30, true);  // touches both: one range
    EXPECT_EQ(s.Ranges(), (Ranges{{10, 40}}));
    // Clearing the middle splits one range in two, and the count becomes 5 + 15 = 20.
    s.Set(15, 25, false);
    EXPECT_EQ(s.Ranges(), (Ranges{{10, 15}, {25, 40}}));
    EXPECT_EQ(s.Count(), 20u);
    s.Set(0, 12, false);
    s.Set(38, 100, false);
    EXPECT_EQ(s.Ranges(), (Ranges{{12, 15}, {25, 38}}));
    // After trimming both ends the ranges hold 3 + 13 = 16 rows.
    EXPECT_EQ(s.Count(), 16u);
    EXPECT_TRUE(s.Contains(12));
    EXPECT_FALSE(s.Contains(15));
    EXPECT_FALSE(s.Contains(24));
    EXPECT_TRUE(s.Contains(37));
    // FirstFrom returns the first selected row at or after its argument, or nullopt when none
    // follows.
    EXPECT_EQ(s.FirstFrom(0), 12u);
    EXPECT_EQ(s.FirstFrom(13), 13u);
    EXPECT_EQ(s.FirstFrom(15), 25u);
    EXPECT_EQ(s.FirstFrom(38), std::nullopt);
}

TEST(RowSelection, ClicksAndShiftExtendFromTheAnchor) {
    RowSelection s;
    s.SelectOnly(5);
    s.ExtendTo(2, false);  // Shift+click above
    // From anchor 5, extending to 2 covers rows 2 to 5, the anchor included.
    EXPECT_EQ(s.Ranges(), (Ranges{{2, 6}}));
    s.ExtendTo(8, false);  // the anchor stays at 5
    EXPECT_EQ(s.Ranges(), (Ranges{{5, 9}}));
    s.Toggle(20);  // Ctrl+click adds and moves the anchor
    s.ExtendTo(22, true);  // Ctrl+Shift keeps the others
    EXPECT_EQ(s.Ranges(), (Ranges{{5, 9}, {20, 23}}));
    s.Toggle(21);
    EXPECT_EQ(s.Ranges(), (Ranges{{5, 9}, {20, 21}, {22, 23}}));
    s.SelectOnly(7);
    EXPECT_EQ(s.Ranges(), (Ranges{{7, 8}}));
    s.Clear();
    s.ExtendTo(4, false);  // no anchor: the row alone, which becomes the anchor
    EXPECT_EQ(s.Ranges(), (Ranges{{4, 5}}));
    EXPECT_EQ(s.Anchor(), 4u);
}

TEST(RowSelection, ShiftEndOverTwoMillionRowsIsOneRange) {
    RowSelection s;
    s.SelectOnly(0);
    // RowAfterKey with kEnd gives the last of 2,000,000 rows, so the extension is a single range
    // and no per-row list.
    s.ExtendTo(RowAfterKey(RowKey::kEnd, 0, 2'000'000, 0, 20), false);
    EXPECT_EQ(s.Ranges(), (Ranges{{0, 2'000'000}}));
    EXPECT_EQ(s.Count(), 2'000'000u);
    s.Truncate(1'500'000);  // the list lost rows
    EXPECT_EQ(s.Ranges(), (Ranges{{0, 1'500'000}}));
    s.SelectAll(1'500'000);
    EXPECT_EQ(s.Count(), 1'500'000u);
    // Truncating to zero rows empties the selection and also drops the anchor.
    s.Truncate(0);
    EXPECT_TRUE(s.Empty());
    EXPECT_EQ(s.Anchor(), std::nullopt);
}

TEST(RowSelection, KeysMoveTheCurrentRowAsAReportListDoes) {
    struct Case {
        RowKey key;
        std::optional<std::size_t> current;
        std::size_t top;
        std::size_t want;
    };
    // 100 rows, 10 on a page.
    const Case cases[] = {
        {RowKey::kDown, 5, 0, 6},       {RowKey::kDown, 99, 90, 99},
        {RowKey::kUp, 5, 0, 4},         {RowKey::kUp, 0, 0, 0},
        {RowKey::kDown, std::nullopt, 0, 0}, {RowKey::kHome, 50, 45, 0},
        {RowKey::kEnd, 3, 0, 99},       {RowKey::kPageDown, 3, 0, 9},
        {RowKey::kPageDown, 9, 0, 18},  {RowKey::kPageDown, 95, 90, 99},
        {RowKey::kPageUp, 15, 12, 12},  {RowKey::kPageUp, 12, 12, 3},
        {RowKey::kPageUp, 4, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        EXPECT_EQ(model::RowAfterKey(c.key, c.current, 100, c.top, 10), c.want);
    }
}

}  // namespace
