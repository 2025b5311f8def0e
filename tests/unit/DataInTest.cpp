// A CSV file imported into a table, and an SQL file run from the file, on a real database.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "TempDirectory.h"
#include "data/Platform.h"
#include "data/SqliteLibrary.h"
#include "model/CsvImportRun.h"
#include "model/Session.h"
#include "model/SqlFileRun.h"
#include "model/SqlRunner.h"
#include "model/TableWriter.h"
#include "model/TextFile.h"

namespace {

using model::ImportJob;
using model::ImportResult;
using model::RunReport;

const std::string kGbkChinese = "\xD6\xD0\xCE\xC4";  // 中文 in GBK

// Each test gets a fresh directory with in.db opened through Session. Run sends SQL through
// RunSql, collecting result rows in rows_.
class DataInTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db_.Loaded()) << db_.LoadError();
        ASSERT_TRUE(session_.Open(dir_.File("in.db"), true));
    }

    // Each call with the same name overwrites the earlier file.
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = dir_.File(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    RunReport Run(const std::string& sql) { return model::RunSql(session_, sql, rows_); }
    // The first column of every row.
    std::vector<std::string> Values(const std::string& sql) {
        // A failed query gives "<failed>" rather than an empty list, so it shows in the mismatch.
        if (Run(sql).Failed()) return {"<failed>"};
        std::vector<std::string> values;
        for (std::size_t r = 0; r < rows_.RowCount(); ++r) values.push_back(rows_.CellText(r, 0));
        return values;
    }
    ImportResult Import(const std::string& csv, const std::string& table, bool newTable,
                        model::CsvSettings settings = {}) {
        return model::ImportCsv(db_, session_,
                                ImportJob{Write("in.csv", csv), settings, table, newTable});
    }
    RunReport RunFile(const std::string& bytes) {
        // The file source asks the library's IsComplete where a statement ends, so semicolons in
        // strings, comments, quoted names and trigger bodies end none.
        model::SqlFileSource file([this](const char* sql) { return db_.IsComplete(sql); });
        EXPECT_TRUE(file.Open(Write("in.sql", bytes)));
        model::RunOptions options;
        // With outcome lines off, report.lines holds only a failure, and rows are not kept.
        options.outcomeLines = false;
        options.keepRows = false;
        const RunReport report = model::RunScript(session_, file.Source(), rows_, options);
        // Size is the file's full byte count. BytesRead reaches it only when the run read to the
        // end, which a failure may prevent.
        EXPECT_EQ(file.Size(), bytes.size());
        if (!report.Failed()) EXPECT_EQ(file.BytesRead(), bytes.size());
        return report;
    }

    TempDirectory dir_;
    data::SqliteLibrary db_{data::ProgramDirectory()};
    model::Session session_{db_};
    model::ResultStore rows_;
};

