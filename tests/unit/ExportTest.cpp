// The export runner: a table read straight from SQLite and the same rows from the result store
// give the same file; a stop or a failure leaves no file and an existing target as it was; the
// GBK check counts what GBK lacks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TempDirectory.h"
#include "data/Platform.h"
#include "data/SqliteLibrary.h"
#include "model/Export.h"
#include "model/ResultStore.h"
#include "model/Session.h"
#include "model/SqlRunner.h"
#include "model/TableSource.h"

namespace {

using model::ExportFormat;
using model::OutputEncoding;

// Cells that each format must take care with: separators, quotes, CR, LF, NULL, empty text,
// Chinese, emoji, blobs, integers and reals (one too large to print whole).
constexpr const char* kHardTableSql = R"(
create table "学生 表"(id integer primary key, 姓名 text, score real, note text, data blob);
insert into "学生 表" values (1, '张三', 0.5, null, x'00FF10');
insert into "学生 表" values (2, 'a,b "c"', 1e300, '', x'');
insert into "学生 表" values (3, 'line1' || char(13, 10) || 'line2', -2.5, 'tab' || char(9), null);
insert into "学生 表" values (4, 'ID', 3.0, '😀', x'41');
)";

// Opens in binary mode, so the BOM, CRLF and GBK bytes are compared exactly as written, with no
// newline translation.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Plants a target file, so the tests can check that a failed export leaves its bytes as they were.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Each test gets a fresh directory with t.db opened through the Session and filled with the hard
// table, so every export reads the same four rows.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session_.Open(dir_.File("t.db"), true));
        Run(kHardTableSql);
    }

    // Runs the SQL through the program's runner and returns the rows it kept; a failed run is only
    // reported as a test failure, so the caller still gets a store and goes on.
    model::ResultStore Run(const std::string& sql) {
        model::ResultStore rows;
        const model::RunReport report = model::RunSql(session_, sql, rows);
        EXPECT_FALSE(report.Failed()) << report.lastMessage;
        return rows;
    }

    // Every choice exports the hard table into the test directory, as UTF-8 with a byte order mark
    // unless GBK is asked for.
    model::ExportChoice Choice(const std::string& file, ExportFormat format,
                               OutputEncoding encoding = OutputEncoding::kUtf8Bom) {
        model::ExportChoice choice;
        choice.path = dir_.File(file);
        choice.options.format = format;
        choice.options.table = "学生 表";
        choice.encoding = encoding;
        return choice;
    }

    // The names in the folder besides the database: what an export left behind.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
            const std::string name = entry.path().filename().string();
            // Skips the database and SQLite's companion files named after it, such as
            // t.db-journal, so only files an export made or left behind are listed.
            if (name != "t.db" && !name.starts_with("t.db-")) names.push_back(name);
        }
        return names;
    }

    TempDirectory dir_;
    data::SqliteLibrary db_{data::ProgramDirectory()};
    model::Session session_{db_};
};

TEST_F(ExportTest, ATableStreamedFromSqliteWritesWhatTheStoreWritesOfTheSameRows) {
    const model::ResultStore store = Run(model::SelectAllSql("学生 表"));
    for (const ExportFormat format :
         {ExportFormat::kCsv, ExportFormat::kTsv, ExportFormat::kJson, ExportFormat::kSql}) {
        // The format's number names the failing case in the trace.
        SCOPED_TRACE(static_cast<int>(format));
        model::TableSource table(session_, "学生 表");
        model::StoreSource rows(store);
        // The two writes go to different names, and each returns the count of rows written, which
        // must be the table's four.
        const auto fromTable = model::WriteExport(table, Choice("table.out", format), {});
        const auto fromStore = model::WriteExport(rows, Choice("store.out", format), {});
        ASSERT_TRUE(fromTable) << fromTable.error().message;
        ASSERT_TRUE(fromStore) << fromStore.error().message;
        EXPECT_EQ(*fromTable, 4u);
        EXPECT_EQ(*fromStore, 4u);
        EXPECT_EQ(ReadFile(dir_.File("table.out")), ReadFile(dir_.File("store.out")));
    }
    // The CSV as a spreadsheet reads it: a byte order mark, CRLF, quoted fields, NULL empty,
    // empty text quoted, numbers as SQLite's text, blobs in hex.
    model::TableSource table(session_, "学生 表");
    // Row 2 traced: 'a,b "c"' holds a comma and quotes, so it is quoted and each quote doubled;
    // 1e300 is written as 1.0e+300; the empty text is written as "" while NULL in row 1 is nothing
    // at all; the empty blob is empty. Row 3's CRLF forces quotes, but a tab alone does not.
    ASSERT_TRUE(model::WriteExport(table, Choice("t.csv", ExportFormat::kCsv), {}));
    EXPECT_EQ(ReadFile(dir_.File("t.csv")),
              "\xEF\xBB\xBF"
              "id,姓名,score,note,data\r\n"
              "1,张三,0.5,,00FF10\r\n"
              "2,\"a,b \"\"c\"\"\",1.0e+300,\"\",\r\n"
              "3,\"line1\r\nline2\",-2.5,tab\t,\r\n"
              "4,ID,3.0,😀,41\r\n");
}

