// The dialogs' statement builders and the create-table dialog's field list, with every built
// statement run against the SQLite library beside the test program.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/Platform.h"
#include "data/SqliteLibrary.h"
#include "model/CreateIndexSql.h"
#include "model/CreateTableSql.h"
#include "model/CreateTriggerSql.h"
#include "model/Session.h"
#include "model/TextFilters.h"

namespace {

using model::FieldList;
using model::FieldSpec;
using model::TriggerSpec;

// A private in-memory database and a way to read rows back as text.
class DialogSql : public ::testing::Test {
protected:
    // Every fixture test needs the SQLite library loaded and a fresh in-memory database. A failed
    // ASSERT here ends the test before its body runs, so no Exec or Query ever reaches a handle
    // that was never opened.
    void SetUp() override {
        ASSERT_TRUE(lib_.Loaded()) << lib_.LoadError();
        ASSERT_EQ(lib_.Open(":memory:"), 0);
    }

    // Returns the library's result code, where 0 means success. It copies the error text into
    // lastError_ on every call, so a test must read the message of a refusal before it runs the
    // next statement.
    int Exec(const std::string& sql) {
        std::string error;
        const int rc = lib_.Exec(sql, &error);
        lastError_ = error;
        return rc;
    }

    // Rows of a query; NULL reads as "NULL".
    std::vector<std::vector<std::string>> Query(const std::string& sql) {
        // A failed prepare is only a non-fatal expectation that prints the SQL. The empty
        // statement that results then returns no rows instead of being stepped.
        std::vector<std::vector<std::string>> rows;
        data::Statement stmt;
        EXPECT_EQ(lib_.Prepare(sql, stmt), 0) << lib_.ErrorMessage() << "\n" << sql;
        if (!stmt) return rows;
        // 100 is SQLite's code for a row being ready. Done, an error, or anything else ends the
        // loop, so an error partway through still returns the rows read before it.
        while (lib_.Step(stmt) == 100) {
            std::vector<std::string> row;
            for (int c = 0; c < lib_.ColumnCount(stmt); ++c) {
                // A real NULL and the stored text "NULL" read the same here. Log() relies on this,
                // because an empty log yields "NULL".
                row.push_back(lib_.ColumnText(stmt, c).value_or("NULL"));
            }
            rows.push_back(std::move(row));
        }
        // The statement is finalized only when one was prepared; the early return above has
        // nothing to release.
        lib_.Finalize(stmt);
        return rows;
    }

    std::string One(const std::string& sql) {
        const auto rows = Query(sql);
        return rows.empty() || rows[0].empty() ? std::string("<none>") : rows[0][0];
    }