TEST_F(DataInTest, ACsvWrittenByTheExportImportsBackToEqualCells) {
    // Rows picked to be hard to round-trip: the least 64-bit integer, 1e20, separators, quotes,
    // line breaks, NULL beside empty text, '007' and 'ID'.
    ASSERT_FALSE(Run("create table s(n integer, r real, t text);"
                     "insert into s values(1, 0.5, 'a,b'), (-9223372036854775808, 1e20, "
                     "'say \"hi\"'), (3, -0.25, 'x\r\ny\nz'), (4, NULL, ''), (NULL, 2.5, NULL),"
                     "(6, 7, '张三（一班）👍🏽'), (7, 8, '007'), (8, 9, 'ID')")
                     .Failed());
    session_.SetTransactionMode(false);
    model::StringSink sink;
    auto writer = model::MakeTableWriter({}, sink);
    const std::vector<std::string> columns = {"n", "r", "t"};
    ASSERT_TRUE(writer->Begin(columns));
    data::Statement stmt;
    ASSERT_EQ(db_.Prepare("select n, r, t from s", stmt), SQLITE_OK);
    while (db_.Step(stmt) == SQLITE_ROW) {
        std::vector<std::string> texts;
        std::vector<model::CellRef> cells;
        // Cell texts are read first, then paired with each column's storage type for the writer.
        for (int c = 0; c < 3; ++c) texts.push_back(db_.ColumnText(stmt, c).value_or(""));
        for (int c = 0; c < 3; ++c) {
            const int type = db_.ColumnType(stmt, c);
            cells.push_back({type == SQLITE_NULL      ? model::CellRef::Type::kNull
                             : type == SQLITE_INTEGER ? model::CellRef::Type::kInteger
                             : type == SQLITE_FLOAT   ? model::CellRef::Type::kReal
                                                      : model::CellRef::Type::kText,
                             texts[static_cast<std::size_t>(c)]});
        }
        ASSERT_TRUE(writer->Row(cells));
    }
    db_.Finalize(stmt);
    ASSERT_TRUE(writer->Finish());

    // Imported into a new table, so the column types come from the data itself.
    const ImportResult imported = Import(sink.Text(), "back", true);
    ASSERT_TRUE(imported.ok) << imported.line;
    EXPECT_EQ(imported.line, "已导入 8 行到表 back");
    // "is" matches NULL to NULL and typeof keeps '007' from passing as 7. A count of 8 means every
    // row came back equal.
    EXPECT_EQ(Values("select count(*) from s join back on s.n is back.n and s.r is back.r and "
                     "s.t is back.t and typeof(s.t) = typeof(back.t)"),
              std::vector<std::string>{"8"});
}

TEST_F(DataInTest, ANewTableGetsColumnsNamedFromTheHeaderAndTypesFromEveryRow) {
    // Worked case: the blank header becomes 列2 and the second id becomes id_2. id holds only
    // integers (INTEGER), price holds 1.5, 2 and -1e3 (REAL), and code's 007 keeps it TEXT.
    const std::string csv =
        "id,,price,id,code,note\n1,a,1.5,x,007,\n2,b,2,y,010,\n" +
        std::string(3000, '\n') +  // blank lines are skipped, past the first read
        "3,c,-1e3,z,9,\"\"\n";
    const ImportResult imported = Import(csv, "新 \"表\"", true);
    ASSERT_TRUE(imported.ok) << imported.line;
    EXPECT_EQ(imported.rows, 3u);
    EXPECT_EQ(Values("select sql from sqlite_master where name = '新 \"表\"'"),
              std::vector<std::string>{"CREATE TABLE \"新 \"\"表\"\"\"(\"id\" INTEGER,\"列2\" "
                                       "TEXT,\"price\" REAL,\"id_2\" TEXT,\"code\" TEXT,\"note\" "
                                       "TEXT)"});
    // Empty unquoted notes become NULL, while the quoted "" becomes empty text.
    EXPECT_EQ(Values("select quote(note) from \"新 \"\"表\"\"\" order by id"),
              (std::vector<std::string>{"NULL", "NULL", "''"}));
    // code stays text, so its leading zeros survive.
    EXPECT_EQ(Values("select code from \"新 \"\"表\"\"\" order by id"),
              (std::vector<std::string>{"007", "010", "9"}));
}