TEST_F(ExportTest, AStopOrAFailureLeavesNoFileAndKeepsTheTargetAsItWas) {
    // big gives 20,000 rows, so a stop can come between rows; the view slow sums a hundred million
    // numbers in what is one step for the reader, so a stop must also work inside a step.
    Run("create table big(n); insert into big with recursive c(x) as (select 1 union all"
        " select x + 1 from c where x < 20000) select x from c;"
        "create view slow as with recursive c(x) as (select 1 union all select x + 1 from c"
        " where x < 100000000) select sum(x) from c;");
    struct Case {
        const char* what;
        const char* object;
        bool stop;  // else writing fails past 1,000 bytes
        const char* messageStart;
    } cases[] = {
        {"stopped between rows", "big", true, "导出已停止"},
        {"stopped inside a long step", "slow", true, "导出已停止"},
        {"the disk full", "big", false, "导出失败：写入文件失败："},
    };
    for (const Case& c : cases) {
        for (const bool existing : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (existing ? ", over a file" : ""));
            const std::string target = dir_.File("out.csv");
            // Each pass starts with no target, so the case without an existing file really has
            // none.
            std::filesystem::remove(target);
            if (existing) WriteFile(target, "old");
            int ticks = 0;
            model::ExportHooks hooks;
            // A zero period and a clock check on every row make progress be asked as often as the
            // export allows.
            hooks.period = std::chrono::milliseconds(0);
            hooks.rowsPerClockCheck = 1;
            // With a stop, calls 1 and 2 return true and call 3 returns false; without one,
            // progress always says go on, and only the forced write failure ends the export.
            hooks.progress = [&] { return ++ticks < 3 || !c.stop; };
            if (!c.stop) hooks.failWritesAfter = 1000;
            model::TableSource table(session_, c.object);
            const auto written =
                model::WriteExport(table, Choice("out.csv", ExportFormat::kCsv), hooks);
            ASSERT_FALSE(written);
            EXPECT_TRUE(written.error().message.starts_with(c.messageStart))
                << written.error().message;
            // Only a stop carries kExportStopped; the write failure has some other code.
            EXPECT_EQ(written.error().code == model::kExportStopped, c.stop);
            // Nothing besides the database is left behind: no partial or temporary file, and over
            // an existing file only out.csv, still holding "old".
            EXPECT_EQ(Files(),
                      existing ? std::vector<std::string>{"out.csv"} : std::vector<std::string>{});
            if (existing) EXPECT_EQ(ReadFile(target), "old");
        }
    }
    // Done, the export takes the place of the old file.
    model::TableSource table(session_, "big");
    const auto written = model::WriteExport(table, Choice("out.csv", ExportFormat::kCsv), {});
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, 20000u);
    EXPECT_EQ(Files(), std::vector<std::string>{"out.csv"});
    // The first ten bytes: three of the byte order mark, then "n", CRLF, "1", CRLF, "2", which is
    // seven more.
    EXPECT_EQ(ReadFile(dir_.File("out.csv")).substr(0, 10), "\xEF\xBB\xBFn\r\n1\r\n2");
}

TEST_F(ExportTest, AFolderThatDoesNotExistIsToldAndNothingIsWritten) {
    model::TableSource table(session_, "学生 表");
    const auto written =
        model::WriteExport(table, Choice("missing/out.csv", ExportFormat::kCsv), {});
    ASSERT_FALSE(written);
    // Only the start of the message is fixed, up to the full-width bracket after the full path;
    // what follows it is not checked.
    EXPECT_TRUE(written.error().message.starts_with("导出失败：无法创建文件 " +
                                                    dir_.File("missing/out.csv") + "（"))
        << written.error().message;
    EXPECT_TRUE(Files().empty());
}

