/*
 * Tests ResultStore, which holds the rows of a query result for display. FillInto feeds a store
 * the way the execute command does: Reset with the column names, then AppendCurrentRow for each
 * SQLite row until the store refuses. Past a memory budget, rows go to a temporary file in a given
 * directory and are read back on demand. The tests compare cells with what SQLite returns
 * directly, check the display text of each value kind, and check the row count after a failed
 * spill write. They also check the file's lifetime across moves and resets, the memory cost per
 * cell, and how the budget is derived.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TempDirectory.h"
#include "data/Platform.h"
#include "data/SqliteLibrary.h"
#include "model/ResultStore.h"

namespace {

using model::CellKind;
using model::ResultStore;

// Fills a store from a query the way the execute command does, stopping where the store takes
// no more rows.
void FillInto(ResultStore& store, data::SqliteLibrary& db, const std::string& sql) {
    data::Statement stmt;
    ASSERT_EQ(db.Prepare(sql, stmt), SQLITE_OK) << db.ErrorMessage();
    store.Reset(model::ColumnNamesOf(db, stmt));
    int rc;
    while ((rc = db.Step(stmt)) == SQLITE_ROW)
        if (!model::AppendCurrentRow(store, db, stmt)) return;
    EXPECT_EQ(rc, SQLITE_DONE) << db.ErrorMessage();
}

ResultStore Fill(data::SqliteLibrary& db, const std::string& sql) {
    ResultStore store;
    FillInto(store, db, sql);
    return store;
}

// A cell as read straight from SQLite: its storage class and its text (a blob's bytes).
struct Straight {
    int type;
    std::string bytes;
    bool operator==(const Straight&) const = default;
};

// Reads every row of sql directly through SQLite and serves as the reference the store is compared
// against. Blobs keep their raw bytes, and every other value keeps its storage class and its text.
std::vector<std::vector<Straight>> ReadStraight(data::SqliteLibrary& db, const std::string& sql) {
    std::vector<std::vector<Straight>> rows;
    data::Statement stmt;
    EXPECT_EQ(db.Prepare(sql, stmt), SQLITE_OK) << db.ErrorMessage();
    const int columns = db.ColumnCount(stmt);
    while (db.Step(stmt) == SQLITE_ROW) {
        auto& row = rows.emplace_back();
        for (int col = 0; col < columns; ++col) {
            const int type = db.ColumnType(stmt, col);
            if (type == SQLITE_BLOB) {
                const auto blob = db.ColumnBlob(stmt, col);
                row.push_back({type, std::string(blob.begin(), blob.end())});
            } else {
                // When ColumnText has no value, value_or records an empty text, so the cell is
                // told apart only by its SQLITE_NULL type.
                row.push_back({type, db.ColumnText(stmt, col).value_or("")});
            }
        }
    }
    return rows;
}

Straight FromStore(const ResultStore& store, std::size_t row, std::size_t col) {
    // Indexed by CellKind's underlying value, so the store's kind becomes SQLite's type code. This
    // requires CellKind's enumerators to run null, integer, float, text, blob from zero.
    static constexpr int kTypes[] = {SQLITE_NULL, SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT,
                                     SQLITE_BLOB};
    model::NumberScratch scratch;
    // cell.bytes may point into scratch, where a number's text is formatted, so it is copied into
    // a std::string before scratch goes out of scope.
    const model::CellRef cell = store.Cell(row, col, scratch);
    return {kTypes[static_cast<int>(cell.type)], std::string(cell.bytes)};
}

// The store's first rows, in order, cell by cell; stops at the first difference.
void ExpectFirstRowsAsRead(const ResultStore& store, const std::vector<std::vector<Straight>>& want,
                           std::size_t rows) {
    for (std::size_t row = 0; row < rows; ++row) {
        for (std::size_t col = 0; col < want[row].size(); ++col) {
            if (FromStore(store, row, col) == want[row][col]) continue;
            ADD_FAILURE() << "row " << row << ", column " << col;
            return;
        }
    }
}

// Open descriptors of this process on files in dir, named or already removed.
int OpenFilesIn(const std::filesystem::path& dir) {
    int count = 0;
    // Linux lists each open descriptor under /proc/self/fd as a symlink to its file. A removed
    // file's link still names its old path, followed by " (deleted)", so the prefix test below
    // still counts it.
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
        // Links that cannot be read are skipped through the error code instead of throwing. The
        // trailing "/" keeps a sibling directory that shares the prefix from being counted.
        if (!error && target.rfind(dir.string() + "/", 0) == 0) ++count;
    }
    return count;
}

// 20,000 rows of every kind of value, one of them a text of 3 MB; about 2 MB in all.
constexpr const char* kSpillQuery =
    "with recursive n(i) as (select 1 union all select i + 1 from n where i < 20000) "
    "select i, i * 0.37 + 0.001 as r, case when i = 12345 then "
    "replace(hex(zeroblob(1500000)), '0', 'x') else '名' || (i % 1000) end as s, "
    "case when i % 2 = 0 then null else i * 1099511627776 * 1024 end as w, "
    "case when i % 3 = 0 then null else randomblob(4 + i % 13) end as b from n";

class ResultStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The SQLite library is loaded from the program directory. If loading failed, the test
        // stops here with LoadError's reason rather than at Open.
        ASSERT_TRUE(db_.Loaded()) << db_.LoadError();
        ASSERT_EQ(db_.Open(":memory:"), SQLITE_OK);
    }
    data::SqliteLibrary db_{data::ProgramDirectory()};
};

TEST_F(ResultStoreTest, ShowsEachKindOfValue) {
    // Twelve columns in one row. The last, named nul, is a text with a zero byte inside it and is
    // checked through Cell rather than in the table below.
    const ResultStore store =
        Fill(db_,
             "select NULL, '', 'abc', 42, 0.5, x'001AFF', zeroblob(0), "
             "x'000102030405060708090A0B0C0D0E0F1011', 9223372036854775807, 1e300, '学生', "
             "'a' || char(0) || 'b' as nul");
    struct Case {
        int col;
        CellKind kind;
        const char* text;
    } cases[] = {
        {0, CellKind::kNull, "null"},
        {1, CellKind::kText, ""},  // an empty text is not NULL
        {2, CellKind::kText, "abc"},
        {3, CellKind::kInteger, "42"},
        {4, CellKind::kFloat, "0.5"},
        {5, CellKind::kBlob, "BLOB 3 字节: 00 1A FF"},
        {6, CellKind::kBlob, "BLOB 0 字节"},
        {7, CellKind::kBlob, "BLOB 18 字节: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F …"},
        {8, CellKind::kInteger, "9223372036854775807"},
        {9, CellKind::kFloat, "1.0e+300"},
        {10, CellKind::kText, "学生"},
    };
    ASSERT_EQ(store.RowCount(), 1u);
    ASSERT_EQ(store.ColumnCount(), 12u);
    EXPECT_FALSE(store.Failed());
    // One small row stays within the default budget, so nothing is written to a file.
    EXPECT_EQ(store.SpilledBytes(), 0u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.col);
        // The display text of a blob gives its length and at most 16 bytes in hex, then an
        // ellipsis, as the 18-byte column 7 shows. Floats have their own format, so 1e300 reads
        // "1.0e+300".
        EXPECT_EQ(store.Kind(0, c.col), c.kind);
        EXPECT_EQ(store.CellText(0, c.col), c.text);
    }
    model::NumberScratch scratch;
    // Cell gives the stored bytes, not the display text: here, the blob's three raw bytes.
    EXPECT_EQ(store.Cell(0, 5, scratch).bytes, std::string_view("\x00\x1A\xFF", 3));
    EXPECT_EQ(store.Cell(0, 11, scratch).bytes, std::string_view("a\0b", 3));  // whole, past the NUL
    EXPECT_EQ(store.Columns()[11], "nul");
}

TEST_F(ResultStoreTest, KeepsEveryCellOfManyRowsApart) {
    const ResultStore store = Fill(db_,
                                   "with recursive n(i) as (select 1 union all select i + 1 from n "
                                   "where i < 3000) select i, case when i % 3 = 0 then null else "
                                   "'t' || i end as t, x'AB' from n");
    ASSERT_EQ(store.RowCount(), 3000u);
    ASSERT_EQ(store.Columns(), (std::vector<std::string>{"i", "t", "x'AB'"}));
    // Checks the first rows, the middle and the last, where any error in locating a row's cells
    // would show.
    for (std::size_t row : {0u, 1u, 2u, 1499u, 2999u}) {
        SCOPED_TRACE(row);
        const std::string i = std::to_string(row + 1);
        model::NumberScratch scratch;
        EXPECT_EQ(store.Cell(row, 0, scratch).bytes, i);
        // Every third i gives a NULL t, which displays as "null".
        EXPECT_EQ(store.CellText(row, 1), (row + 1) % 3 == 0 ? "null" : "t" + i);
        EXPECT_EQ(store.CellText(row, 2), "BLOB 1 字节: AB");
    }
}

TEST(ResultStore, CountsOnlyWholeRowsAndResetForgetsThem) {
    ResultStore store;
    store.Reset({"a", "b"});
    store.Append(CellKind::kText, "x");
    EXPECT_EQ(store.RowCount(), 0u);  // half a row is not shown yet
    store.Append(CellKind::kNull, {});
    EXPECT_EQ(store.RowCount(), 1u);

    ResultStore other;
    other.Reset({"c"});
    // Columns and rows are exchanged together: store takes other's single column and no rows, and
    // other takes the completed row.
    swap(store, other);
    EXPECT_EQ(store.ColumnCount(), 1u);
    EXPECT_EQ(store.RowCount(), 0u);
    EXPECT_EQ(other.CellText(0, 0), "x");
    EXPECT_EQ(other.CellText(0, 1), "null");

    // Reset drops the rows and replaces the column names.
    other.Reset({"z"});
    EXPECT_EQ(other.RowCount(), 0u);
    EXPECT_EQ(other.Columns(), std::vector<std::string>{"z"});
}

TEST_F(ResultStoreTest, RowsPastTheBudgetReadBackAsSQLiteGivesThem) {
    // randomblob differs between runs: fixed once into a table, both readers see the same rows.
    ASSERT_EQ(db_.Exec(std::string("create table t as ") + kSpillQuery), SQLITE_OK);
    TempDirectory spillDir;
    ResultStore store;
    // A 256 KB budget against about 2 MB of rows plus the 3 MB text forces most rows into the
    // spill file.
    store.SetBudget(256 * 1024);
    store.SetSpillDirectory(spillDir.Str());
    FillInto(store, db_, "select * from t");
    const auto want = ReadStraight(db_, "select * from t");
    ASSERT_EQ(want.size(), 20000u);
    ASSERT_EQ(store.RowCount(), want.size());
    EXPECT_FALSE(store.Failed());
    EXPECT_GT(store.SpilledBytes(), 3u * 1024 * 1024);
    // The rows in memory stay within the budget but for the page being read back.
    EXPECT_LT(store.MemoryBytes(), store.Budget() + 10u * 1024 * 1024);

    ExpectFirstRowsAsRead(store, want, want.size());
    // Jumping between the end, the start and the middle, as paging and Ctrl+End do.
    const std::size_t last = want.size() - 1, middle = want.size() / 2;
    for (std::size_t step = 0; step < 300; ++step) {
        // Row index 12344 is i = 12345, the 3 MB text. Its neighbours are read on every step, so
        // the large cell is read back again and again between the distant rows.
        for (std::size_t row : {last - step, step, middle + step, middle - step, 12344 + step % 3}) {
            SCOPED_TRACE(row);
            for (std::size_t col = 0; col < 5; ++col) EXPECT_EQ(FromStore(store, row, col), want[row][col]);
        }
        // Stops after the first step that fails, to keep the output short.
        if (HasFailure()) break;
    }
    // Column s for i = 12345 is the hex of 1,500,000 zero bytes with each 0 replaced by x. That
    // makes 3,000,000 characters, and CellText returns all of them.
    EXPECT_EQ(store.CellText(12344, 2).size(), 3000000u);
    EXPECT_EQ(store.FailureText(), "");
}

TEST_F(ResultStoreTest, AFailedWriteOfTheTemporaryFileEndsTheReadWithTheRowsSoFarWhole) {
    ASSERT_EQ(db_.Exec(std::string("create table t as ") + kSpillQuery), SQLITE_OK);
    TempDirectory spillDir;
    ResultStore store;
    store.SetBudget(128 * 1024);
    store.SetSpillDirectory(spillDir.Str());
    // With a 128 KB budget, the 1 MB write limit is reached partway through the 20,000 rows. The
    // failure then carries the system's message for a full disk.
    store.FailSpillWritesAfter(1024 * 1024);  // the disk is full after 1 MB
    FillInto(store, db_, "select * from t");
    ASSERT_TRUE(store.Failed());
    const std::size_t rows = store.RowCount();
    ASSERT_GT(rows, 1000u);
    ASSERT_LT(rows, 20000u);
    // FailureText includes the number of whole rows kept, followed by the system's error text.
    EXPECT_EQ(store.FailureText(), "临时文件写入失败（磁盘可能已满），查询已停止，已读取的 " +
                                       std::to_string(rows) + " 行仍可查看：No space left on device");

    const auto want = ReadStraight(db_, "select * from t");
    ExpectFirstRowsAsRead(store, want, rows);
    store.AppendText("more");  // taken no further, and no half row appears
    store.AppendNull();
    EXPECT_EQ(store.RowCount(), rows);

    store.Reset({"a"});  // a new result starts afresh
    EXPECT_FALSE(store.Failed());
    // With one column, a single AppendInteger completes a row.
    store.AppendInteger(7);
    EXPECT_EQ(store.CellText(0, 0), "7");
}

TEST_F(ResultStoreTest, TheTemporaryFileHasNoNameAndIsGoneWithTheStore) {
    TempDirectory spillDir;
    {
        ResultStore store;
        store.SetBudget(64 * 1024);
        store.SetSpillDirectory(spillDir.Str());
        // Fills straight from kSpillQuery without a table, since no cell is compared with a second
        // read here.
        FillInto(store, db_, kSpillQuery);
        ASSERT_GT(store.SpilledBytes(), 0u);
        // One open descriptor but an empty directory listing: the spill file exists only through
        // its descriptor.
        EXPECT_EQ(OpenFilesIn(spillDir.Path()), 1);
        EXPECT_TRUE(std::filesystem::is_empty(spillDir.Path()));  // removed at once

        ResultStore moved(std::move(store));  // the file goes with the rows
        EXPECT_EQ(moved.RowCount(), 20000u);
        EXPECT_EQ(moved.CellText(19999, 0), "20000");
        EXPECT_EQ(OpenFilesIn(spillDir.Path()), 1);
        moved.Reset({"a"});
        // Reset closes the spill file, and the refill below opens a new one.
        EXPECT_EQ(OpenFilesIn(spillDir.Path()), 0);
        FillInto(moved, db_, kSpillQuery);
        EXPECT_EQ(OpenFilesIn(spillDir.Path()), 1);
    }
    // Leaving the scope destroys moved, and store was moved from, so no descriptor remains.
    EXPECT_EQ(OpenFilesIn(spillDir.Path()), 0);
}

// Integers and reals in binary, texts and blobs as their bytes: at most the result's text plus
// 8 bytes a cell, for a table like the benchmark's.
TEST_F(ResultStoreTest, HoldsNoMoreThanTheTextPlusEightBytesACell) {
    ASSERT_EQ(db_.Exec("create table t as with recursive n(i) as (select 1 union all select i + "
                       "1 from n where i < 50000) select i, i * 0.37 + 0.001 as r, 'n' || (i % "
                       "1000) as s, 'row ' || i || ' of the longer text column, ' || "
                       "hex(randomblob(6)) as l, case when i % 2 = 0 then null else "
                       "randomblob(4 + i % 13) end as b from n"),
              SQLITE_OK);
    std::size_t textBytes = 0, cells = 0;
    {
        data::Statement stmt;
        ASSERT_EQ(db_.Prepare("select * from t", stmt), SQLITE_OK);
        while (db_.Step(stmt) == SQLITE_ROW) {
            for (int col = 0; col < 5; ++col, ++cells) {
                // ColumnText is called first so that ColumnBytes measures the value as text, which
                // for numbers is their decimal form; ColumnText's return value is not used.
                db_.ColumnText(stmt, col);
                textBytes += static_cast<std::size_t>(db_.ColumnBytes(stmt, col));
            }
        }
    }
    const ResultStore store = Fill(db_, "select * from t");
    ASSERT_EQ(store.RowCount(), 50000u);
    // The bound allows 8 bytes per cell over the result's total text length. Here that is 50,000
    // rows × 5 columns = 250,000 cells.
    EXPECT_LE(store.MemoryBytes(), textBytes + 8 * cells);
}

// Without a usable setting, the budget is a quarter of physical memory capped at 2 GB: 4 GB gives
// 1 GB and 16 GB gives 2 GB, and a reported 0 gives 2 GB. Only a whole positive number of
// megabytes with nothing around it counts as a setting. So "", "0", "12x", "-5" and " 64" fall
// back to the default, while "5000" is taken even though it is above the cap.
TEST(ResultBudget, IsAQuarterOfMemoryUpTo2GBUnlessSetInMegabytes) {
    constexpr std::uint64_t kMB = 1 << 20, kGB = 1 << 30;
    struct Case {
        const char* setting;
        std::uint64_t physical;
        std::uint64_t want;
    } cases[] = {
        {nullptr, 4 * kGB, kGB},
        {nullptr, 16 * kGB, 2 * kGB},
        {nullptr, 0, 2 * kGB},  // the system did not say
        {"", 4 * kGB, kGB},
        {"300", 16 * kGB, 300 * kMB},
        {"5000", 4 * kGB, 5000 * kMB},  // a setting may pass the default's ceiling
        {"0", 4 * kGB, kGB},
        {"12x", 4 * kGB, kGB},
        {"-5", 4 * kGB, kGB},
        {" 64", 4 * kGB, kGB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(unset)");
        EXPECT_EQ(model::ResultBudgetFor(c.setting, c.physical), c.want);
    }
}

}  // namespace