// A failing row stops the import and leaves nothing of it, in either transaction mode, while
// the transaction's earlier changes stay.
TEST_F(DataInTest, AFailingRowUndoesTheWholeImportAndKeepsEarlierChanges) {
    struct Case {
        const char* name;
        std::string csv;
        bool newTable;
        std::string why;
    } cases[] = {
        {"too few fields", "a,b\n5,e\n6\n7,g\n", false,
         "导入失败，已撤销本次导入：第 3 行：有 1 个字段，应为 2 个"},
        {"too many fields in a new table", "a,b\n5,e\n6,f,x\n", true,
         "导入失败，已撤销本次导入：第 3 行：有 3 个字段，应为 2 个"},
        {"a constraint", "a,b\n5,e\n\"multi\nline\",f\n1,dup\n", false,
         "导入失败，已撤销本次导入：第 5 行：UNIQUE constraint failed: t.a"},
        {"an unclosed quote", "a,b\n5,e\n6,\"f\n", false,
         "导入失败，已撤销本次导入：第 3 行开始的字段缺少结束的引号"},
    };
    for (const bool transactionMode : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (transactionMode ? " in a transaction" : ""));
            // Setup runs with the mode off so it is committed; the mode under test is set only
            // afterwards.
            session_.SetTransactionMode(false);
            ASSERT_FALSE(Run("drop table if exists t; drop table if exists n; drop table if "
                             "exists other; create table t(a text unique, b text);"
                             "insert into t values('1', 'one'); create table other(x)")
                             .Failed());
            session_.SetTransactionMode(transactionMode);
            // With the mode on, this insert is pending in the open transaction before the import
            // starts.
            ASSERT_FALSE(Run("insert into other values('earlier')").Failed());
            EXPECT_EQ(session_.InTransaction(), transactionMode);

            const ImportResult imported = Import(c.csv, c.newTable ? "n" : "t", c.newTable);
            EXPECT_FALSE(imported.ok);
            EXPECT_EQ(imported.line, c.why);
            // t keeps only its first row, and a failed new table n is not left behind.
            EXPECT_EQ(Values("select a || b from t"), std::vector<std::string>{"1one"});
            EXPECT_EQ(Values("select count(*) from sqlite_master where name = 'n'"),
                      std::vector<std::string>{"0"});
            // The transaction is as it was and its earlier insert stays, so the undo reaches back
            // only to the import's own start.
            EXPECT_EQ(session_.InTransaction(), transactionMode);
            EXPECT_EQ(Values("select x from other"), std::vector<std::string>{"earlier"});
        }
    }
}

TEST_F(DataInTest, AnImportJoinsTheTransactionModeOrCommitsAtOnce) {
    ASSERT_FALSE(Run("create table t(a, b)").Failed());
    session_.SetTransactionMode(false);
    const ImportResult first = Import("a,b\n1,2\n", "t", false);
    ASSERT_TRUE(first.ok) << first.line;
    // With the mode off the import commits at once and leaves no transaction.
    EXPECT_FALSE(session_.InTransaction());

    session_.SetTransactionMode(true);
    // The header is skipped when appending; GBK is found without being chosen.
    const ImportResult imported = Import("a,b\n" + kGbkChinese + ",3\n", "t", false);
    ASSERT_TRUE(imported.ok) << imported.line;
    // With the mode on the import stays pending. Rollback below undoes it, leaving only the first
    // import's committed row.
    EXPECT_TRUE(session_.HasPendingWrites());
    EXPECT_EQ(Values("select a from t order by rowid"), (std::vector<std::string>{"1", "中文"}));
    session_.Rollback();
    EXPECT_EQ(Values("select count(*) from t"), std::vector<std::string>{"1"});
}

TEST_F(DataInTest, TheChosenEncodingIsReadAndUtf16FollowsItsByteOrderMark) {
    // Builds UTF-16 text with a byte order mark. Every character here fits in 16 bits, so one high
    // and one low byte each suffice.
    const auto utf16 = [](bool bigEndian) {
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char32_t c : std::u32string(U"a,b\r\n中,文\r\n")) {
            const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
            bytes += bigEndian ? std::string{high, low} : std::string{low, high};
        }
        return bytes;
    };
    // A big-endian mark overrides a chosen kUtf16Le, and with no choice the mark alone decides.
    // The GBK case splits the two characters over two fields, which a || b joins again.
    const struct {
        std::string bytes;
        std::optional<model::TextEncoding> chosen;
    } cases[] = {
        {utf16(false), model::TextEncoding::kUtf16Le},
        {utf16(true), model::TextEncoding::kUtf16Le},
        {utf16(true), std::nullopt},
        {"a,b\n" + kGbkChinese.substr(0, 2) + "," + kGbkChinese.substr(2) + "\n",
         model::TextEncoding::kGbk},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(Run("drop table if exists t").Failed());
        const ImportResult imported = Import(c.bytes, "t", true, {.encoding = c.chosen});
        ASSERT_TRUE(imported.ok) << imported.line;
        EXPECT_EQ(Values("select a || b from t"), std::vector<std::string>{"中文"});
    }
}

