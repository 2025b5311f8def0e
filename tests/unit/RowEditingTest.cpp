/*
 * Tests the row-editing model on an in-memory SQLite database. TraceQuery decides whether a
 * query's result maps onto the rows of one table. If it does, it returns an EditableQuery with the
 * table, metadata for each column, the key, and a readSql that also reads each row's key;
 * otherwise it returns the refusal text. ReadRow splits a readSql row into values and key, and
 * ReloadRow fetches a row again by that key. BuildInsert, BuildUpdate and BuildDelete produce
 * statements with bound parameters, which RunRowStatement executes. Updates and deletes match the
 * row on its key and on the values read earlier, so a row another connection changed or removed is
 * left alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDirectory.h"
#include "data/Platform.h"
#include "data/SqliteLibrary.h"
#include "model/RowEditing.h"

namespace {

using model::Affinity;
using model::EditableQuery;
using model::FieldInput;
using model::RowValues;
using model::SqlValue;
using Values = std::vector<SqlValue>;
using Edits = std::vector<std::optional<SqlValue>>;

// Covers a rowid table whose INTEGER PRIMARY KEY is the rowid, a WITHOUT ROWID table, and a plain
// table. It also covers odd, where real columns take the names rowid and _rowid_ so only oid
// reaches the rowid, and allthree, which takes all three names. Finally it covers a generated
// column, a view and a table in an attached database.
constexpr const char* kSchema =
    "create table 学生(id integer primary key, 姓名 text not null default '无名', "
    "  班级 int default 1, 照片 blob);"
    "insert into 学生 values(1, '张三', 3, x'00ff'), (2, '李四', null, null);"
    "create table 课程(code text primary key, 名称 varchar(20)) without rowid;"
    "insert into 课程 values('c1', '数学'), ('c2', '语文');"
    "create table plain(a, b);"
    "insert into plain values('x', 1), ('y', 2);"
    "create table odd(rowid text, _rowid_ int, v);"
    "insert into odd values('r', 10, 'a'), ('s', 20, 'b');"
    "create table allthree(rowid, _rowid_, oid);"
    "create table g(a int, b int generated always as (a * 2));"
    "insert into g(a) values(4);"
    "create view 视图 as select id, 姓名 from 学生;"
    "attach ':memory:' as 附加;"
    "create table 附加.t(a); insert into 附加.t values(1);";

class RowEditingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(db_.Open(":memory:"), SQLITE_OK);
        // Requires the loaded SQLite to offer column metadata before any query is traced.
        ASSERT_TRUE(db_.HasColumnMetadata());
        ASSERT_EQ(db_.Exec(kSchema), SQLITE_OK) << db_.ErrorMessage();
    }

    // Returns the traced query, or an empty EditableQuery after recording a failure with the
    // refusal text, so callers can keep reading its fields.
    EditableQuery Trace(const std::string& query) {
        auto traced = model::TraceQuery(db_, query);
        EXPECT_TRUE(traced) << query << ": " << traced.error();
        return traced ? *traced : EditableQuery{};
    }

    // Every row of the traced query, as read through its readSql.
    std::vector<RowValues> ReadAll(const EditableQuery& q) {
        data::Statement stmt;
        EXPECT_EQ(db_.Prepare(q.readSql, stmt), SQLITE_OK) << q.readSql;
        std::vector<RowValues> rows;
        while (db_.Step(stmt) == SQLITE_ROW) rows.push_back(model::ReadRow(db_, stmt, q));
        return rows;
    }

    data::SqliteLibrary db_{data::ProgramDirectory()};
};

// The key is SQL text. It is rowid for an ordinary table, the quoted primary-key columns for a
// WITHOUT ROWID table, and oid for odd. allthree leaves no name for the rowid, so its rows cannot
// be located. Aliases and table qualifiers do not change the reported source column names: "姓名 as
// name" still reports 姓名.
TEST_F(RowEditingTest, TracesSingleTableQueriesToTheirRowsAndRefusesTheRest) {
    struct Case {
        const char* query;
        const char* reason;  // "" when editable
        std::vector<std::string> columns = {};
        std::vector<std::string> key = {};
    } cases[] = {
        {"select * from 学生", "", {"id", "姓名", "班级", "照片"}, {"rowid"}},
        {"select 姓名 as name, s.班级 from main.学生 as s where id > 0 order by 班级;",
         "",
         {"姓名", "班级"},
         {"rowid"}},
        {"select 名称 -- the key goes in after this comment\nfrom 课程 where code <> ''",
         "",
         {"名称"},
         {R"("code")"}},
        {"select * from 课程", "", {"code", "名称"}, {R"("code")"}},
        {"select a from 附加.t", "", {"a"}, {"rowid"}},
        {"select 姓名 from 学生 not indexed where id = 1", "", {"姓名"}, {"rowid"}},
        {"select rowid, b from plain", "", {"rowid", "b"}, {"rowid"}},
        {"select * from odd", "", {"rowid", "_rowid_", "v"}, {"oid"}},
        {"select * from g", "", {"a", "b"}, {"rowid"}},
        {"select 学生.姓名, 课程.名称 from 学生, 课程", "该结果来自多个表，不能编辑"},
        {"select 学生.姓名 from 学生 join 课程 on 1", "该结果来自多个表，不能编辑"},
        {"select 姓名 from 学生 natural join plain", "该结果来自多个表，不能编辑"},
        {"select 姓名 || '同学' from 学生", "该结果含有计算得出的列，不能编辑"},
        {"select count(*) from 学生", "该结果含有计算得出的列，不能编辑"},
        {"select 1", "该结果含有计算得出的列，不能编辑"},
        {"select (select 姓名 from 学生 limit 1) from 学生", "该结果含有计算得出的列，不能编辑"},
        {"select 班级 from 学生 group by 班级", "该结果是分组、去重或合并后的行，不能编辑"},
        {"select distinct 班级 from 学生", "该结果是分组、去重或合并后的行，不能编辑"},
        {"select 姓名 from 学生 union select 名称 from 课程",
         "该结果是分组、去重或合并后的行，不能编辑"},
        {"select * from 视图", "该结果来自视图，不能编辑"},
        {"select * from (select * from 学生)", "该结果来自子查询，不能编辑"},
        {"with x as (select * from 学生) select * from x", "该结果来自子查询，不能编辑"},
        {"select * from allthree", "该表的行无法定位，不能编辑"},
        {"select 姓名, 班级, 姓名 as again from 学生", "该结果中同一列出现了多次，不能编辑"},
        {"select * from 学生; select 1", "只能编辑单条查询的结果"},
        {"delete from 学生", "该语句不是查询，不能编辑"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const auto traced = model::TraceQuery(db_, c.query);
        if (*c.reason) {
            ASSERT_FALSE(traced);
            EXPECT_EQ(traced.error(), c.reason);
            continue;
        }
        ASSERT_TRUE(traced) << traced.error();
        std::vector<std::string> columns, key;
        for (const auto& column : traced->columns) columns.push_back(column.column);
        for (const auto& part : traced->key) key.push_back(part.sql);
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(key, c.key);
        // Every row read comes back whole when reloaded by its key.
        const auto rows = ReadAll(*traced);
        EXPECT_FALSE(rows.empty()) << traced->readSql;
        for (const RowValues& row : rows) {
            // The result is an expected of an optional: the outer part fails on an SQL error, and
            // the inner part is empty when no row has that key.
            const auto again = model::ReloadRow(db_, *traced, row.key);
            ASSERT_TRUE(again) << again.error().message;
            ASSERT_TRUE(again->has_value());
            EXPECT_EQ((*again)->values, row.values);
        }
    }
}

TEST_F(RowEditingTest, FieldsCarryDeclaredTypesConstraintsAndDefaults) {
    const EditableQuery q = Trace("select * from 学生");
    EXPECT_EQ(q.database, "main");
    EXPECT_EQ(q.table, "学生");
    EXPECT_FALSE(q.withoutRowid);
    ASSERT_EQ(q.columns.size(), 4u);
    ASSERT_EQ(q.key.size(), 1u);
    EXPECT_EQ(q.key[0].column, "id");  // the INTEGER PRIMARY KEY is the rowid
    EXPECT_EQ(q.columns[0].declaredType, "INTEGER");
    EXPECT_TRUE(q.columns[0].primaryKey);
    EXPECT_TRUE(q.columns[0].Writable());
    EXPECT_EQ(q.columns[1].affinity, Affinity::kText);
    EXPECT_TRUE(q.columns[1].notNull);
    EXPECT_EQ(q.columns[1].defaultSql, "'无名'");
    EXPECT_EQ(q.columns[2].declaredType, "INT");  // SQLite spells the common names its way
    EXPECT_EQ(q.columns[2].affinity, Affinity::kInteger);
    EXPECT_EQ(q.columns[2].defaultSql, "1");
    EXPECT_EQ(q.columns[3].affinity, Affinity::kBlob);
    EXPECT_EQ(q.columns[3].defaultSql, std::nullopt);

    const EditableQuery shownRowid = Trace("select rowid, a from plain");
    EXPECT_TRUE(shownRowid.columns[0].rowid);
    // A rowid shown as a column belongs to the key and is not writable; the generated column g.b
    // below is not writable either.
    EXPECT_FALSE(shownRowid.columns[0].Writable());
    // In odd, rowid is a real text column, while oid reaches the true rowid.
    const EditableQuery rowidColumn = Trace("select rowid, oid from odd");
    EXPECT_FALSE(rowidColumn.columns[0].rowid);  // a column of that name, to be written
    EXPECT_EQ(rowidColumn.columns[0].affinity, Affinity::kText);
    EXPECT_TRUE(rowidColumn.columns[1].rowid);  // the rowid itself, though SQLite names it alike
    ASSERT_EQ(db_.Exec("create table introwid(rowid integer, v)"), SQLITE_OK);
    // Here both oid and the integer column named rowid could be the rowid in the result, so the
    // trace refuses instead of picking one.
    EXPECT_EQ(model::TraceQuery(db_, "select oid, v from introwid").error(),
              "无法确定结果中的 rowid 是哪一列，不能编辑");
    const EditableQuery generated = Trace("select * from g");
    EXPECT_FALSE(generated.columns[1].Writable());
    const EditableQuery withoutRowid = Trace("select 名称 from 课程");
    EXPECT_TRUE(withoutRowid.withoutRowid);
    EXPECT_EQ(withoutRowid.columns[0].affinity, Affinity::kText);
}

TEST(RowEditingAffinity, DeclaredTypesFollowSqlitesRules) {
    struct Case {
        const char* type;
        bool strict;
        Affinity want;
    } cases[] = {
        {"INTEGER", false, Affinity::kInteger},
        {"bigint", false, Affinity::kInteger},
        {"VARCHAR(10)", false, Affinity::kText},
        {"clob", false, Affinity::kText},
        {"", false, Affinity::kBlob},
        {"BLOB", false, Affinity::kBlob},
        {"DOUBLE PRECISION", false, Affinity::kReal},
        {"float", false, Affinity::kReal},
        {"DECIMAL(10,2)", false, Affinity::kNumeric},
        {"DATE", false, Affinity::kNumeric},
        {"FLOATING POINT", false, Affinity::kInteger},  // "INT" wins, as in SQLite
        {"ANY", false, Affinity::kNumeric},
        {"ANY", true, Affinity::kBlob},
    };
    // The cases follow SQLite's order: a type containing INT gives integer; CHAR, CLOB or TEXT
    // give text; BLOB or no type gives blob; REAL, FLOA or DOUB give real; anything else gives
    // numeric. ANY in a STRICT table keeps values as given, hence blob.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(model::AffinityOf(c.type, c.strict), c.want);
    }
}

// Under text or blob affinity, typed text stays text. Under integer or numeric affinity, text that
// reads fully as a decimal number, spaces around it allowed, becomes an integer when whole (3.0,
// 5., 1e3) and a real otherwise. An integer too large to fit becomes a real (1e20), and real
// affinity always gives a real. Hex, a bare exponent, trailing letters and the empty text stay
// text. A NULL input ignores its text, and a blob keeps its bytes whatever the affinity.
TEST(RowEditingAffinity, TextThatReadsAsANumberIsBoundAsOneUnderNumericAffinity) {
    const auto text = [](const char* t) { return FieldInput{FieldInput::Kind::kText, t, {}}; };
    struct Case {
        FieldInput input;
        Affinity affinity;
        SqlValue want;
    } cases[] = {
        {text("007"), Affinity::kText, std::string("007")},
        {text("007"), Affinity::kBlob, std::string("007")},
        {text("007"), Affinity::kInteger, std::int64_t{7}},
        {text(" -42 "), Affinity::kInteger, std::int64_t{-42}},
        {text("+5"), Affinity::kNumeric, std::int64_t{5}},
        {text("3.0"), Affinity::kInteger, std::int64_t{3}},
        {text("1e3"), Affinity::kNumeric, std::int64_t{1000}},
        {text("3.5"), Affinity::kInteger, 3.5},
        {text("5."), Affinity::kInteger, std::int64_t{5}},
        {text("7"), Affinity::kReal, 7.0},
        {text(".5"), Affinity::kReal, 0.5},
        {text("99999999999999999999"), Affinity::kInteger, 1e20},
        {text("0x10"), Affinity::kInteger, std::string("0x10")},
        {text("1e"), Affinity::kReal, std::string("1e")},
        {text("12abc"), Affinity::kInteger, std::string("12abc")},
        {text(""), Affinity::kInteger, std::string("")},
        {FieldInput{FieldInput::Kind::kNull, "7", {}}, Affinity::kInteger, std::monostate{}},
        {FieldInput{FieldInput::Kind::kBlob, "", {0x37}}, Affinity::kInteger, model::Blob{0x37}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.text + " kind " + std::to_string(static_cast<int>(c.input.kind)) +
                     " affinity " + std::to_string(static_cast<int>(c.affinity)));
        EXPECT_EQ(model::ValueFor(c.input, c.affinity), c.want);
    }
}

TEST_F(RowEditingTest, StatementsQuoteEveryNameAndBindEveryValue) {
    ASSERT_EQ(db_.Exec(R"(create table "学生""表"("order" text, "my table" int default 9))"),
              SQLITE_OK);
    const EditableQuery q = Trace(R"(select * from "学生""表")");
    // Spliced into SQL, this value would close the statement and drop plain. Bound as a parameter,
    // it is stored as text, and the TableExists check below confirms plain survives.
    const std::string hostile = "'); drop table plain; --";

    // std::nullopt leaves a column out, so "my table" gets its default of 9; RETURNING rowid gives
    // back the new row's key.
    const auto insert = model::BuildInsert(q, Edits{SqlValue(hostile), std::nullopt});
    // Every name is double-quoted with inner quotes doubled, so 学生"表 appears as "学生""表".
    EXPECT_EQ(insert.sql, R"(INSERT INTO "main"."学生""表" ("order") VALUES (?) RETURNING rowid)");
    auto written = model::RunRowStatement(db_, insert);
    ASSERT_TRUE(written.Ok()) << written.message;
    ASSERT_EQ(written.rows.size(), 1u);
    // The single returned row holds the new row's key values.
    const Values key = written.rows[0];

    auto row = model::ReloadRow(db_, q, key);
    ASSERT_TRUE(row && *row);
    EXPECT_EQ((*row)->values, (Values{hostile, std::int64_t{9}}));  // the default filled in
    EXPECT_TRUE(db_.TableExists("plain"));

    const auto update =
        model::BuildUpdate(q, **row, Edits{SqlValue(""), SqlValue(std::int64_t{7})});
    ASSERT_TRUE(update);
    EXPECT_EQ(update->sql, R"(UPDATE "main"."学生""表" SET "order" = ?, "my table" = ? )"
                           R"(WHERE rowid = ? AND "order" IS ? AND "my table" IS ?)");
    EXPECT_EQ(update->params,
              (Values{std::string(""), std::int64_t{7}, key[0], hostile, std::int64_t{9}}));
    written = model::RunRowStatement(db_, *update);
    ASSERT_TRUE(written.Ok()) << written.message;
    EXPECT_EQ(written.changes, 1);
    row = model::ReloadRow(db_, q, key);
    EXPECT_EQ((*row)->values, (Values{std::string(""), std::int64_t{7}}));  // '' is not NULL
    EXPECT_FALSE(model::BuildUpdate(q, **row, Edits{SqlValue(""), std::nullopt}));  // unchanged

    // The delete guards on the key and on every column's value as read.
    const auto remove = model::BuildDelete(q, **row);
    EXPECT_EQ(remove.sql, R"(DELETE FROM "main"."学生""表" WHERE rowid = ? )"
                          R"(AND "order" IS ? AND "my table" IS ?)");
    written = model::RunRowStatement(db_, remove);
    ASSERT_TRUE(written.Ok()) << written.message;
    EXPECT_EQ(written.changes, 1);
    row = model::ReloadRow(db_, q, key);
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->has_value());

    // When every column is left out, the insert uses DEFAULT VALUES.
    const auto empty = model::BuildInsert(q, Edits{std::nullopt, std::nullopt});
    EXPECT_EQ(empty.sql, R"(INSERT INTO "main"."学生""表" DEFAULT VALUES RETURNING rowid)");
}

TEST_F(RowEditingTest, WritesFollowTheColumnsAffinityAndTheKeyOfAWithoutRowidTable) {
    ASSERT_EQ(db_.Exec("create table kinds(t text, i integer, r real, n)"), SQLITE_OK);
    const EditableQuery q = Trace("select * from kinds");
    const auto text = [](const char* t) { return FieldInput{FieldInput::Kind::kText, t, {}}; };
    Edits values;
    for (const auto& column : q.columns)
        values.push_back(model::ValueFor(text("007"), column.affinity));
    ASSERT_TRUE(model::RunRowStatement(db_, model::BuildInsert(q, values)).Ok());
    data::Statement read;
    ASSERT_EQ(
        db_.Prepare("select typeof(t), t, typeof(i), i, typeof(r), typeof(n) from kinds", read),
        SQLITE_OK);
    ASSERT_EQ(db_.Step(read), SQLITE_ROW);
    EXPECT_EQ(db_.ColumnText(read, 0), "text");
    EXPECT_EQ(db_.ColumnText(read, 1), "007");
    EXPECT_EQ(db_.ColumnText(read, 2), "integer");
    EXPECT_EQ(db_.ColumnText(read, 3), "7");
    EXPECT_EQ(db_.ColumnText(read, 4), "real");
    EXPECT_EQ(db_.ColumnText(read, 5), "text");  // no declared type: stored as given

    // A changed primary key of a WITHOUT ROWID table: the row is found again by its new key.
    const EditableQuery courses = Trace("select * from 课程 where code = 'c1'");
    const RowValues c1 = ReadAll(courses).at(0);
    const Edits edits{SqlValue(std::string("c9")), std::nullopt};
    const auto update = model::BuildUpdate(courses, c1, edits);
    ASSERT_TRUE(update);
    // In a WITHOUT ROWID table the key is the primary-key column itself, so code appears twice in
    // WHERE: with = as the key and with IS as the guard on the value read.
    EXPECT_EQ(update->sql,
              R"(UPDATE "main"."课程" SET "code" = ? WHERE "code" = ? AND "code" IS ?)");
    ASSERT_EQ(model::RunRowStatement(db_, *update).changes, 1);
    // KeyAfterUpdate builds the key from the edits, because after the update the old key c1 no
    // longer finds the row.
    const Values newKey = model::KeyAfterUpdate(courses, c1, edits);
    EXPECT_EQ(newKey, (Values{std::string("c9")}));
    const auto moved = model::ReloadRow(db_, courses, newKey);
    ASSERT_TRUE(moved && *moved);
    EXPECT_EQ((*moved)->values, (Values{std::string("c9"), std::string("数学")}));
}

TEST(RowEditingConflict, ARowChangedOrDeletedByAnotherConnectionIsNotOverwritten) {
    TempDirectory dir;
    const std::string path = dir.File("shared.db");
    data::SqliteLibrary mine(data::ProgramDirectory());
    data::SqliteLibrary other(data::ProgramDirectory());
    ASSERT_EQ(mine.Open(path), SQLITE_OK);
    ASSERT_EQ(other.Open(path), SQLITE_OK);
    ASSERT_EQ(mine.Exec("create table t(name text, note text); "
                        "insert into t values('a', null), ('b', 'x')"),
              SQLITE_OK);
    const auto q = model::TraceQuery(mine, "select name, note from t");
    ASSERT_TRUE(q) << q.error();
    std::vector<RowValues> rows;
    {
        data::Statement read;
        ASSERT_EQ(mine.Prepare(q->readSql, read), SQLITE_OK);
        while (mine.Step(read) == SQLITE_ROW) rows.push_back(model::ReadRow(mine, read, *q));
    }
    ASSERT_EQ(rows.size(), 2u);

    // Unchanged since read, a NULL included: the guard matches with IS.
    const Edits note{std::nullopt, SqlValue(std::string("mine"))};
    auto written = model::RunRowStatement(mine, *model::BuildUpdate(*q, rows[0], note));
    ASSERT_TRUE(written.Ok()) << written.message;
    // TouchedNothing reports a statement that matched no row, which is how a conflict shows; Ok()
    // stays true in that case.
    EXPECT_FALSE(written.TouchedNothing());

    // Changed by the other connection since read: nothing written, the other's value stays.
    ASSERT_EQ(other.Exec("update t set note = 'theirs' where name = 'b'"), SQLITE_OK);
    written = model::RunRowStatement(mine, *model::BuildUpdate(*q, rows[1], note));
    ASSERT_TRUE(written.Ok()) << written.message;
    EXPECT_TRUE(written.TouchedNothing());
    auto reloaded = model::ReloadRow(mine, *q, rows[1].key);
    ASSERT_TRUE(reloaded && *reloaded);
    EXPECT_EQ((*reloaded)->values, (Values{std::string("b"), std::string("theirs")}));
    // Against the reloaded row the same edit goes through.
    written = model::RunRowStatement(mine, *model::BuildUpdate(*q, **reloaded, note));
    EXPECT_EQ(written.changes, 1);

    // Deleted by the other connection: neither an update nor a delete touches anything.
    ASSERT_EQ(other.Exec("delete from t where name = 'a'"), SQLITE_OK);
    // This connection had already set rows[0]'s note to 'mine', so gone carries those current
    // values under the original key.
    const RowValues gone{{std::string("a"), std::string("mine")}, rows[0].key};
    EXPECT_TRUE(model::RunRowStatement(mine, model::BuildDelete(*q, gone)).TouchedNothing());
    const Edits rename{SqlValue(std::string("z")), std::nullopt};
    EXPECT_TRUE(
        model::RunRowStatement(mine, *model::BuildUpdate(*q, gone, rename)).TouchedNothing());
    reloaded = model::ReloadRow(mine, *q, rows[0].key);
    ASSERT_TRUE(reloaded);
    EXPECT_FALSE(reloaded->has_value());

    // A write the database refuses gives SQLite's code and text.
    ASSERT_EQ(other.Exec("begin immediate; insert into t values('c', null)"), SQLITE_OK);
    // A zero busy timeout makes the insert fail at once with SQLITE_BUSY instead of waiting for
    // the other connection's lock.
    ASSERT_EQ(mine.BusyTimeout(0), SQLITE_OK);
    written = model::RunRowStatement(mine, model::BuildInsert(*q, {SqlValue(std::string("d"))}));
    EXPECT_EQ(written.code, SQLITE_BUSY);
    EXPECT_EQ(written.message, "database is locked");
    ASSERT_EQ(other.Exec("rollback"), SQLITE_OK);
}

TEST_F(RowEditingTest, AFailingWriteGivesSqlitesTextAndTheHookRunsFirst) {
    const EditableQuery q = Trace("select 姓名, 班级 from 学生");
    int hookCalls = 0;
    const auto written = model::RunRowStatement(
        db_, model::BuildInsert(q, Edits{SqlValue(std::monostate{}), std::nullopt}),
        [&](const data::Statement&) {
            ++hookCalls;
            return 0;
        });
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(written.code, SQLITE_CONSTRAINT);
    EXPECT_EQ(written.message, "NOT NULL constraint failed: 学生.姓名");
}

}  // namespace