// A typed target is trimmed of surrounding whitespace; an empty name, a directory, or a file in a
// missing folder is refused, and the folder named ends with its separator; a relative name is made
// full with data::FullPath.
TEST_F(ExportTest, TheTargetIsAFileInAFolderThatExists) {
    struct Case {
        std::string typed;
        std::string path;     // when taken
        std::string refusal;  // otherwise
    } cases[] = {
        {"", "", "请输入要导出到的文件名！"},
        {" \t", "", "请输入要导出到的文件名！"},
        {dir_.Str(), "", "这是一个文件夹，请输入文件名：" + dir_.Str()},
        {dir_.File("无/x.csv"), "", "文件夹不存在：" + dir_.File("无/")},
        {"  " + dir_.File("学生.csv") + " ", dir_.File("学生.csv"), ""},
        {"x.csv", data::FullPath("x.csv"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const base::Result<std::string> path = model::ExportTargetPath(c.typed);
        EXPECT_EQ(path.value_or(""), c.path);
        // For each case one of path and refusal is expected empty: a taken path has no refusal,
        // and a refusal has no path.
        EXPECT_EQ(path ? "" : path.error().message, c.refusal);
    }
}

// Traced: without the header the cells hold ö, then 👍 and 😀, so the count is 3 and the first is ö.
// With the header, the column name 列😀 adds one, making 4, and its 😀 comes before any cell.
TEST_F(ExportTest, TheGbkCheckCountsWhatGbkLacksAndNamesTheFirst) {
    Run("create table g(名字 text, \"列😀\" text, n);"
        "insert into g values ('张三', 'ö', 1), ('李四', '👍 and 😀', 2.5);");
    struct Case {
        bool header;
        std::uint64_t count;
        const char* first;
    } cases[] = {{false, 3, "ö"}, {true, 4, "😀"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        model::TableSource table(session_, "g");
        const auto found = model::CheckGbk(table, c.header, {});
        ASSERT_TRUE(found);
        EXPECT_EQ(found->count, c.count);
        EXPECT_EQ(found->first, c.first);
    }
    // Text GBK can encode is written as GBK; what it cannot is refused, never a question mark.
    Run("create table ok(名字 text); insert into ok values ('张三');");
    model::TableSource ok(session_, "ok");
    ASSERT_TRUE(
        model::WriteExport(ok, Choice("gbk.csv", ExportFormat::kCsv, OutputEncoding::kGbk), {}));
    // The expected bytes are the header and the one row in GBK, each ending in CRLF.
    EXPECT_EQ(ReadFile(dir_.File("gbk.csv")), "\xC3\xFB\xD7\xD6\r\n\xD5\xC5\xC8\xFD\r\n");
    model::TableSource g(session_, "g");
    const auto refused =
        model::WriteExport(g, Choice("bad.csv", ExportFormat::kCsv, OutputEncoding::kGbk), {});
    // The refused export of g names 😀, which is the first character GBK lacks once the header is
    // counted, and it leaves no bad.csv behind.
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "导出失败：有 GBK 无法表示的字符：😀");
    EXPECT_EQ(Files(), std::vector<std::string>{"gbk.csv"});
}

TEST_F(ExportTest, CopiesAsInsertStatementsAndReadsCreateStatements) {
    const model::ResultStore store = Run(model::SelectAllSql("学生 表"));
    // Traced: {1, 2} picks row 1 only (id 2), and {3, 9} picks row 3 (id 4) and then stops at the
    // store's last row, so two statements result.
    const std::vector<model::RowRange> picked = {{1, 2}, {3, 9}};
    EXPECT_EQ(model::BuildInsertText(store, picked, "学生 表"),
              "INSERT INTO \"学生 表\"(\"id\",\"姓名\",\"score\",\"note\",\"data\") "
              "VALUES(2,'a,b \"c\"',1.0e+300,'',X'');\r\n"
              "INSERT INTO \"学生 表\"(\"id\",\"姓名\",\"score\",\"note\",\"data\") "
              "VALUES(4,'ID',3.0,'😀',X'41');\r\n");
    Run("create index i on \"学生 表\"(姓名); create table u(a unique);");
    // The statement comes back as it was written, with the lowercase "on" kept, rather than
    // rebuilt.
    const auto index = session_.CreateSqlOf({"i", model::ObjectKind::kIndex});
    ASSERT_TRUE(index);
    EXPECT_EQ(*index, "CREATE INDEX i on \"学生 表\"(姓名)");
    // SQLite's own index for a constraint has no statement; a table is not taken for an index.
    EXPECT_EQ(session_.CreateSqlOf({"sqlite_autoindex_u_1", model::ObjectKind::kIndex}), "");
    EXPECT_EQ(session_.CreateSqlOf({"u", model::ObjectKind::kIndex}), "");
}

}  // namespace