TEST_F(DataInTest, AnEmptyFileIsRefusedWithAClearMessage) {
    const ImportResult imported = Import("", "empty", true);
    EXPECT_FALSE(imported.ok);
    // The refusal creates no table: sqlite_master stays empty.
    EXPECT_EQ(imported.line, "导入失败，已撤销本次导入：文件是空的，没有可导入的数据。");
    EXPECT_EQ(Values("select count(*) from sqlite_master"), std::vector<std::string>{"0"});
}

TEST_F(DataInTest, AStopAskedByProgressUndoesTheImport) {
    ASSERT_FALSE(Run("create table t(a)").Failed());
    std::string csv;
    for (int i = 0; i < 5000; ++i) csv += std::to_string(i) + "\n";
    int ticks = 0;
    model::ImportHooks hooks;
    // A period of 0 reports progress as often as possible. Returning false from the third call
    // asks the import to stop.
    hooks.period = std::chrono::milliseconds(0);
    std::int64_t lastRows = -1;
    hooks.progress = [&](const model::FileProgress& progress) {
        EXPECT_TRUE(progress.rows);
        // The count never decreases between calls.
        EXPECT_GE(progress.count, lastRows);
        lastRows = progress.count;
        return ++ticks < 3;
    };
    const ImportResult imported = model::ImportCsv(
        db_, session_, ImportJob{Write("in.csv", csv), {.header = false}, "t", false}, hooks);
    EXPECT_FALSE(imported.ok);
    EXPECT_EQ(imported.line, "导入已停止，已撤销本次导入。");
    EXPECT_EQ(ticks, 3);
    // Rows read before the stop are undone too: t is empty.
    EXPECT_EQ(Values("select count(*) from t"), std::vector<std::string>{"0"});
}

// Statements longer than the read buffer and cut by it, semicolons that end no statement.
TEST_F(DataInTest, AnSqlFileRunsStatementByStatementAcrossTheReadBuffer) {
    // A third of the read chunk, so ten such values carry statements across several chunk
    // boundaries.
    const std::string longText(model::TextFileReader::kChunkBytes / 3, 'x');
    std::string sql =
        "create table t(a, \"b;c\");\n"
        "create trigger tr after insert on t begin\n"
        "  insert into log values(new.a || ';');\n"
        "  update log set v = v || '' where 0;\n"
        "end;\n"
        "create table log(v);\n";
    for (int i = 0; i < 10; ++i) {
        sql += "-- a comment; with a semicolon\ninsert into t values('" + std::to_string(i) + ";" +
               longText + "', /* ; */ 'it''s; \"x\"');\n";
    }
    sql += "insert into t(\"b;c\") values(1)";  // the last statement without a semicolon
    const RunReport report = RunFile(sql);
    EXPECT_FALSE(report.Failed()) << (report.lines.empty() ? "" : report.lines.back());
    // 14 statements: create table, trigger, create log, ten inserts and the last one without a
    // semicolon. The trigger can be created before log exists.
    EXPECT_EQ(report.statementsRun, 14);
    EXPECT_TRUE(report.lines.empty());
    EXPECT_EQ(Values("select count(*) || ' ' || sum(length(a)) from t"),
              std::vector<std::string>{"11 " + std::to_string(10 * (longText.size() + 2))});
    EXPECT_EQ(Values("select count(*) || ' ' || count(v) from log where v is null or v like "
                     "'%;'"),
              std::vector<std::string>{"11 10"});
    EXPECT_EQ(Values("select distinct \"b;c\" from t where a is not null"),
              std::vector<std::string>{"it's; \"x\""});
}

