/*
 * Checks how a cell is shown on one line. OneLinePrefix keeps at most a given number of UTF-16
 * units, never splits a character, turns tabs and line breaks into spaces and NUL into kNulMark.
 * ShownCellText applies that to a stored cell of any kind: an 8 MiB text cell yields only its
 * start, NULL yields "null" and a BLOB yields its size and bytes, all cut to the budget.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/CellText.h"
#include "model/ResultStore.h"

namespace {

using model::CellKind;

// One table row of the test: input text, unit budget and expected shown text; name goes to
// SCOPED_TRACE so a failure names its row.
struct PrefixCase {
    const char* name;
    std::string text;
    std::size_t maxUnits;
    std::string shown;
};

TEST(CellText, OneLinePrefixCutsAtACharacterBoundaryWithinTheUnits) {
    const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600: two UTF-16 units
    const std::string nul = std::string(model::kNulMark);
    // Worked cases: "a" plus the emoji is 1 + 2 = 3 units and fits exactly, while two emoji need
    // 4, so only the first is kept. "\r\n" gives two spaces, one per character.
    const PrefixCase cases[] = {
        {"short text whole", "abc", 10, "abc"},
        {"ascii cut", "abcdef", 4, "abcd"},
        {"chinese counts one unit each", "学生表格", 3, "学生表"},
        {"a surrogate pair is never split", emoji + emoji, 3, emoji},
        {"a pair fits exactly", "a" + emoji, 3, "a" + emoji},
        {"separators become spaces", "a\tb\r\nc", 10, "a b  c"},
        {"NUL becomes the mark", std::string("a\0b", 3), 10, "a" + nul + "b"},
        {"the mark counts one unit", std::string("\0\0\0", 3), 2, nul + nul},
        {"stray continuation byte is one unit", "\x80x", 1, "\x80"},
        {"truncated sequence at the end", "a\xE5\xAD", 5, "a\xE5\xAD"},
        {"zero units", "abc", 0, ""},
    };
    for (const PrefixCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(model::OneLinePrefix(c.text, c.maxUnits), c.shown);
    }
}

TEST(CellText, ShownCellOfAMultiMegabyteCellIsItsStartOnly) {
    model::ResultStore store;
    store.Reset({"json", "nothing", "blob"});
    std::string big = "{\"k\":\n\"";
    // 8 << 20 adds 8 MiB of 'x', far past the 259 units asked for; every kept character is one
    // byte, so the result must be exactly 259 bytes, with the newline after the colon shown as a
    // space.
    big.append(std::size_t{8} << 20, 'x');
    store.Append(CellKind::kText, big);
    store.Append(CellKind::kNull, {});
    store.Append(CellKind::kBlob, std::string("\x01\x02", 2));
    const std::string shown = model::ShownCellText(store, 0, 0, 259);
    EXPECT_EQ(shown.size(), 259u);
    EXPECT_EQ(shown.substr(0, 8), "{\"k\": \"x");
    EXPECT_EQ(model::ShownCellText(store, 0, 1, 259), "null");
    EXPECT_EQ(model::ShownCellText(store, 0, 2, 259), "BLOB 2 字节: 01 02");
    // A budget of 4 cuts the BLOB description to its first word.
    EXPECT_EQ(model::ShownCellText(store, 0, 2, 4), "BLOB");
}

}  // namespace