    // lib_ looks for the library in the program's directory. Each fixture object owns its own
    // library instance and in-memory database, so no two tests share tables.
    data::SqliteLibrary lib_{data::ProgramDirectory()};
    std::string lastError_;
};

// Flags keep their FieldSpec defaults. Tests set primaryKey, notNull or autoIncrement on the
// result afterwards.
FieldSpec Field(std::string name, std::string type, std::string length = "",
                std::string defaultValue = "") {
    FieldSpec f;
    f.name = std::move(name);
    f.type = std::move(type);
    f.length = std::move(length);
    f.defaultValue = std::move(defaultValue);
    return f;
}

// --- CREATE TABLE ---------------------------------------------------------------------------

TEST(CreateTableSql, JoinsThePiecesWithQuotedNamesAndLiteralDefaults) {
    FieldSpec id = Field("id", "INTEGER");
    id.primaryKey = id.autoIncrement = true;
    FieldSpec name = Field("name", "VARCHAR", "20", "abc");
    name.notNull = true;
    FieldSpec untyped = Field("x", "");
    FieldSpec strayAuto = Field("y", "INTEGER");
    strayAuto.autoIncrement = true;  // without 主键 it has no key to follow
    struct Case {
        std::string table;
        std::vector<FieldSpec> fields;
        const char* want;
    } cases[] = {
        {"t",
         {id, name},
         R"(CREATE TABLE "t" ("id" INTEGER PRIMARY KEY AUTOINCREMENT, "name" VARCHAR(20) NOT NULL DEFAULT 'abc' ) )"},
        {"my table",
         {Field("o'k", "TEXT", "", "it's")},
         R"(CREATE TABLE "my table" ("o'k" TEXT DEFAULT 'it''s' ) )"},
        {"a\"b", {untyped, strayAuto}, R"(CREATE TABLE "a""b" ("x", "y" INTEGER) )"},
        {"学生",
         {Field("姓名", "TEXT", "", "12")},
         R"(CREATE TABLE "学生" ("姓名" TEXT DEFAULT '12' ) )"},
    };
    // The expected strings show the builder's form. Identifiers are double-quoted with inner
    // quotes doubled ("a\"b" becomes "a""b"). Defaults are single-quoted with apostrophes doubled
    // (it's becomes 'it''s'). A length goes in parentheses after the type. A field with no type is
    // the bare quoted name. Each statement ends with ") ".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(model::BuildCreateTable(c.table, c.fields), c.want);
    }
}

TEST_F(DialogSql, CreatedTablesHoldTheFieldsAsDesigned) {
    // The names are SQL keywords or contain a double quote, a space or non-ASCII text. Reading the
    // catalog back shows that the quoting survived each one.
    FieldSpec key = Field("order", "INTEGER");
    key.primaryKey = true;
    FieldSpec sel = Field("select", "VARCHAR", "20", "abc");
    sel.notNull = true;
    FieldSpec quoted = Field("say \"hi\"", "TEXT", "", "it's");
    FieldSpec chinese = Field("姓 名", "DECIMAL", "10", "-5");
    ASSERT_EQ(Exec(model::BuildCreateTable("order", {key, sel, quoted, chinese})), 0) << lastError_;

    // name, type, notnull, dflt_value, pk
    const auto info =
        Query(R"(select name, type, "notnull", dflt_value, pk from pragma_table_info('order'))");
    // dflt_value keeps the literal as it was written, quotes included. So '-5' shows the default
    // reached SQLite as text even on a DECIMAL column.
    const std::vector<std::vector<std::string>> want = {
        {"order", "INTEGER", "0", "NULL", "1"},
        {"select", "VARCHAR(20)", "1", "'abc'", "0"},
        {"say \"hi\"", "TEXT", "0", "'it''s'", "0"},
        {"姓 名", "DECIMAL(10)", "0", "'-5'", "0"},
    };
    EXPECT_EQ(info, want);

    // Only the key is inserted, so the other three columns take their defaults. The NOT NULL
    // column gets 'abc' rather than failing.
    ASSERT_EQ(Exec(R"(insert into "order"("order") values (1))"), 0) << lastError_;
    EXPECT_EQ(Query(R"(select "select", "say ""hi""", "姓 名" from "order")"),
              (std::vector<std::vector<std::string>>{{"abc", "it's", "-5"}}));
    // NOT NULL holds.
    EXPECT_NE(Exec(R"(insert into "order"("order", "select") values (2, NULL))"), 0);
}

TEST_F(DialogSql, AutoincrementKeyBringsTheSequenceTable) {
    FieldSpec id = Field("id", "INTEGER");
    id.primaryKey = id.autoIncrement = true;
    // No sqlite_sequence exists before any AUTOINCREMENT table does.
    EXPECT_EQ(One("select count(*) from sqlite_master where name = 'sqlite_sequence'"), "0");
    ASSERT_EQ(Exec(model::BuildCreateTable("t", {id, Field("v", "TEXT")})), 0) << lastError_;
    // SQLite makes its counter table with the first AUTOINCREMENT table, before any insert.
    EXPECT_EQ(One("select count(*) from sqlite_master where name = 'sqlite_sequence'"), "1");
    // The inserts give ids 1 and 2, then id 2 is deleted. A plain rowid would hand out 2 again.
    // AUTOINCREMENT gives 3, and sqlite_sequence keeps the largest id ever used.
    ASSERT_EQ(Exec("insert into t(v) values ('a'); insert into t(v) values ('b'); "
                   "delete from t where id = 2; insert into t(v) values ('c')"),
              0);
    EXPECT_EQ(One("select seq from sqlite_sequence where name = 't'"), "3");
}

// The builder does not catch these cases itself. SQLite refuses them, and its message reaches
// lastError_, which the tests match by substring.
TEST_F(DialogSql, SqliteRefusesWhatTheDialogShowsAsItsError) {
    FieldSpec a = Field("a", "INTEGER");
    a.primaryKey = true;
    // b is a copy of a, so both columns carry an inline PRIMARY KEY, which SQLite refuses as a
    // second key.
    FieldSpec b = a;
    b.name = "b";
    EXPECT_NE(Exec(model::BuildCreateTable("two_keys", {a, b})), 0);
    EXPECT_NE(lastError_.find("more than one primary key"), std::string::npos) << lastError_;

    FieldSpec textAuto = Field("a", "TEXT");
    textAuto.primaryKey = textAuto.autoIncrement = true;
    EXPECT_NE(Exec(model::BuildCreateTable("t", {textAuto})), 0);
    EXPECT_NE(lastError_.find("AUTOINCREMENT"), std::string::npos) << lastError_;

    ASSERT_EQ(Exec(model::BuildCreateTable("t", {Field("a", "TEXT")})), 0);
    EXPECT_NE(Exec(model::BuildCreateTable("t", {Field("b", "TEXT")})), 0);
    EXPECT_NE(lastError_.find("already exists"), std::string::npos) << lastError_;
}

// Surrounding blanks and letter case do not matter: " decimal " takes a length and "integer "
// allows AUTOINCREMENT. INT and BIGINT do not allow it; only the word INTEGER does, in line with
// SQLite's rule that AUTOINCREMENT needs INTEGER PRIMARY KEY.
TEST(CreateTableSql, TypeRulesIgnoreLetterCase) {
    struct Case {
        const char* type;
        bool length, autoIncrement;
    } cases[] = {
        {"VARCHAR", true, false}, {"Varchar", true, false}, {" decimal ", true, false},
        {"INTEGER", false, true}, {"Integer", false, true}, {"integer ", false, true},
        {"INT", false, false},    {"TEXT", false, false},   {"", false, false},
        {"BIGINT", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(model::TypeTakesLength(c.type), c.length);
        EXPECT_EQ(model::TypeAllowsAutoIncrement(c.type), c.autoIncrement);
    }
}

// --- field list -----------------------------------------------------------------------------

TEST(FieldList, SaveAddsNewNamesAndModifiesKnownOnes) {
    FieldList list;
    // With no selection and a new name, Save appends the field and reports kAdded.
    auto r = list.Save(Field("id", "INTEGER"), std::nullopt);
    EXPECT_EQ(r.outcome, FieldList::SaveOutcome::kAdded);
    EXPECT_STREQ(FieldList::MessageOf(r.outcome), "增加成功");
    list.Save(Field("name", "TEXT"), std::nullopt);

    // Same name, nothing selected: that row changes.
    r = list.Save(Field("ID", "BIGINT"), std::nullopt);
    EXPECT_EQ(r.outcome, FieldList::SaveOutcome::kModified);
    EXPECT_STREQ(FieldList::MessageOf(r.outcome), "修改成功");
    EXPECT_EQ(r.index, 0u);
    EXPECT_EQ(list.Rows()[0].type, "BIGINT");

    // A new name with a row selected renames the selected row.
    r = list.Save(Field("title", "TEXT"), 1);
    EXPECT_EQ(r.outcome, FieldList::SaveOutcome::kModified);
    EXPECT_EQ(r.index, 1u);
    ASSERT_EQ(list.Rows().size(), 2u);
    EXPECT_EQ(list.Rows()[1].name, "title");

    // A name that another row holds changes that row, never making a second field of that name.
    r = list.Save(Field("title", "VARCHAR", "9"), 0);
    EXPECT_EQ(r.outcome, FieldList::SaveOutcome::kModified);
    EXPECT_EQ(r.index, 1u);
    EXPECT_EQ(list.Rows()[0].name, "ID");
    EXPECT_EQ(list.Rows()[1].length, "9");

    // A new field's index is its position at the end of the list.
    r = list.Save(Field("extra", "TEXT"), std::nullopt);
    EXPECT_EQ(r.outcome, FieldList::SaveOutcome::kAdded);
    EXPECT_EQ(r.index, 2u);
}

// Each refused save must leave the single row untouched; the loop checks the size and the type
// after every case.
TEST(FieldList, SaveRefusesBadInputAndKeepsTheList) {
    FieldList list;
    list.Save(Field("a", "TEXT"), std::nullopt);
    struct Case {
        FieldSpec field;
        FieldList::SaveOutcome want;
        const char* message;
    } cases[] = {
        {Field("", "TEXT"), FieldList::SaveOutcome::kEmptyName, "字段名不能为空！"},
        {Field("  ", "TEXT"), FieldList::SaveOutcome::kEmptyName, "字段名不能为空！"},
        {Field("b", "TEXT) ; DROP TABLE x; --"), FieldList::SaveOutcome::kBadType, nullptr},
        {Field("b", "VARCHAR", "2)"), FieldList::SaveOutcome::kBadLength, nullptr},
        {Field("b", "VARCHAR", "-"), FieldList::SaveOutcome::kBadLength, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.name + "|" + c.field.type + "|" + c.field.length);
        // Row 0 is selected, so a save that passed the checks would overwrite it. The unchanged
        // "TEXT" proves that nothing was written.
        const auto r = list.Save(c.field, 0);
        EXPECT_EQ(r.outcome, c.want);
        // Only the empty-name messages are compared. Cases with a nullptr message check the
        // outcome alone.
        if (c.message) EXPECT_STREQ(FieldList::MessageOf(r.outcome), c.message);
        ASSERT_EQ(list.Rows().size(), 1u);
        EXPECT_EQ(list.Rows()[0].type, "TEXT");
    }
    // A type made of two words is accepted, and so is a length with a leading minus. The refusals
    // above come from parentheses and semicolons, or from a length that is "-" alone.
    EXPECT_EQ(list.Save(Field("b", "DOUBLE PRECISION"), std::nullopt).outcome,
              FieldList::SaveOutcome::kAdded);
    EXPECT_EQ(list.Save(Field("c", "DECIMAL", "-3"), std::nullopt).outcome,
              FieldList::SaveOutcome::kAdded);
}

TEST(FieldList, DeleteTakesTheSelectedRowOrElseTheNamedOne) {
    FieldList list;
    // An empty list with no selection and no name reports kNothingToDelete.
    EXPECT_EQ(list.Delete(std::nullopt, "").outcome, FieldList::DeleteOutcome::kNothingToDelete);
    EXPECT_STREQ(FieldList::MessageOf(FieldList::DeleteOutcome::kNothingToDelete),
                 "无要删除的字段！");
    for (const char* n : {"a", "b", "c"}) list.Save(Field(n, "TEXT"), std::nullopt);

    auto r = list.Delete(1, "c");  // the selection wins over the box
    EXPECT_EQ(r.outcome, FieldList::DeleteOutcome::kDeleted);
    EXPECT_STREQ(FieldList::MessageOf(r.outcome), "删除成功");
    // r.index is the position that was removed. The rows after it shift down, so "c" moves from 2
    // to 1.
    EXPECT_EQ(r.index, 1u);
    ASSERT_EQ(list.Rows().size(), 2u);
    EXPECT_EQ(list.Rows()[1].name, "c");

    // With no selection, the name decides, ignoring case: "C" removes "c".
    r = list.Delete(std::nullopt, "C");
    EXPECT_EQ(r.outcome, FieldList::DeleteOutcome::kDeleted);
    ASSERT_EQ(list.Rows().size(), 1u);
    // An unknown name, or an empty one, removes nothing and reports kNothingToDelete.
    EXPECT_EQ(list.Delete(std::nullopt, "zzz").outcome, FieldList::DeleteOutcome::kNothingToDelete);
    EXPECT_EQ(list.Delete(std::nullopt, "").outcome, FieldList::DeleteOutcome::kNothingToDelete);
    EXPECT_EQ(list.Rows().size(), 1u);
}

TEST(FieldList, CellsShowFlagsAsMarks) {
    FieldSpec f = Field("id", "INTEGER", "", "0");
    f.primaryKey = f.notNull = true;
    // The seven cells are the four text fields followed by a mark for each flag. The last cell is
    // × for the unset autoIncrement, and the two set flags show √.
    const auto cells = model::FieldCells(f);
    const std::array<std::string, 7> want = {"id", "INTEGER", "", "0", "√", "√", "×"};
    EXPECT_EQ(cells, want);
}

// --- CREATE INDEX ---------------------------------------------------------------------------

TEST(CreateIndexSql, QuotesEveryIdentifier) {
    struct Case {
        model::IndexSpec request;
        const char* want;
    } cases[] = {
        {{"ix", "t", "c"}, R"(CREATE INDEX "ix" ON "t"("c"))"},
        {{"ix", "学生", "姓名"}, R"(CREATE INDEX "ix" ON "学生"("姓名"))"},
        {{"a\"b", "select", "c d"}, R"(CREATE INDEX "a""b" ON "select"("c d"))"},
        {{"it's", "o'k", "order"}, R"(CREATE INDEX "it's" ON "o'k"("order"))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(model::BuildCreateIndex(c.request), c.want);
    }
    // The condition 1 = 2 selects no rows, so preparing this statement yields the table's column
    // names without reading any data.
    EXPECT_EQ(model::ColumnsProbeSql("a\"b"), R"(select * from "a""b" where 1 = 2)");
}

TEST_F(DialogSql, IndexStandsInTheCatalogAndADuplicateNameChangesNothing) {
    ASSERT_EQ(Exec(R"(create table t(c, "select"); create table "学 生"("it's"))"), 0);
    ASSERT_EQ(Exec(model::BuildCreateIndex({"ix", "t", "c"})), 0) << lastError_;
    // This index name holds a space, non-ASCII text and a double quote. The catalog lists it
    // exactly as typed, showing the doubling was undone by SQLite.
    ASSERT_EQ(Exec(model::BuildCreateIndex({"索 引\"", "学 生", "it's"})), 0) << lastError_;
    // Ordering by rowid gives the order in which the indexes were created.
    EXPECT_EQ(Query("select name, tbl_name from sqlite_master where type = 'index' order by rowid"),
              (std::vector<std::vector<std::string>>{{"ix", "t"}, {"索 引\"", "学 生"}}));

    // Reusing the index name on another column is refused, and the count of 2 shows nothing was
    // added.
    EXPECT_NE(Exec(model::BuildCreateIndex({"ix", "t", "select"})), 0);
    EXPECT_NE(lastError_.find("already exists"), std::string::npos) << lastError_;
    EXPECT_EQ(One("select count(*) from sqlite_master where type = 'index'"), "2");
}

TEST_F(DialogSql, TableListGivesTablesOnlyInCatalogOrder) {
    // A new database yields no rows at all.
    EXPECT_TRUE(Query(model::kTableListSql).empty());
    ASSERT_EQ(Exec("create table b(x); create table a(id integer primary key autoincrement); "
                   "create view v as select 1; create index ib on b(x)"),
              0);
    // Views and indexes are left out. The catalog order is kept, so b comes before a.
    // sqlite_sequence, which SQLite created for a's AUTOINCREMENT key, is listed as a table.
    EXPECT_EQ(Query(model::kTableListSql),
              (std::vector<std::vector<std::string>>{{"b"}, {"a"}, {"sqlite_sequence"}}));
}

// --- CREATE TRIGGER -------------------------------------------------------------------------

TriggerSpec Trigger(std::string column, TriggerSpec::Event event, TriggerSpec::Timing timing,
                    std::string body = "INSERT INTO log VALUES (1);") {
    // Each trigger is named "tr" on table "t", which the fixture below creates.
    TriggerSpec s;
    s.name = "tr";
    s.table = "t";
    s.column = std::move(column);
    s.body = std::move(body);
    s.event = event;
    s.timing = timing;
    return s;
}

TEST(CreateTriggerSql, JoinsThePiecesAndEndsTheBody) {
    using E = TriggerSpec::Event;
    using T = TriggerSpec::Timing;
    struct Case {
        TriggerSpec request;
        const char* want;
        bool ignored;
    } cases[] = {
        {Trigger("", E::kInsert, T::kBefore),
         R"(CREATE TRIGGER "tr" BEFORE INSERT ON "t" BEGIN INSERT INTO log VALUES (1); END )",
         false},
        {Trigger("c", E::kUpdate, T::kAfter, "SELECT 1"),
         R"(CREATE TRIGGER "tr" AFTER UPDATE OF "c" ON "t" BEGIN SELECT 1; END )", false},
        {Trigger("", E::kUpdate, T::kBefore, "SELECT 1;  \t"),
         R"(CREATE TRIGGER "tr" BEFORE UPDATE ON "t" BEGIN SELECT 1; END )", false},
        {Trigger("c", E::kDelete, T::kAfter, "SELECT 1 "),
         R"(CREATE TRIGGER "tr" AFTER DELETE ON "t" BEGIN SELECT 1; END )", true},
        {Trigger("c", E::kInsert, T::kBefore, "SELECT 1"),
         R"(CREATE TRIGGER "tr" BEFORE INSERT ON "t" BEGIN SELECT 1; END )", true},
    };
    // Several behaviors show in the results. The body gets exactly one ";" and loses trailing
    // blanks. OF column appears only for UPDATE. For INSERT or DELETE, a column that was given is
    // dropped and columnIgnored is set.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        const auto built = model::BuildCreateTrigger(c.request);
        EXPECT_EQ(built.sql, c.want);
        EXPECT_EQ(built.columnIgnored, c.ignored);
    }
    // The keyword name, the apostrophe in the table name, and the quotes inside the column name
    // each survive by being double-quoted, with inner quotes doubled.
    TriggerSpec odd = Trigger("列 \"c\"", E::kUpdate, T::kBefore, "SELECT 1");
    odd.name = "select";
    odd.table = "学 生's";
    EXPECT_EQ(
        model::BuildCreateTrigger(odd).sql,
        R"(CREATE TRIGGER "select" BEFORE UPDATE OF "列 ""c""" ON "学 生's" BEGIN SELECT 1; END )");
}

TEST(CreateTriggerSql, TrimsTheColumnAfterUpdateOf) {
    using E = TriggerSpec::Event;
    using T = TriggerSpec::Timing;
    struct Case {
        const char* typed;
        const char* column;  // as TriggerColumn gives it
        const char* want;
    } cases[] = {
        {"c ", "c", R"(CREATE TRIGGER "tr" BEFORE UPDATE OF "c" ON "t" BEGIN SELECT 1; END )"},
        {" \tc\r\n", "c",
         R"(CREATE TRIGGER "tr" BEFORE UPDATE OF "c" ON "t" BEGIN SELECT 1; END )"},
        {"  my col  ", "my col",
         R"(CREATE TRIGGER "tr" BEFORE UPDATE OF "my col" ON "t" BEGIN SELECT 1; END )"},
        {"   ", "", R"(CREATE TRIGGER "tr" BEFORE UPDATE ON "t" BEGIN SELECT 1; END )"},
    };
    // Spaces, tabs, CR and LF are trimmed from both ends. A column made only of blanks produces no
    // OF clause, and every update fires the trigger.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const TriggerSpec request = Trigger(c.typed, E::kUpdate, T::kBefore, "SELECT 1");
        EXPECT_EQ(model::TriggerColumn(request), c.column);
        EXPECT_EQ(model::BuildCreateTrigger(request).sql, c.want);
    }
    // Blanks alone are no column, so nothing is reported as ignored either.
    EXPECT_FALSE(model::BuildCreateTrigger(Trigger(" ", E::kDelete, T::kBefore)).columnIgnored);
    // A real column on DELETE is dropped from the SQL and reported as ignored.
    EXPECT_TRUE(model::BuildCreateTrigger(Trigger(" c ", E::kDelete, T::kBefore)).columnIgnored);
}

TEST(CreateTriggerSql, RefusesAnUpdateColumnTheTableDoesNotHave) {
    using E = TriggerSpec::Event;
    // These stand for the column names read from the table. The check returns nullopt to allow the
    // column, or the message to show.
    const std::vector<std::string> columns = {"c", "Name", "学号"};
    struct Case {
        const char* typed;
        E event;
        std::optional<std::string> refusal;
    } cases[] = {
        {"c", E::kUpdate, std::nullopt},
        {" c ", E::kUpdate, std::nullopt},   // trimmed before the check
        {"NAME", E::kUpdate, std::nullopt},  // SQLite folds ASCII case
        {"学号", E::kUpdate, std::nullopt},
        {"", E::kUpdate, std::nullopt},  // no column: every update fires it
        {"cc", E::kUpdate, "表中没有字段 cc"},
        {"c2 ", E::kUpdate, "表中没有字段 c2"},
        {"\"c\"", E::kUpdate, "表中没有字段 \"c\""},  // a quoted name is another name
        {"nope", E::kInsert, std::nullopt},           // ignored for INSERT and DELETE
        {"nope", E::kDelete, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(model::RefuseTriggerColumn(
                      Trigger(c.typed, c.event, TriggerSpec::Timing::kBefore), columns),
                  c.refusal);
    }
    // With no known columns, any named UPDATE column is refused, whatever the timing.
    EXPECT_EQ(model::RefuseTriggerColumn(Trigger("c", E::kUpdate, TriggerSpec::Timing::kAfter), {}),
              "表中没有字段 c");
}

class TriggerFires : public DialogSql {
protected:
    void SetUp() override {
        DialogSql::SetUp();
        // Each trigger test starts with a two-column t and an empty log.
        ASSERT_EQ(Exec("create table t(c, d); create table log(what)"), 0);
    }
    // group_concat over no rows is NULL, which Query reads as "NULL". Tests expecting that nothing
    // fired compare with that text.
    std::string Log() { return One("select group_concat(what, ',') from log"); }
};

TEST_F(TriggerFires, DefaultBeforeInsertFiresOnInsert) {
    TriggerSpec s;  // the dialog's defaults: 添加, 之前
    s.name = "tr";
    s.table = "t";
    s.body = "INSERT INTO log VALUES ('ins:' || NEW.c)";
    // Only name, table and body are set; event and timing keep the spec's defaults. The update
    // that follows must not add to the log.
    ASSERT_EQ(Exec(model::BuildCreateTrigger(s).sql), 0) << lastError_;
    ASSERT_EQ(Exec("insert into t values (7, 0); update t set c = 8"), 0);
    EXPECT_EQ(Log(), "ins:7");
    // SQLite's like ignores ASCII case. sqlite_master keeps the statement as the builder wrote it.
    EXPECT_EQ(One("select sql like '%BEFORE INSERT%' from sqlite_master where name = 'tr'"), "1");
}

TEST_F(TriggerFires, UpdateOfAColumnFiresOnlyForThatColumn) {
    ASSERT_EQ(Exec("insert into t values (1, 1)"), 0);
    ASSERT_EQ(Exec(model::BuildCreateTrigger(Trigger("c", TriggerSpec::Event::kUpdate,
                                                     TriggerSpec::Timing::kBefore,
                                                     "INSERT INTO log VALUES ('upd')"))
                       .sql),
              0)
        << lastError_;
    // Setting only d leaves the log empty. Setting c then fires the trigger once.
    ASSERT_EQ(Exec("update t set d = 2"), 0);
    EXPECT_EQ(Log(), "NULL");
    ASSERT_EQ(Exec("update t set c = 2"), 0);
    EXPECT_EQ(Log(), "upd");
}

TEST_F(TriggerFires, ATypedColumnWithBlanksStillFires) {
    // SQLite takes UPDATE OF "c " without a word and never fires it; trimmed, it fires.
    ASSERT_EQ(Exec("insert into t values (1, 1)"), 0);
    ASSERT_EQ(Exec(model::BuildCreateTrigger(Trigger("c ", TriggerSpec::Event::kUpdate,
                                                     TriggerSpec::Timing::kAfter,
                                                     "INSERT INTO log VALUES ('upd')"))
                       .sql),
              0)
        << lastError_;
    // The typed "c " was trimmed, so OF "c" matches and the trigger fires.
    ASSERT_EQ(Exec("update t set c = 2"), 0);
    EXPECT_EQ(Log(), "upd");
}

TEST_F(TriggerFires, AfterDeleteSeesTheDeletedRowGone) {
    ASSERT_EQ(Exec("insert into t values (1, 1), (2, 2)"), 0);
    ASSERT_EQ(Exec(model::BuildCreateTrigger(Trigger("", TriggerSpec::Event::kDelete,
                                                     TriggerSpec::Timing::kAfter,
                                                     "INSERT INTO log SELECT count(*) FROM t;"))
                       .sql),
              0)
        << lastError_;
    // Two rows exist; deleting one leaves a count of 1 in the AFTER body.
    ASSERT_EQ(Exec("delete from t where c = 1"), 0);
    EXPECT_EQ(Log(), "1");  // counted after the row left
}

TEST_F(TriggerFires, SqliteRefusesDuplicatesMissingTablesAndBadBodies) {
    const auto ok = Trigger("", TriggerSpec::Event::kInsert, TriggerSpec::Timing::kBefore);
    ASSERT_EQ(Exec(model::BuildCreateTrigger(ok).sql), 0) << lastError_;
    // Building the same spec twice gives the same name, and SQLite refuses the second one.
    EXPECT_NE(Exec(model::BuildCreateTrigger(ok).sql), 0);
    EXPECT_NE(lastError_.find("already exists"), std::string::npos) << lastError_;

    auto missing = ok;
    missing.name = "tr2";
    missing.table = "nope";
    EXPECT_NE(Exec(model::BuildCreateTrigger(missing).sql), 0);
    EXPECT_NE(lastError_.find("no such table"), std::string::npos) << lastError_;

    auto bad = ok;
    bad.name = "tr3";
    // "INSERT INTO" gets its ";" but remains invalid. The trigger count of 1 shows that failed
    // creates leave nothing behind.
    bad.body = "INSERT INTO";
    EXPECT_NE(Exec(model::BuildCreateTrigger(bad).sql), 0);
    EXPECT_EQ(One("select count(*) from sqlite_master where type = 'trigger'"), "1");
}

}  // namespace

namespace {

TEST(DialogTextFilters, LengthKeepsDigitsAndMinusAndBodyJoinsLines) {
    struct Case {
        const char* in;
        const char* length;
        const char* joined;
    } cases[] = {
        {"12", "12", "12"},
        {"a-1b2", "-12", "a-1b2"},
        {"七 -3,4", "-34", "七 -3,4"},
        {"SELECT 1;\r\nSELECT 2;", "12", "SELECT 1; SELECT 2;"},
        {"a\rb\nc\r\n\r\nd", "", "a b c  d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // Only ASCII digits and '-' are kept, wherever they appear. "a-1b2" gives "-12", and the
        // Chinese numeral in "七 -3,4" is dropped.
        EXPECT_EQ(model::KeepLengthChars(c.in), c.length);
        // Each CR, LF and CR-LF pair becomes one space. The two breaks in "c\r\n\r\nd" leave two
        // spaces between c and d.
        EXPECT_EQ(model::JoinLines(c.in), c.joined);
    }
}

}  // namespace
