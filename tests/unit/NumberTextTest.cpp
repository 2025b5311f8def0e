/*
 * Checks that the program's own number text, RealText and IntegerText made from the binary value,
 * matches what SQLite's column_text writes. It also checks that the result store shows the same
 * text for each cell. ExpectSameTexts runs each query, compares every row of its first column and
 * counts the rows it compared. The values are chosen hard cases, integers stored in a real column,
 * and 40,000 random doubles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "data/Platform.h"
#include "data/SqliteLibrary.h"
#include "model/NumberText.h"
#include "model/ResultStore.h"

namespace {

class NumberTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db_.Loaded()) << db_.LoadError();
        // An in-memory database is enough, since only values computed in the queries are read.
        ASSERT_EQ(db_.Open(":memory:"), SQLITE_OK);
    }

    // Every value of the query's first column: the library's own text of it against ours made
    // from the binary value, and against what the result store shows for it.
    void ExpectSameTexts(const std::string& sql, int* compared = nullptr) {
        data::Statement stmt;
        ASSERT_EQ(db_.Prepare(sql, stmt), SQLITE_OK) << db_.ErrorMessage();
        model::ResultStore store;
        // The store is filled row by row as the statement steps, just as a run fills it, so its
        // text can be checked against the library's afterward.
        store.Reset(model::ColumnNamesOf(db_, stmt));
        std::vector<std::string> want;
        int rc;
        while ((rc = db_.Step(stmt)) == SQLITE_ROW) {
            model::AppendCurrentRow(store, db_, stmt);
            const int type = db_.ColumnType(stmt, 0);
            model::NumberScratch scratch;
            std::string_view ours;
            if (type == SQLITE_FLOAT) {
                ours = model::RealText(db_.ColumnDouble(stmt, 0), scratch);
            } else if (type == SQLITE_INTEGER) {
                ours = model::IntegerText(db_.ColumnInt64(stmt, 0), scratch);
            } else {
                ADD_FAILURE() << "not a number: row " << want.size() << " of " << sql;
                // A column that is not a number ends the check at once, since there is nothing to
                // compare.
                return;
            }
            // column_text converts the value in place, so it comes after the binary reads.
            const std::string library = db_.ColumnText(stmt, 0).value_or("(null)");
            EXPECT_EQ(ours, library) << "row " << want.size();
            want.push_back(library);
        }
        // Stepping must end with SQLITE_DONE, or an error cut the rows short.
        ASSERT_EQ(rc, SQLITE_DONE) << db_.ErrorMessage();
        ASSERT_EQ(store.RowCount(), want.size());
        for (std::size_t row = 0; row < want.size(); ++row)
            EXPECT_EQ(store.CellText(row, 0), want[row]) << "row " << row;
        // Counting the rows lets the random test confirm that every batch was compared in full.
        if (compared) *compared += static_cast<int>(want.size());
    }

    data::SqliteLibrary db_{data::ProgramDirectory()};
};

TEST_F(NumberTextTest, HardValuesReadAsTheLibraryWritesThem) {
    // Each entry is an SQL expression, not only a literal; for example "1/3.0" and "0.1 + 0.2" are
    // computed by SQLite, and "1e300 * 1e10" goes past the largest double.
    const char* values[] = {
        "0.1", "1/3.0", "-0.0", "0.0", "1e308", "-1e308", "5e-324", "-5e-324", "1e15", "1e16",
        "1e17", "123456789012345678", "123456789012345678.0", "9223372036854775807",
        "-9223372036854775807", "-9223372036854775808", "9223372036854775807.0",
        "-9223372036854775808.0", "1152921504606846975", "-1152921504606846976",
        "1152921504606846976", "-1152921504606846977", "1e300 * 1e10", "-1e300 * 1e10",
        "2.2250738585072014e-308", "2.225073858507201e-308", "1.7976931348623157e308", "49.47",
        "0.1 + 0.2", "100.0", "1e-5", "0.0001", "0.00001234", "12345678901234567890.0", "1e22",
        "1e23", "2e-7", "1.5e300", "-1.5e-300", "4.9406564584124654e-324", "1e-310",
        "123456.721", "0.37 * 3 + 0.001", "9007199254740993.0", "9999999999999999.0",
        "99999999999999999.0", "0.9999999999999999", "0.99999999999999994", "1.0000000000000002",
        "5e-1", "1e100", "1e-100", "123e-20", "3.0e10", "7.0e-10", "1.2345678901234567e89",
    };
    // Builds "select v from (select 0.1 as v union all select 1/3.0 as v ...)", so all the values
    // go through one statement.
    std::string sql = "select v from (";
    bool first = true;
    for (const char* value : values) {
        sql += first ? "select " : " union all select ";
        sql += value;
        sql += " as v";
        first = false;
    }
    sql += ")";
    ExpectSameTexts(sql);
}

TEST_F(NumberTextTest, IntegersStoredInARealColumnReadAsTheLibraryWritesThem) {
    // The real column's affinity stores the integers as reals, so they are read back as floats;
    // 2.5 is a real from the start.
    ASSERT_EQ(db_.Exec("create table r(x real); insert into r values (1), (-5), (0), (123), "
                       "(140737488355327), (-140737488355328), (140737488355328), "
                       "(9007199254740993), (1e15), (1e16), (1e17), (1e18), "
                       "(9223372036854775807), (-9223372036854775808), (2.5)"),
              SQLITE_OK);
    ExpectSameTexts("select x from r");
    // The same values on their way in, before they are stored.
    ExpectSameTexts("select cast(v as real) from (select 140737488355327 as v union all "
                    "select 5 union all select -9223372036854775808)");
}

// Doubles from every part of the range: random bit patterns, short and long decimals, whole
// numbers and neighbours of powers of ten, each written with 17 digits so SQLite reads the same
// value back.
TEST_F(NumberTextTest, ManyRandomDoublesReadAsTheLibraryWritesThem) {
    // A fixed seed keeps the same doubles on every run, so a failing value can be found again.
    std::mt19937_64 random(20240610);
    const auto next = [&]() -> double {
        // Five kinds of double: random bit patterns, retried until finite; numbers of 1 to 17
        // digits scaled by 10^-30 to 10^30; 64-bit integers shifted right a random amount; the
        // neighbours of powers of ten from 10^-300 to 10^299; and multiples of 0.37 plus 0.001.
        switch (random() % 5) {
            case 0: {
                for (;;) {
                    const std::uint64_t bits = random();
                    double d;
                    std::memcpy(&d, &bits, sizeof d);
                    if (std::isfinite(d)) return d;
                }
            }
            case 1: {
                const int digits = 1 + static_cast<int>(random() % 17);
                double mantissa = static_cast<double>(random() % 100000000000000000ULL);
                // Traced: with 3 digits the mantissa, below 10^17, is divided by 10^14 and
                // floored, which keeps its top three digits.
                mantissa = std::floor(mantissa / std::pow(10.0, 17 - digits));
                return mantissa * std::pow(10.0, static_cast<int>(random() % 61) - 30);
            }
            case 2:
                return static_cast<double>(static_cast<std::int64_t>(random()) >>
                                           (random() % 64));
            case 3: {
                const double power = std::pow(10.0, static_cast<int>(random() % 600) - 300);
                return std::nextafter(power, random() % 2 ? 0.0 : INFINITY);
            }
            default:
                return static_cast<double>(random() % 1000000) * 0.37 + 0.001;
        }
    };
    int compared = 0;
    for (int batch = 0; batch < 40; ++batch) {
        std::string sql = "select column1 from (values ";
        for (int i = 0; i < 1000; ++i) {
            char literal[40];
            // 17 significant digits are enough to give back every double exactly, so SQLite parses
            // the very value that was drawn.
            std::snprintf(literal, sizeof literal, "%.17g", next());
            if (i) sql += ", ";
            sql += "(";
            sql += literal;
            sql += ")";
        }
        sql += ")";
        ExpectSameTexts(sql, &compared);
        // After a failing batch the remaining batches are skipped, so one fault does not bury the
        // output in repeats.
        if (HasFailure()) break;
    }
    // 40 batches of 1,000 values: all 40,000 rows were compared.
    EXPECT_EQ(compared, 40000);
}

}  // namespace
