/*
 * Tests the query-plan model. FormatQueryPlan turns flat plan rows into indented lines, and
 * ReadQueryPlan runs EXPLAIN QUERY PLAN on a live in-memory SQLite database. The table cases pin
 * down the nesting order. The live tests check that an indexed lookup names its index, that a
 * write is only explained and never run, and that a refused statement passes SQLite's own code and
 * message through.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Platform.h"
#include "data/SqliteLibrary.h"
#include "model/QueryPlan.h"

namespace {

using Lines = std::vector<std::string>;

// Each row is {id, parent, detail}. A row is indented four spaces per ancestor and is listed under
// its parent even when a later sibling of the parent comes first, as row 3 (parent 1) is placed
// before row 2. A row whose parent id is not an earlier row stays at the top level, in its place.
TEST(FormatQueryPlan, IndentsChildrenUnderTheirParentInOrder) {
    struct Case {
        const char* name;
        std::vector<model::PlanRow> rows;
        Lines want;
    } cases[] = {
        {"no rows", {}, {}},
        {"one scan", {{2, 0, "SCAN t"}}, {"SCAN t"}},
        {"a subquery's steps under it, then the next top-level step",
         {{3, 0, "SEARCH t USING INDEX ix (a=?)"},
          {7, 0, "LIST SUBQUERY 2"},
          {9, 7, "SCAN u"},
          {11, 9, "CORRELATED SCALAR SUBQUERY 1"},
          {14, 0, "USE TEMP B-TREE FOR ORDER BY"}},
         {"SEARCH t USING INDEX ix (a=?)", "LIST SUBQUERY 2", "    SCAN u",
          "        CORRELATED SCALAR SUBQUERY 1", "USE TEMP B-TREE FOR ORDER BY"}},
        {"a child listed after a later sibling of its parent",
         {{1, 0, "A"}, {2, 0, "B"}, {3, 1, "under A"}},
         {"A", "    under A", "B"}},
        {"a parent that is no earlier row",
         {{5, 4, "orphan"}, {4, 0, "later"}},
         {"orphan", "later"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(model::FormatQueryPlan(c.rows), c.want);
    }
}

TEST(QueryPlan, AnIndexedLookupNamesItsIndexAndRunsNothing) {
    data::SqliteLibrary db(data::ProgramDirectory());
    ASSERT_EQ(db.Open(":memory:"), SQLITE_OK);
    ASSERT_EQ(db.Exec("create table 学生(id integer primary key, 姓名 text, 班级 int);"
                      "create index 班级索引 on 学生(班级);"
                      "create table log(x);"),
              SQLITE_OK);
    // QueryPlanSql trims the surrounding spaces and newline before adding the EXPLAIN QUERY PLAN
    // prefix; the trailing semicolon is kept.
    EXPECT_EQ(model::QueryPlanSql("  select 1;\n"), "EXPLAIN QUERY PLAN select 1;");

    const auto rows = model::ReadQueryPlan(db, "select 姓名 from 学生 where 班级 = 3;");
    ASSERT_TRUE(rows) << rows.error().message;
    const Lines lines = model::FormatQueryPlan(*rows);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("USING INDEX 班级索引"), std::string::npos) << lines[0];

    // The insert goes only through ReadQueryPlan, so the row count read below shows whether it was
    // executed.
    ASSERT_TRUE(model::ReadQueryPlan(db, "insert into log values(1)"));
    EXPECT_TRUE(db.TableExists("log"));
    data::Statement count;
    ASSERT_EQ(db.Prepare("select count(*) from log", count), SQLITE_OK);
    ASSERT_EQ(db.Step(count), SQLITE_ROW);
    EXPECT_EQ(db.ColumnInt(count, 0), 0);  // explained, not run
}

TEST(QueryPlan, AStatementSqliteRefusesGivesItsMessage) {
    data::SqliteLibrary db(data::ProgramDirectory());
    ASSERT_EQ(db.Open(":memory:"), SQLITE_OK);
    const auto rows = model::ReadQueryPlan(db, "select * from missing");
    ASSERT_FALSE(rows);
    EXPECT_EQ(rows.error().code, SQLITE_ERROR);
    EXPECT_EQ(rows.error().message, "no such table: missing");
}

}  // namespace
