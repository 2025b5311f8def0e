/*
 * Tests the CSV side of import. CsvReader, fed text in chunks of any size, yields records with the
 * line each starts on and fields marked quoted or not. DetectSeparator picks the separator from a
 * sample, and UniqueColumnNames and ColumnTypeGuess derive a new table's column names and types.
 * CreateTableSql and InsertSql quote names for SQL, checked against a real in-memory database.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Platform.h"
#include "data/SqlText.h"
#include "data/SqliteLibrary.h"
#include "model/ColumnNames.h"
#include "model/CsvImport.h"
#include "model/CsvReader.h"

namespace {

// A record written compactly: its line, then its fields, a quoted one as "\"text\"".
struct Want {
    // The physical line the record starts on, counted from 1.
    std::uint64_t line;
    std::vector<std::string> fields;
};

// Feeds the text chunk by chunk and drains after each, then calls Finish and drains once more.
// That last drain returns a final line without a line end.
std::vector<Want> ReadAll(char separator, std::string_view text, std::size_t chunk) {
    model::CsvReader reader(separator);
    std::vector<Want> got;
    model::CsvRecord record;
    const auto drain = [&] {
        // value() is taken directly because these cases never fail.
        while (reader.Next(record).value()) {
            Want w{record.line, {}};
            for (const model::CsvField& f : record.fields) {
                // A quoted field is wrapped in quotes here, so a quoted "" is told apart from an
                // empty unquoted field.
                w.fields.push_back(f.quoted ? "\"" + f.text + "\"" : f.text);
            }
            got.push_back(w);
        }
    };
    for (std::size_t at = 0; at < text.size(); at += chunk) {
        reader.Feed(text.substr(at, chunk));
        drain();
    }
    reader.Finish();
    drain();
    return got;
}

TEST(CsvReader, ReadsRecordsWhateverTheChunksSplit) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<Want> want;
    } cases[] = {
        {"empty file", "", {}},
        {"last line without a line end", "a,b\r\nc,d", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
        {"CRLF, LF and CR line ends",
         "a\r\nb\nc\rd\r\n",
         {{1, {"a"}}, {2, {"b"}}, {3, {"c"}}, {4, {"d"}}}},
        {"quoted separators, quotes and line breaks",
         "\"a,b\",\"say \"\"hi\"\"\",\"x\r\ny\nz\"\r\nnext,1",
         {{1, {"\"a,b\"", "\"say \"hi\"\"", "\"x\r\ny\nz\""}}, {4, {"next", "1"}}}},
        {"empty fields, quoted and not", ",\"\",\n\"\"", {{1, {"", "\"\"", ""}}, {2, {"\"\""}}}},
        {"blank lines", "a\r\n\r\nb\n\n", {{1, {"a"}}, {2, {""}}, {3, {"b"}}, {4, {""}}}},
        {"quotes inside unquoted text and after a closing quote",
         "5\" disk,\"ab\"c\n",
         {{1, {"5\" disk", "\"abc\""}}}},
        {"Chinese and emoji",
         "姓名,备注\n张三,👍🏽",
         {{1, {"姓名", "备注"}}, {2, {"张三", "👍🏽"}}}},
    };
    for (const Case& c : cases) {
        // Every chunk size from 1 to the text's length is tried, so splits fall inside CRLF,
        // doubled quotes and UTF-8 sequences. max with 1 lets the empty file run once.
        for (std::size_t chunk = 1; chunk <= std::max<std::size_t>(c.text.size(), 1); ++chunk) {
            SCOPED_TRACE(std::string(c.name) + " in chunks of " + std::to_string(chunk));
            const std::vector<Want> got = ReadAll(',', c.text, chunk);
            ASSERT_EQ(got.size(), c.want.size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].line, c.want[i].line);
                EXPECT_EQ(got[i].fields, c.want[i].fields);
            }
        }
    }
}

TEST(CsvReader, AQuoteNeverClosedFailsWithTheLineItOpensOn) {
    model::CsvReader reader(',');
    reader.Feed("a,b\r\nc,\"d\r\ne,f\r\n");
    reader.Finish();
    model::CsvRecord record;
    ASSERT_TRUE(reader.Next(record).value());
    const auto failed = reader.Next(record);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "第 2 行开始的字段缺少结束的引号");
}

TEST(DetectSeparator, PicksTheSeparatorThatSplitsEveryLineAlike) {
    struct Case {
        const char* sample;
        char want;
    } cases[] = {
        {"a,b,c\n1,2,3\n", ','},
        {"a\tb\n1\t2\n", '\t'},
        {"a;b;c\n1,5;2;3\n", ';'},  // the decimal comma of European spreadsheets
        {"\"x;y\",b\n\"1;2\",3\n", ','},
        {"name\nvalue\n", ','},
        {"a;b", ';'},                // one line without a line end
        {"a,b\n1,2\n3;4;5;6", ','},  // the last line may be cut off: not counted
        {"a,b,c\n1,2\n", ','},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        // Worked case: "a;b;c\n1,5;2;3\n" splits into 3 and 3 fields by ';' but 1 and 2 by ',', so
        // ';' wins. Quoted separators are not counted.
        EXPECT_EQ(model::DetectSeparator(c.sample), c.want);
    }
}

TEST(UniqueColumnNames, NamesBlanksAndSuffixesRepeats) {
    // "A" clashes with "a" regardless of case and becomes "A_2". The blank at position 3 becomes
    // "列3". " a " trims to "a", finds _2 taken and gets "a_3". The literal "A_2" then clashes with
    // the generated one and gets "A_2_2".
    const std::vector<std::string> header = {"a", "A", " ", "b", " a ", "", "A_2"};
    EXPECT_EQ(model::UniqueColumnNames(header),
              (std::vector<std::string>{"a", "A_2", "列3", "b", "a_3", "列6", "A_2_2"}));
}

TEST(ColumnTypeGuess, IntegerOrRealOnlyWhenEveryValueKeepsItsText) {
    using model::ColumnType;
    struct Case {
        const char* name;
        std::vector<std::string> values;
        ColumnType want;
    } cases[] = {
        {"integers and blanks", {"1", "", "-42", "9223372036854775807"}, ColumnType::kInteger},
        {"integers and decimals", {"1", "2.50", "-0.5", "1e3", ".5"}, ColumnType::kReal},
        {"a word", {"1", "x"}, ColumnType::kText},
        {"leading zeros", {"1", "007"}, ColumnType::kText},
        {"beyond 64 bits", {"12345678901234567890"}, ColumnType::kText},
        {"plus sign", {"+5"}, ColumnType::kText},
        {"spaces", {" 5"}, ColumnType::kText},
        {"no value", {"", ""}, ColumnType::kText},
        {"half a number", {"1e", "-", "."}, ColumnType::kText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model::ColumnTypeGuess guess(1);
        for (const std::string& value : c.values) guess.Add({1, {{value, false}}});
        // A type is chosen only when every non-blank value keeps its text. "1e3" and ".5" are
        // real, 9223372036854775807 is still a 64-bit integer, "007" and "+5" would change as
        // numbers, and a column of blanks stays text.
        EXPECT_EQ(guess.Types(), std::vector<ColumnType>{c.want});
    }
}

TEST(ImportSql, CreatesAndFillsATableWithAwkwardNames) {
    using model::ColumnType;
    const std::vector<std::string> columns = {"order", "学生\"名", "c d"};
    const std::string create = model::CreateTableSql(
        "导入\"表", columns,
        std::vector{ColumnType::kInteger, ColumnType::kText, ColumnType::kReal});
    // Each name is wrapped in double quotes with inner quotes doubled, which also lets the keyword
    // "order" stand as a column.
    EXPECT_EQ(create, R"(CREATE TABLE "导入""表"("order" INTEGER,"学生""名" TEXT,"c d" REAL))");
    const std::string insert = model::InsertSql("导入\"表", columns);
    EXPECT_EQ(insert, R"(INSERT INTO "导入""表"("order","学生""名","c d") VALUES(?,?,?))");

    data::SqliteLibrary db(data::ProgramDirectory());
    ASSERT_EQ(db.Open(":memory:"), SQLITE_OK);
    ASSERT_EQ(db.Exec(create), SQLITE_OK) << db.ErrorMessage();
    // The values as text, as a CSV gives them; the columns' types make numbers of them.
    std::string filled = insert;
    // The placeholders are replaced by literals so Exec can run the insert without binding;
    // QuoteLiteral doubles the quote in 张'三.
    filled.replace(filled.find("?,?,?"), 5,
                   data::QuoteLiteral("1") + "," + data::QuoteLiteral("张'三") + "," +
                       data::QuoteLiteral("2.5"));
    ASSERT_EQ(db.Exec(filled), SQLITE_OK) << db.ErrorMessage();
    data::Statement stmt;
    ASSERT_EQ(db.Prepare(R"(SELECT typeof("order"), "学生""名", "c d" FROM "导入""表")", stmt),
              SQLITE_OK);
    ASSERT_EQ(db.Step(stmt), SQLITE_ROW);
    // The text "1" in an INTEGER column is stored as an integer by the column's affinity.
    EXPECT_EQ(db.ColumnText(stmt, 0), "integer");
    EXPECT_EQ(db.ColumnText(stmt, 1), "张'三");
    EXPECT_EQ(db.ColumnDouble(stmt, 2), 2.5);
}

}  // namespace
