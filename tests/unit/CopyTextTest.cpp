/*
 * Tests the tab-separated copy text built from chosen rows of a ResultStore. It has a caption line
 * of column names, then one CRLF-ended line per row in the order given. NULL shows as "null", tabs
 * and line breaks inside cells become spaces and NUL becomes a mark. StreamCopyText gives the same
 * text for row ranges in pieces of whole lines.
 */
#include <gtest/gtest.h>

#include "model/CopyText.h"
#include "model/ResultStore.h"

namespace {

using model::CellKind;

// Three rows of three columns. A caption holds a tab, and row 1 holds an empty text and a cell
// with tab, CR and LF.
model::ResultStore MakeStore() {
    model::ResultStore store;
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
    const model::ResultStore store = MakeStore();
    // Rows {2, 0} come out third row first, then first row, after the captions; the tab in a
    // caption becomes a space too.
    EXPECT_EQ(model::BuildCopyText(store, {2, 0}),
              "id\t姓名\t备 注\r\n"
              "3\t王五\tx\r\n"
              "1\t张三\tnull\r\n");
}

TEST(CopyText, SeparatorsInsideCellsBecomeSpacesSoColumnsStayAligned) {
    const model::ResultStore store = MakeStore();
    // An empty text stays empty and is told apart from NULL.
    EXPECT_EQ(model::BuildCopyText(store, {1}), "id\t姓名\t备 注\r\n2\t\ta b  c\r\n");
}

TEST(CopyText, NoRowsGivesTheCaptionsAlone) {
    const model::ResultStore store = MakeStore();
    EXPECT_EQ(model::BuildCopyText(store, {}), "id\t姓名\t备 注\r\n");
}

// A NUL would end the clipboard text for every program that reads it: the paste would stop
// there and lose the later rows.
TEST(CopyText, ANulInsideACellIsCopiedAsAVisibleMark) {
    model::ResultStore store;
    store.Reset({"a", "b"});
    store.Append(CellKind::kText, std::string("x\0y", 3));
    store.Append(CellKind::kInteger, "1");
    store.Append(CellKind::kText, "later");
    store.Append(CellKind::kInteger, "2");
    const std::string text = model::BuildCopyText(store, {0, 1});
    EXPECT_EQ(text.find('\0'), std::string::npos);
    EXPECT_EQ(text, "a\tb\r\nx\xE2\x90\x80y\t1\r\nlater\t2\r\n");
}

TEST(CopyText, StreamingTheRangesGivesTheSameTextInWholeLines) {
    model::ResultStore store;
    store.Reset({"n", "t"});
    for (int i = 0; i < 1000; ++i) {
        store.Append(CellKind::kInteger, std::to_string(i));
        store.Append(CellKind::kText, i % 7 ? "文本" : "a\tb");
    }
    std::vector<std::size_t> rows;
    for (std::size_t r = 3; r < 10; ++r) rows.push_back(r);
    for (std::size_t r = 500; r < 1000; ++r) rows.push_back(r);
    std::string streamed;
    std::size_t pieces = 0;
    // Ranges are half-open: {3, 10} is rows 3 to 9, and {500, 1200} stops at the store's 1000
    // rows. With 256 as the last argument, the 507 lines arrive in more than ten pieces.
    model::StreamCopyText(
        store, {{3, 10}, {500, 1200}},
        [&](std::string_view piece) {
            // Every piece ends in CRLF, so no line is split between two pieces.
            EXPECT_EQ(piece.substr(piece.size() - 2), "\r\n");
            streamed += piece;
            ++pieces;
        },
        256);
    // The streamed pieces joined equal BuildCopyText of the same rows, captions included once.
    EXPECT_EQ(streamed, model::BuildCopyText(store, rows));  // rows past the store left out
    EXPECT_GT(pieces, 10u);
}

}  // namespace
