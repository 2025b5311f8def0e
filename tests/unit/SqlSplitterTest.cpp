/*
 * Checks that model::SqlSplitter cuts a script into statements the same way however the text
 * arrives, with statement ends decided by the sqlite3_complete function loaded from the library
 * beside the test program. Split feeds a script in fixed-size chunks, drains Next after every Feed
 * and once more after Finish, and so collects each statement as soon as the splitter releases it.
 * Each statement carries the line it starts on, its text and its byte offset in the whole script.
 * The first test tries every chunk size from one byte to the whole script.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/DynamicLibrary.h"
#include "data/Platform.h"
#include "model/SqlSplitter.h"

namespace {

// One split statement as the tests compare it; the defaulted == lets EXPECT_EQ compare whole
// vectors of them.
struct Piece {
    std::uint64_t line;
    std::string text;
    bool operator==(const Piece&) const = default;
};

// Lets gtest print a Piece as "line: text" in failure messages instead of raw bytes.
void PrintTo(const Piece& p, std::ostream* os) {
    *os << p.line << ": " << p.text;
}

class SqlSplitterTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        // On failure the loader writes its reason into why, which the assertion prints.
        library_ = data::DynamicLibrary::Open(data::ProgramDirectory() + "/libsqlite3.so", &why);
        ASSERT_TRUE(library_) << why;
        // The splitter is handed the raw address of sqlite3_complete cast to model::CompleteFn;
        // the next assertion stops the test if the symbol is absent.
        complete_ = reinterpret_cast<model::CompleteFn>(library_->Symbol("sqlite3_complete"));
        ASSERT_NE(complete_, nullptr);
    }

    std::vector<Piece> Split(std::string_view script, std::size_t chunk) {
        model::SqlSplitter splitter(complete_);
        std::vector<Piece> got;
        const auto drain = [&] {
            while (auto statement = splitter.Next()) {
                // The text is copied so that each Piece owns it, whatever statement->text refers
                // to.
                got.push_back({statement->line, std::string(statement->text)});
            }
        };
        // With chunk 3 and a 7-byte script, Feed gets bytes 0-2, 3-5 and then 6; substr clamps the
        // last chunk to what remains.
        for (std::size_t at = 0; at < script.size(); at += chunk) {
            splitter.Feed(script.substr(at, chunk));
            drain();
        }
        // Finish releases the text after the last complete statement, such as a trailing "select
        // 2\n" with no semicolon; draining again collects it.
        splitter.Finish();
        drain();
        return got;
    }

    // Held for the fixture's life because complete_ points into this library.
    std::unique_ptr<data::DynamicLibrary> library_;
    model::CompleteFn complete_ = nullptr;
};

// The expected pieces show that leading comments and blank lines are dropped, that lines count
// from 1 and that CRLF stays inside the text. A tail of only comments yields nothing.
TEST_F(SqlSplitterTest, SplitsWhereSqliteSaysAStatementEndsWhateverTheChunks) {
    struct Case {
        const char* name;
        std::string script;
        std::vector<Piece> want;
    } cases[] = {
        {"two statements", "select 1;select 2;", {{1, "select 1;"}, {1, "select 2;"}}},
        {"semicolons in strings, names and comments",
         "insert into t values('a;b', \"c;d\", [e;f], `g;h`); -- x;y\n"
         "select /* ; */ 1;",
         {{1, "insert into t values('a;b', \"c;d\", [e;f], `g;h`);"}, {2, "select /* ; */ 1;"}}},
        {"trigger body",
         "CREATE TRIGGER tr AFTER INSERT ON t BEGIN\r\n  UPDATE t SET a=1;\r\n  DELETE FROM u;\r\n"
         "END;\r\nSELECT 1;",
         {{1,
           "CREATE TRIGGER tr AFTER INSERT ON t BEGIN\r\n  UPDATE t SET a=1;\r\n  DELETE FROM "
           "u;\r\nEND;"},
          {5, "SELECT 1;"}}},
        {"comments and blank lines before a statement",
         "-- dump\n\n/* header\n;*/\n  PRAGMA foreign_keys=OFF;\nBEGIN TRANSACTION;\n",
         {{5, "PRAGMA foreign_keys=OFF;"}, {6, "BEGIN TRANSACTION;"}}},
        {"text after the last semicolon",
         "select 1;\nselect 2\n",
         {{1, "select 1;"}, {2, "select 2\n"}}},
        {"only comments after the last semicolon",
         "select 1; -- end\n/* done */ \n",
         {{1, "select 1;"}}},
        {"string with a line break",
         "select 'a;\nb';\nselect 3;",
         {{1, "select 'a;\nb';"}, {3, "select 3;"}}},
        {"empty script", "", {}},
    };
    for (const Case& c : cases) {
        // For the empty script, max makes one pass with chunk 1; Split's feeding loop then does
        // nothing, so only Finish runs.
        for (std::size_t chunk = 1; chunk <= std::max<std::size_t>(c.script.size(), 1); ++chunk) {
            SCOPED_TRACE(std::string(c.name) + " in chunks of " + std::to_string(chunk));
            EXPECT_EQ(Split(c.script, chunk), c.want);
        }
    }
}

TEST_F(SqlSplitterTest, ALongScriptComesOutStatementByStatement) {
    std::string script = "CREATE TABLE t(a, b);\n";
    // With the CREATE this gives 20001 statements, and every INSERT holds a ';' inside a string.
    for (int i = 0; i < 20000; ++i) {
        script +=
            "INSERT INTO t VALUES(" + std::to_string(i) + ", 'x;" + std::to_string(i) + "');\n";
    }
    // 4096-byte chunks cut many statements across chunk boundaries.
    const std::vector<Piece> got = Split(script, 4096);
    ASSERT_EQ(got.size(), 20001u);
    EXPECT_EQ(got.back(), (Piece{20001, "INSERT INTO t VALUES(19999, 'x;19999');"}));
}

TEST_F(SqlSplitterTest, EachStatementKnowsWhereItStartsInTheWholeScript) {
    // Multi-byte characters before and inside the statements check that offsets count bytes of the
    // whole script, not of a chunk.
    const std::string script = "-- 头\nselect '中;文';\n  /* ; */ select 2;select 3\n";
    // Chunks of 1 and 5 bytes cut through multi-byte characters; script.size() feeds everything at
    // once.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{5}, script.size()}) {
        SCOPED_TRACE(chunk);
        model::SqlSplitter splitter(complete_);
        std::vector<std::uint64_t> offsets;
        for (std::size_t at = 0; at < script.size(); at += chunk) {
            splitter.Feed(std::string_view(script).substr(at, chunk));
            while (auto statement = splitter.Next()) offsets.push_back(statement->offset);
        }
        splitter.Finish();
        while (auto statement = splitter.Next()) offsets.push_back(statement->offset);
        // find gives each statement's first byte, so a statement's offset excludes the comments
        // and blanks before it; "select 3" has no ';' and comes out only after Finish.
        EXPECT_EQ(offsets,
                  (std::vector<std::uint64_t>{script.find("select '"), script.find("select 2"),
                                              script.find("select 3")}));
    }
}

}  // namespace