TEST_F(DataInTest, AnSqlFileStopsAtItsFirstFailureNamingTheLine) {
    const RunReport report = RunFile(
        "create table t(a);\ninsert into t values(1);\n\n-- note\ninsert into t\n"
        "  values(2)); insert into t values(3);\n");
    ASSERT_TRUE(report.Failed());
    EXPECT_EQ(report.lines,
              std::vector<std::string>{"第 5 行：Code:1. Message:near \")\": syntax error. Row:0"});
    EXPECT_EQ(report.statementsRun, 3);
    EXPECT_EQ(report.statementsSucceeded, 2);
    EXPECT_EQ(Values("select group_concat(a) from t"), std::vector<std::string>{"1"});
}

// A dump as SQLite's shell writes it runs as it stands, whatever the transaction mode.
TEST_F(DataInTest, AShellDumpRunsAsItStandsInEitherTransactionMode) {
    const std::string dump =
        "PRAGMA foreign_keys=OFF;\nBEGIN TRANSACTION;\nCREATE TABLE t(a, b);\n"
        "INSERT INTO t VALUES(1,'a;b');\nINSERT INTO t VALUES(2,NULL);\nCOMMIT;\n";
    for (const bool transactionMode : {false, true}) {
        SCOPED_TRACE(transactionMode);
        session_.SetTransactionMode(transactionMode);
        const RunReport report = RunFile(dump);
        EXPECT_FALSE(report.Failed()) << report.lines[0];
        EXPECT_EQ(report.statementsRun, 6);
        EXPECT_FALSE(session_.InTransaction());
        EXPECT_EQ(Values("select count(*) from t"), std::vector<std::string>{"2"});
        ASSERT_FALSE(Run("drop table t").Failed());
        // Commits the drop, which stays pending in transaction mode.
        session_.Commit();
    }
}

TEST_F(DataInTest, AnSqlFileJoinsTheOpenTransactionUnderTheTransactionMode) {
    // Without SetTransactionMode the session's own default holds. Here the file's inserts and even
    // the earlier create table stay pending, and Rollback removes them all.
    ASSERT_FALSE(Run("create table t(a); insert into t values(0)").Failed());
    const RunReport report = RunFile("insert into t values(1);\ninsert into t values(2);\n");
    EXPECT_FALSE(report.Failed());
    EXPECT_TRUE(session_.HasPendingWrites());
    session_.Rollback();
    EXPECT_EQ(Values("select count(*) from sqlite_master"), std::vector<std::string>{"0"});
}

TEST_F(DataInTest, SqlFilesInGbkAndUtf16AreDecoded) {
    const std::string utf8 = "create table t(a);\ninsert into t values('中文');\n";
    std::string utf16le = "\xFF\xFE";
    for (const char32_t c :
         std::u32string(U"create table t(a);\ninsert into t values('中文');\n")) {
        utf16le += static_cast<char>(c & 0xFF);
        utf16le += static_cast<char>(c >> 8);
    }
    const std::string gbk = "create table t(a);\ninsert into t values('" + kGbkChinese + "');\n";
    // GBK only past the first read: the whole file decides, not its start.
    const std::string gbkLate =
        "-- " + std::string(model::TextFileReader::kChunkBytes + 10, 'x') + "\n" + gbk;
    for (const std::string& bytes : {utf8, gbk, utf16le, gbkLate}) {
        const RunReport report = RunFile(bytes);
        EXPECT_FALSE(report.Failed()) << report.lines[0];
        EXPECT_EQ(Values("select a from t"), std::vector<std::string>{"中文"});
        ASSERT_FALSE(Run("drop table t").Failed());
    }
    // Bytes that are no text in the encoding found stop the run with the line.
    const RunReport bad = RunFile("select 1;\nselect 2;\nselect '\xFF\xFF';\n");
    EXPECT_TRUE(bad.Failed());
    EXPECT_EQ(bad.lines,
              std::vector<std::string>{"Code:1. Message:第 3 行不是有效的 GBK 文本. Row:0"});
}

}  // namespace
