/*
 * Checks that the table writer turns rows of typed cells into CSV, TSV, JSON and SQL INSERT text,
 * and that CsvReader reads its CSV and TSV output back to the same cells. Export drives a writer
 * from MakeTableWriter over an in-memory StringSink in the order the writer expects: Begin with
 * the column names, Row once per row, then Finish. It returns whatever reached the sink. HardCells
 * gives one table of awkward values with the expected text in each format, and both the format
 * test and the read-back test use it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/CsvReader.h"
#include "model/TableWriter.h"

namespace {

using model::CellRef;
using model::ExportFormat;
using Type = CellRef::Type;

std::string Export(const model::ExportOptions& options, const std::vector<std::string>& columns,
                   const std::vector<std::vector<CellRef>>& rows) {
    model::StringSink sink;
    auto writer = model::MakeTableWriter(options, sink);
    EXPECT_TRUE(writer->Begin(columns));
    for (const auto& row : rows) EXPECT_TRUE(writer->Row(row));
    EXPECT_TRUE(writer->Finish());
    return sink.Text();
}

std::string ExportOne(ExportFormat format, CellRef cell) {
    return Export({.format = format, .table = "t"}, {"v"}, {{cell}});
}

// One hard cell, and how each format writes it.
struct HardCell {
    CellRef cell;
    std::string csv, tsv, json, sql;
};

const std::vector<HardCell>& HardCells() {
    static const std::vector<HardCell> cells = {
        {{Type::kText, "a,b"}, R"("a,b")", "a,b", R"("a,b")", "'a,b'"},
        {{Type::kText, "a\tb"}, "a\tb", "\"a\tb\"", R"("a\tb")", "'a\tb'"},
        {{Type::kText, R"(say "hi")"},
         R"("say ""hi""")",
         R"("say ""hi""")",
         R"("say \"hi\"")",
         R"('say "hi"')"},
        {{Type::kText, "it's"}, "it's", "it's", R"("it's")", "'it''s'"},
        {{Type::kText, "a\rb"}, "\"a\rb\"", "\"a\rb\"", R"("a\rb")", "'a\rb'"},
        {{Type::kText, "a\r\nb\n"}, "\"a\r\nb\n\"", "\"a\r\nb\n\"", R"("a\r\nb\n")", "'a\r\nb\n'"},
        {{Type::kNull, ""}, "", "", "null", "NULL"},
        {{Type::kText, ""}, R"("")", R"("")", R"("")", "''"},
        {{Type::kBlob, std::string_view("\x00\xFF\x10", 3)},
         "00FF10",
         "00FF10",
         R"("00FF10")",
         "X'00FF10'"},
        {{Type::kText, "张三（一班）"},
         "张三（一班）",
         "张三（一班）",
         R"("张三（一班）")",
         "'张三（一班）'"},
        {{Type::kText, "👍🏽"}, "👍🏽", "👍🏽", R"("👍🏽")", "'👍🏽'"},
        {{Type::kText, "\x01\\/"}, "\x01\\/", "\x01\\/", R"("\u0001\\/")", "'\x01\\/'"},
        {{Type::kInteger, "-9223372036854775808"},
         "-9223372036854775808",
         "-9223372036854775808",
         "-9223372036854775808",
         "-9223372036854775808"},
        {{Type::kReal, "1.0e+20"}, "1.0e+20", "1.0e+20", "1.0e+20", "1.0e+20"},
        {{Type::kReal, "-0.5"}, "-0.5", "-0.5", "-0.5", "-0.5"},
        {{Type::kReal, "Inf"}, "Inf", "Inf", R"("Inf")", "9e999"},
        {{Type::kReal, "-Inf"}, "-Inf", "-Inf", R"("-Inf")", "-9e999"},
        {{Type::kText, "42"}, "42", "42", R"("42")", "'42'"},
    };
    return cells;
}

TEST(TableWriter, WritesEachHardCellInEveryFormat) {
    for (const HardCell& c : HardCells()) {
        SCOPED_TRACE(c.json);
        // CSV quotes a,b for its comma but leaves a tab bare, and TSV does the reverse. Both quote
        // a lone \r. A null writes nothing while empty text writes "", which keeps the two apart.
        EXPECT_EQ(ExportOne(ExportFormat::kCsv, c.cell), "v\r\n" + c.csv + "\r\n");
        EXPECT_EQ(ExportOne(ExportFormat::kTsv, c.cell), "v\r\n" + c.tsv + "\r\n");
        EXPECT_EQ(ExportOne(ExportFormat::kJson, c.cell), "[\r\n{\"v\":" + c.json + "}\r\n]\r\n");
        // No createSql is given, so only the INSERT appears. A single quote is doubled, a blob is
        // written as X'…' hex, and Inf is written as 9e999.
        EXPECT_EQ(ExportOne(ExportFormat::kSql, c.cell),
                  "INSERT INTO \"t\"(\"v\") VALUES(" + c.sql + ");\r\n");
    }
}

TEST(TableWriter, DelimitedLinesSeparateCellsAndQuoteNamesLikeText) {
    const std::vector<std::string> columns = {"ID", "a\"b", ""};
    const std::vector<std::vector<CellRef>> rows = {
        {{Type::kText, "ID"}, {Type::kNull, ""}, {Type::kInteger, "1"}},
        {{Type::kText, "x;y"}, {Type::kText, "中"}, {Type::kNull, ""}},
    };
    // "ID" opening a file makes Excel take it for SYLK; elsewhere it needs no quotes.
    EXPECT_EQ(Export({.format = ExportFormat::kCsv}, columns, rows),
              "\"ID\",\"a\"\"b\",\"\"\r\nID,,1\r\nx;y,中,\r\n");
    // Without the header, the first row's ID opens the file, so that cell is quoted instead.
    EXPECT_EQ(Export({.format = ExportFormat::kTsv, .header = false}, columns, rows),
              "\"ID\"\t\t1\r\nx;y\t中\t\r\n");
    EXPECT_EQ(Export({.format = ExportFormat::kCsv, .header = false}, columns, {}), "");
}

TEST(TableWriter, JsonKeysAreUniqueAndAnEmptyResultIsAnEmptyArray) {
    const std::vector<std::string> columns = {"a", "A", "", "引\"号"};
    // A clashes with a when case is ignored and becomes A_2, and the unnamed third column becomes
    // 列3. The quote in 引"号 is escaped, and every row but the last ends with a comma before the
    // CRLF.
    EXPECT_EQ(
        Export(
            {.format = ExportFormat::kJson}, columns,
            {{{Type::kInteger, "1"}, {Type::kInteger, "2"}, {Type::kNull, ""}, {Type::kText, "x"}},
             {{Type::kNull, ""}, {Type::kReal, "0.5"}, {Type::kText, "y"}, {Type::kNull, ""}}}),
        "[\r\n{\"a\":1,\"A_2\":2,\"列3\":null,\"引\\\"号\":\"x\"},\r\n"
        "{\"a\":null,\"A_2\":0.5,\"列3\":\"y\",\"引\\\"号\":null}\r\n]\r\n");
    EXPECT_EQ(Export({.format = ExportFormat::kJson}, columns, {}), "[]\r\n");
}

TEST(TableWriter, SqlStartsWithTheCreateStatementAndQuotesEveryName) {
    const std::string sql = Export({.format = ExportFormat::kSql,
                                    .table = "学生\"表",
                                    .createSql = "CREATE TABLE \"学生\"\"表\"(\"order\", b)"},
                                   {"order", "b"}, {{{Type::kInteger, "1"}, {Type::kText, "x"}}});
    // The createSql text is written as given plus ;\r\n, so its bare b stays bare. The INSERT
    // doubles the quote in the table name and quotes every column.
    EXPECT_EQ(sql,
              "CREATE TABLE \"学生\"\"表\"(\"order\", b);\r\n"
              "INSERT INTO \"学生\"\"表\"(\"order\",\"b\") VALUES(1,'x');\r\n");
}

// Fails every write after the first.
struct FailingSink : model::ByteSink {
    int writes = 0;
    base::Result<void> Write(std::string_view) override {
        if (writes++ == 0) return {};
        return std::unexpected(base::Error{28, "disk full"});
    }
};

TEST(TableWriter, ASinkFailureReachesTheCaller) {
    FailingSink sink;
    auto writer = model::MakeTableWriter({}, sink);
    const std::string big(70 * 1024, 'x');  // more than one write's worth
    const std::vector<std::string> columns = {"v"};
    // Begin and the first Row may use only one sink write between them, so the writer must hold
    // its output back until enough has gathered.
    ASSERT_TRUE(writer->Begin(columns));
    const std::vector<CellRef> row = {{Type::kText, big}};
    ASSERT_TRUE(writer->Row(row));  // the first write went through
    const auto failed = writer->Row(row);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "disk full");
}

// What a CSV field read back should be for a cell written.
std::string ReadBackText(const CellRef& cell) {
    // A blob reads back as the hex text written for it, not as its bytes, and a null reads back as
    // empty text.
    if (cell.type != Type::kBlob) return std::string(cell.bytes);
    std::string hex;
    model::AppendHex(hex, cell.bytes);
    return hex;
}

TEST(TableWriter, CsvReadBackGivesTheCellsWritten) {
    std::vector<std::string> columns;
    std::vector<CellRef> row;
    for (const HardCell& c : HardCells()) {
        columns.push_back("列 " + c.json);
        row.push_back(c.cell);
    }
    for (const ExportFormat format : {ExportFormat::kCsv, ExportFormat::kTsv}) {
        const std::string text = Export({.format = format}, columns, {row, row});
        // Pieces of 1 byte, 5 bytes or the whole text put quotes, CRLF pairs and multi-byte
        // characters across feed boundaries in different places.
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{5}, text.size()}) {
            SCOPED_TRACE(chunk);
            model::CsvReader reader(format == ExportFormat::kCsv ? ',' : '\t');
            std::vector<model::CsvRecord> records;
            model::CsvRecord record;
            for (std::size_t at = 0; at < text.size(); at += chunk) {
                reader.Feed(std::string_view(text).substr(at, chunk));
                while (reader.Next(record).value()) records.push_back(record);
            }
            // Draining again after Finish picks up any record that only the end of input
            // completes.
            reader.Finish();
            while (reader.Next(record).value()) records.push_back(record);
            ASSERT_EQ(records.size(), 3u);
            for (std::size_t i = 0; i < columns.size(); ++i) {
                EXPECT_EQ(records[0].fields[i].text, columns[i]);
                for (const model::CsvRecord& r : {records[1], records[2]}) {
                    SCOPED_TRACE(columns[i]);
                    EXPECT_EQ(r.fields[i].text, ReadBackText(row[i]));
                    // Only a null may read back as an unquoted empty field; empty text was written
                    // as "" and comes back quoted.
                    EXPECT_EQ(!r.fields[i].quoted && r.fields[i].text.empty(),
                              row[i].type == Type::kNull);
                }
            }
            EXPECT_EQ(records[1].line, 2u);
            EXPECT_EQ(records[2].line, 6u);  // a row holds three line breaks in its cells
        }
    }
}

}  // namespace
