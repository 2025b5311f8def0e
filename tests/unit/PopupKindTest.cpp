/*
 * Checks model::PopupFor across every object kind: an object node gets the popup of its own kind,
 * and a category node gets the matching creation popup, except the view category, which gets none.
 */
#include <gtest/gtest.h>

#include "model/PopupKind.h"

namespace {

using model::ObjectKind;
using model::PopupKind;

TEST(PopupKind, ObjectNodesGetTheirKindsMenuAndCategoriesTheirCreationMenu) {
    struct Case {
        bool isCategory;
        ObjectKind kind;
        PopupKind want;
    } cases[] = {
        {false, ObjectKind::kTable, PopupKind::Table},
        {false, ObjectKind::kView, PopupKind::View},
        {false, ObjectKind::kIndex, PopupKind::Index},
        {false, ObjectKind::kTrigger, PopupKind::Trigger},
        {true, ObjectKind::kTable, PopupKind::CreateTable},
        {true, ObjectKind::kView, PopupKind::None},  // views are not created from the tree
        {true, ObjectKind::kIndex, PopupKind::CreateIndex},
        {true, ObjectKind::kTrigger, PopupKind::CreateTrigger},
    };
    for (const Case& c : cases) {
        // The trace prints the category flag and the kind's numeric value, so a failing row of the
        // table can be identified.
        SCOPED_TRACE(testing::Message() << c.isCategory << " " << int(c.kind));
        EXPECT_EQ(model::PopupFor(c.isCategory, c.kind), c.want);
    }
}

}  // namespace
