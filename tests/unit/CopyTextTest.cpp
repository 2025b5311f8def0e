#include <gtest/gtest.h>

#include "app/CopyText.h"
#include "app/ResultStore.h"

namespace {

using app::CellKind;

app::ResultStore MakeStore() {
    app::ResultStore store;
    store.Reset({"id", "姓名", "备\t注"});
    store.Append(CellKind::kInteger, "1");
    store.Append(CellKind::kText, "张三");
    store.Append(CellKind::kNull, "");
    store.Append(CellKind::kInteger, "2");
    store.Append(CellKind::kText, "");
    store.Append(CellKind::kText, "a\tb\r\nc");
    store.Append(CellKind::kInteger, "3");
    store.Append(CellKind::kText, "王五");
    store.Append(CellKind::kText, "x");
    return store;
}

TEST(CopyText, CaptionsThenChosenRowsInGivenOrderTabSeparated) {
    const app::ResultStore store = MakeStore();
    EXPECT_EQ(app::BuildCopyText(store, {2, 0}),
              "id\t姓名\t备 注\r\n"
              "3\t王五\tx\r\n"
              "1\t张三\tnull\r\n");
}

TEST(CopyText, SeparatorsInsideCellsBecomeSpacesSoColumnsStayAligned) {
    const app::ResultStore store = MakeStore();
    // An empty text stays empty and is told apart from NULL.
    EXPECT_EQ(app::BuildCopyText(store, {1}), "id\t姓名\t备 注\r\n2\t\ta b  c\r\n");
}

TEST(CopyText, NoRowsGivesTheCaptionsAlone) {
    const app::ResultStore store = MakeStore();
    EXPECT_EQ(app::BuildCopyText(store, {}), "id\t姓名\t备 注\r\n");
}

}  // namespace
