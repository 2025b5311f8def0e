#include <gtest/gtest.h>

#include <string>

#include "data/Platform.h"
#include "data/SqliteLibrary.h"
#include "model/ResultStore.h"

namespace {

using model::CellKind;
using model::ResultStore;

// Fills a store from a query the way the execute command does.
ResultStore Fill(data::SqliteLibrary& db, const std::string& sql) {
    ResultStore store;
    data::Statement stmt;
    EXPECT_EQ(db.Prepare(sql, stmt), SQLITE_OK) << db.ErrorMessage();
    store.Reset(model::ColumnNamesOf(db, stmt));
    int rc;
    while ((rc = db.Step(stmt)) == SQLITE_ROW) model::AppendCurrentRow(store, db, stmt);
    EXPECT_EQ(rc, SQLITE_DONE) << db.ErrorMessage();
    return store;
}

class ResultStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db_.Loaded()) << db_.LoadError();
        ASSERT_EQ(db_.Open(":memory:"), SQLITE_OK);
    }
    data::SqliteLibrary db_{data::ProgramDirectory()};
};

TEST_F(ResultStoreTest, ShowsEachKindOfValue) {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.col);
        EXPECT_EQ(store.Kind(0, c.col), c.kind);
        EXPECT_EQ(store.CellText(0, c.col), c.text);
    }
    EXPECT_EQ(store.Raw(0, 5), std::string_view("\x00\x1A\xFF", 3));
    EXPECT_EQ(store.Raw(0, 11), std::string_view("a\0b", 3));  // whole, past the NUL
    EXPECT_EQ(store.Columns()[11], "nul");
}

TEST_F(ResultStoreTest, KeepsEveryCellOfManyRowsApart) {
    const ResultStore store = Fill(db_,
                                   "with recursive n(i) as (select 1 union all select i + 1 from n "
                                   "where i < 3000) select i, case when i % 3 = 0 then null else "
                                   "'t' || i end as t, x'AB' from n");
    ASSERT_EQ(store.RowCount(), 3000u);
    ASSERT_EQ(store.Columns(), (std::vector<std::string>{"i", "t", "x'AB'"}));
    for (std::size_t row : {0u, 1u, 2u, 1499u, 2999u}) {
        SCOPED_TRACE(row);
        const std::string i = std::to_string(row + 1);
        EXPECT_EQ(store.Raw(row, 0), i);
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
    swap(store, other);
    EXPECT_EQ(store.ColumnCount(), 1u);
    EXPECT_EQ(store.RowCount(), 0u);
    EXPECT_EQ(other.CellText(0, 0), "x");
    EXPECT_EQ(other.CellText(0, 1), "null");

    other.Reset({"z"});
    EXPECT_EQ(other.RowCount(), 0u);
    EXPECT_EQ(other.Columns(), std::vector<std::string>{"z"});
}

}  // namespace
