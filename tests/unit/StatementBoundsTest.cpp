#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/Text.h"
#include "data/Platform.h"
#include "data/SqliteLibrary.h"
#include "model/StatementBounds.h"

namespace {

class StatementAtTest : public ::testing::Test {
protected:
    // Every case needs sqlite3_complete from the library beside the program.
    void SetUp() override { ASSERT_TRUE(db_.HasComplete()) << db_.LoadError(); }

    // The statement at the caret, written as ^ in the text; "<none>" when there is none.
    std::string At(std::string textWithCaret) {
        const std::size_t caret = textWithCaret.find('^');
        EXPECT_NE(caret, std::string::npos);
        // The caret's index is taken before the erase, so it points at the character that followed
        // '^'.
        textWithCaret.erase(caret, 1);
        const auto bounds = model::StatementAt(
            textWithCaret, caret, [this](const char* sql) { return db_.IsComplete(sql); });
        if (!bounds) return "<none>";
        EXPECT_LE(bounds->begin, bounds->end);
        // begin and end are byte offsets into the text, with end exclusive.
        return textWithCaret.substr(bounds->begin, bounds->end - bounds->begin);
    }

    data::SqliteLibrary db_{data::ProgramDirectory()};
};

TEST_F(StatementAtTest, TakesTheStatementAsSqliteParsesIt) {
    struct Case {
        const char* text;
        const char* want;
    } cases[] = {
        {"select 1;\nsel^ect 2;\nselect 3;", "select 2;"},
        {"select 'a;^b', \"c;d\" from t; select 2;", "select 'a;b', \"c;d\" from t;"},
        {"select 1 /* ; */ + 2^; select [x;y] from t;", "select 1 /* ; */ + 2;"},
        {"select 1; select [x;y] ^from t;", "select [x;y] from t;"},
        {"select 1; -- a;b\nselect^ 2;", "select 2;"},
        {"create trigger tr after insert on t begin\n  update t set a = 1;^\n  delete from t;\n"
         "end;\nselect 2;",
         "create trigger tr after insert on t begin\n  update t set a = 1;\n  delete from "
         "t;\nend;"},
        {"select '中文;' as 名;^\nselect 2;", "select '中文;' as 名;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(At(c.text), c.want);
    }
}

TEST_F(StatementAtTest, ACaretAtABoundOrBetweenStatementsMeansTheNearestOnItsLine) {
    struct Case {
        const char* text;
        const char* want;
    } cases[] = {
        {"select 1;^select 2;", "select 1;"},             // right after a ';': the one it ends
        {"^select 1; select 2;", "select 1;"},            // at the first character
        {"select 1;  ^\nselect 2;", "select 1;"},         // blanks after it, on its line
        {"select 1; -- note ^\nselect 2;", "select 1;"},  // a comment after it, on its line
        {"select 1;\n^\nselect 2;", "select 2;"},         // a blank line between: the next one
        {"select 1;\n  ^select 2;", "select 2;"},         // indented start of the next one
        {"select 1;;^\nselect 2;", "select 1;"},          // an empty statement is a blank
        {"select 1;\n\n^", "select 1;"},                  // after the last: the last
        {"-- head\n^\nselect 1;", "select 1;"},           // before the first: the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(At(c.text), c.want);
    }
}

TEST_F(StatementAtTest, AnUnfinishedLastStatementEndsAtItsLastNonBlank) {
    // An unfinished last statement stops at its last non-blank character, leaving out trailing
    // blanks and blank lines.
    EXPECT_EQ(At("select 1;\n-- note; more\nsel^ect 2 \n\n"), "select 2");
    // A comment on the statement's own line is kept inside its bounds.
    EXPECT_EQ(At("select 1;\nselect 2 -- why\n\n^"), "select 2 -- why");
    EXPECT_EQ(At("select 'open;^"), "select 'open;");
}

TEST_F(StatementAtTest, TextWithoutAStatementHasNone) {
    for (const char* text :
         {"^", "  \n^\t", "-- only ; a comment^\n/* ; */", "^;;", "/* open ;^"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(At(text), "<none>");
    }
}

TEST(Utf16Offsets, CountSurrogatePairsAsTwoAndRoundInsideACharacter) {
    const std::string text = "a中😀b\xff";  // 1 + 3 + 4 + 1 + 1 bytes; 1 + 1 + 2 + 1 + 1 units
    struct Case {
        std::size_t utf16;
        std::size_t utf8;
    } toUtf8[] = {{0, 0}, {1, 1}, {2, 4}, {3, 4}, {4, 8}, {5, 9}, {6, 10}, {99, 10}};
    for (const Case& c : toUtf8) {
        SCOPED_TRACE(c.utf16);
        EXPECT_EQ(base::Utf8OffsetOfUtf16(text, c.utf16), c.utf8);
    }
    // Byte offsets inside 中 (3) or the emoji (7) round down to where the character starts; the
    // lone 0xff byte counts as one UTF-16 unit, so byte 9 maps to unit 5.
    Case toUtf16[] = {{0, 0}, {1, 1}, {1, 3}, {2, 4}, {2, 7}, {4, 8}, {5, 9}, {6, 10}, {6, 99}};
    for (const Case& c : toUtf16) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(base::Utf16OffsetOfUtf8(text, c.utf8), c.utf16);
    }
}

}  // namespace
