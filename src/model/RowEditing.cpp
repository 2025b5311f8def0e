#include "model/RowEditing.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/Text.h"
#include "data/SqlText.h"
#include "data/SqliteLibrary.h"
#include "model/QueryShape.h"
#include "model/RowEditText.h"

namespace model {
namespace {

using data::QuoteIdentifier;

// Expects upper already upper-cased. This is a plain substring search, so "POINT" contains "INT".
bool Contains(std::string_view upper, std::string_view part) {
    return upper.find(part) != std::string_view::npos;
}

// A text that SQLite's affinity would take as a number: the number, integer where it can be.
std::optional<SqlValue> NumberIn(std::string_view text) {
    // Scans a sign, digits, an optional fraction and an optional exponent. Any character left
    // over, such as the x of a hex number, rejects the text.
    text = base::TrimBlanks(text);
    std::size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t digitsStart = i;
    // Advances the shared index i over ASCII digits and returns how many it passed. It is reused
    // for the integer part, the fraction and the exponent.
    auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i - from;
    };
    std::size_t count = digits();
    bool integral = true;
    if (i < text.size() && text[i] == '.') {
        ++i;
        count += digits();
        integral = false;
    }
    // Integer and fraction digits count together, so "12." and ".5" pass, but "." or "-" alone
    // fails before any exponent is looked at.
    if (count == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        // An exponent needs digits: "1e" and "1e+" are not numbers.
        if (digits() == 0) return std::nullopt;
        integral = false;
    }
    if (i != text.size()) return std::nullopt;
    // from_chars takes a minus sign but no plus.
    std::string number(negative ? "-" : "");
    // Rebuilt from after the sign: "+12" becomes "12" and "-3.5" stays "-3.5".
    number += text.substr(digitsStart);
    // Only text without a '.' or exponent tries int64 first; "9223372036854775808" does not fit
    // and falls through to a double.
    if (integral) {
        std::int64_t value = 0;
        const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
        if (ec == std::errc() && end == number.data() + number.size()) return value;
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc() && ec != std::errc::result_out_of_range) return std::nullopt;
    return value;
}


struct TableColumn {
    std::string name;
    std::string type;
    std::optional<std::string> defaultSql;
    int pk = 0;  // position in the primary key, from 1; 0 when not in it
    bool generated = false;
};

struct TableFacts {
    std::string type;  // "table", "view", "virtual", "shadow"
    bool withoutRowid = false;
    bool strict = false;
    std::vector<TableColumn> columns;
};

// Reads the table's kind and flags, then its columns, with the table and schema names bound as
// parameters. Any prepare or step failure returns the connection's error code and message.
base::Result<TableFacts> ReadTableFacts(data::SqliteLibrary& db, const std::string& database,
                                        const std::string& table) {
    auto fail = [&db] { return std::unexpected(base::Error{db.ErrorCode(), db.ErrorMessage()}); };
    TableFacts facts;
    data::Statement list;
    if (db.Prepare("select type, wr, strict from pragma_table_list(?1) where schema = ?2", list) !=
        SQLITE_OK)
        return fail();
    db.BindText(list, 1, table);
    db.BindText(list, 2, database);
    int rc = db.Step(list);
    // No row is not an error: the facts come back with an empty type, which the callers treat as
    // neither a view nor a table.
    if (rc == SQLITE_ROW) {
        facts.type = db.ColumnText(list, 0).value_or("");
        facts.withoutRowid = db.ColumnInt(list, 1) != 0;
        facts.strict = db.ColumnInt(list, 2) != 0;
    } else if (rc != SQLITE_DONE) {
        return fail();
    }
    data::Statement info;
    if (db.Prepare("select name, type, dflt_value, pk, hidden "
                   "from pragma_table_xinfo(?1, ?2) order by cid",
                   info) != SQLITE_OK)
        return fail();
    db.BindText(info, 1, table);
    db.BindText(info, 2, database);
    while ((rc = db.Step(info)) == SQLITE_ROW) {
        const int hidden = db.ColumnInt(info, 4);  // 2 and 3: generated columns
        facts.columns.push_back({db.ColumnText(info, 0).value_or(""),
                                 db.ColumnText(info, 1).value_or(""), db.ColumnText(info, 2),
                                 db.ColumnInt(info, 3), hidden == 2 || hidden == 3});
    }
    if (rc != SQLITE_DONE) return fail();
    return facts;
}

// Returns the first column whose name base::SameName accepts, or nullptr. The pointer is valid
// only while facts lives unchanged.
const TableColumn* FindColumn(const TableFacts& facts, std::string_view name) {
    for (const TableColumn& column : facts.columns)
        if (base::SameName(column.name, name)) return &column;
    return nullptr;
}

// A name for an extra column that the text of the query does not use anywhere.
std::string FreeAlias(std::string_view sql, int index) {
    // Tries the stem, then stem_1, stem_2 and so on until the query text contains it nowhere. The
    // search is a plain substring check, so a name that appears even inside a string or comment is
    // also avoided.
    const std::string stem = "dorvel_key_" + std::to_string(index);
    std::string alias = stem;
    for (int n = 1; sql.find(alias) != std::string_view::npos; ++n) {
        alias = stem;
        alias += '_';
        alias += std::to_string(n);
    }
    return alias;
}

// The table as database.table, both quoted, for every statement built below.
std::string Qualified(const EditableQuery& query) {
    return QuoteIdentifier(query.database) + "." + QuoteIdentifier(query.table);
}

// What a shown column is written as in a statement.
std::string ColumnSql(const EditableQuery& query, const EditColumn& column) {
    // The rowid has no column name to quote, so it is written as the key's first part: rowid,
    // _rowid_ or oid. Needs query.key to be non-empty.
    return column.rowid ? query.key.front().sql : QuoteIdentifier(column.column);
}

// Appends one "part = ?" per key part, joined by AND, and pushes the key values in the same order
// so each ? lines up with its parameter. For a two-part key: WHERE "a" = ? AND "b" = ?. With = a
// NULL key value matches no row.
void AppendKeyMatch(const EditableQuery& query, const std::vector<SqlValue>& key,
                    RowStatement& out) {
    out.sql += " WHERE ";
    for (std::size_t k = 0; k < query.key.size(); ++k) {
        if (k) out.sql += " AND ";
        out.sql += query.key[k].sql + " = ?";
        out.params.push_back(key[k]);
    }
}

// Binds value at the 1-based index by its variant alternative and returns SQLite's result code;
// the last branch takes the Blob.
int Bind(data::SqliteLibrary& db, data::Statement& stmt, int index, const SqlValue& value) {
    return std::visit(
        [&](const auto& v) -> int {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return db.BindNull(stmt, index);
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return db.BindInt64(stmt, index, v);
            else if constexpr (std::is_same_v<T, double>)
                return db.BindDouble(stmt, index, v);
            else if constexpr (std::is_same_v<T, std::string>)
                return db.BindText(stmt, index, v);
            else
                return db.BindBlob(stmt, index, v);
        },
        value);
}

}  // namespace

// The order of the checks decides: "BIGINT" is INTEGER, "CHARINT" is INTEGER too since INT is
// tested first, "" is BLOB, "DECIMAL" falls to NUMERIC, and "ANY" outside a STRICT table is
// NUMERIC.
Affinity AffinityOf(std::string_view declaredType, bool strictTable) {
    const std::string upper = base::AsciiUpper(declaredType);
    if (strictTable && upper == "ANY") return Affinity::kBlob;
    if (Contains(upper, "INT")) return Affinity::kInteger;
    if (Contains(upper, "CHAR") || Contains(upper, "CLOB") || Contains(upper, "TEXT"))
        return Affinity::kText;
    if (Contains(upper, "BLOB") || upper.empty()) return Affinity::kBlob;
    if (Contains(upper, "REAL") || Contains(upper, "FLOA") || Contains(upper, "DOUB"))
        return Affinity::kReal;
    return Affinity::kNumeric;
}

SqlValue ValueFor(const FieldInput& input, Affinity affinity) {
    switch (input.kind) {
        case FieldInput::Kind::kNull:
            return std::monostate{};
        case FieldInput::Kind::kBlob:
            return input.bytes;
        case FieldInput::Kind::kText:
            break;
    }
    // TEXT and BLOB affinities keep typed text as text, so '007' stays '007' there.
    if (affinity == Affinity::kText || affinity == Affinity::kBlob) return input.text;
    const std::optional<SqlValue> number = NumberIn(input.text);
    // Text that is not a number stays text under any affinity, e.g. 'abc' in an INTEGER column.
    if (!number) return input.text;
    if (affinity == Affinity::kReal) {
        // Under REAL an integer becomes a double: "3" is written as 3.0.
        if (const auto* i = std::get_if<std::int64_t>(&*number)) return static_cast<double>(*i);
        return *number;
    }
    // INTEGER and NUMERIC keep a real that is a whole number within range as an integer.
    if (const auto* d = std::get_if<double>(&*number)) {
        // The bounds are -2^63 and 2^63, the int64 range; 2^63 itself does not fit and is
        // excluded. So "1e3" becomes 1000, "1.5" stays 1.5, and "1e30" stays a double.
        if (std::isfinite(*d) && std::trunc(*d) == *d && *d >= -9223372036854775808.0 &&
            *d < 9223372036854775808.0)
            return static_cast<std::int64_t>(*d);
    }
    return *number;
}

std::expected<EditableQuery, std::string> TraceQuery(data::SqliteLibrary& db,
                                                     std::string_view query) {
    // Every later check relies on each result column's origin table and column, so a connection
    // without column metadata is refused at once.
    if (!db.HasColumnMetadata()) return std::unexpected(text::kEditNoMetadata);
    data::Statement stmt;
    std::size_t tail = 0;
    // tail receives where the first statement ends. A text that prepares to no statement at all is
    // rejected next.
    if (db.Prepare(query, stmt, &tail) != SQLITE_OK)
        return std::unexpected(text::kEditCannotRead + db.ErrorMessage());
    if (!stmt) return std::unexpected(text::kEditNotAQuery);
    // The rest after the first statement must prepare to nothing. A second statement, or a rest
    // that fails to prepare, rejects the query.
    if (data::Statement next; db.Prepare(query.substr(tail), next) != SQLITE_OK || next)
        return std::unexpected(text::kEditOneStatement);
    const std::string_view sql = query.substr(0, tail);
    const int count = db.ColumnCount(stmt);
    // Only a read-only statement with result columns goes on, so writes and statements without a
    // result are refused.
    if (count == 0 || !db.StatementReadOnly(stmt)) return std::unexpected(text::kEditNotAQuery);

    // The columns first: an expression or a second table says more than the statement's shape.
    EditableQuery out;
    std::vector<data::ColumnOrigin> origins;
    // An expression column has no origin table. Any column from a different table or database than
    // the first stops the trace.
    for (int c = 0; c < count; ++c) {
        origins.push_back(db.OriginOf(stmt, c));
        const data::ColumnOrigin& origin = origins.back();
        if (origin.table.empty()) return std::unexpected(text::kEditExpression);
        if (c > 0 && (origin.table != origins[0].table || origin.database != origins[0].database))
            return std::unexpected(text::kEditManyTables);
    }
    const auto shape = CheckQueryShape(sql);
    if (!shape) return std::unexpected(shape.error());
    out.database = origins[0].database;
    out.table = origins[0].table;

    // Column metadata sees through a view to its table; the name after FROM does not.
    if (!base::SameName(shape->table, out.table)) {
        // The names differ when FROM names a view over this table or some other table; the facts
        // of the FROM name decide which message is given.
        const auto named = ReadTableFacts(db, out.database, shape->table);
        return std::unexpected(named && named->type == "view" ? text::kEditView
                                                              : text::kEditManyTables);
    }
    const auto facts = ReadTableFacts(db, out.database, out.table);
    if (!facts) return std::unexpected(text::kEditCannotRead + facts.error().message);
    if (facts->type == "view") return std::unexpected(text::kEditView);
    if (facts->type != "table") return std::unexpected(text::kEditVirtual);
    out.withoutRowid = facts->withoutRowid;

    for (int c = 0; c < count; ++c) {
        EditColumn column;
        column.heading = db.ColumnName(stmt, c);
        column.column = origins[c].column;
        // table is null when the origin names no column of the table, which is how the real rowid
        // shows up.
        const TableColumn* table = FindColumn(*facts, column.column);
        // SQLite calls the rowid itself "rowid", of type INTEGER, even when a column has that
        // name; only the declared type can tell the two apart.
        if (table && origins[c].column == "rowid" && !facts->withoutRowid) {
            const std::string declared = db.ColumnDeclType(stmt, c);
            // A column named rowid declared INTEGER has the same declared type SQLite reports for
            // the rowid, so the two cannot be told apart and the query is refused. Otherwise, a
            // differing declared type marks the real rowid.
            if (base::SameName(table->type, "INTEGER")) return std::unexpected(text::kEditWhichRowid);
            if (declared != table->type) table = nullptr;
        }
        // For an ordinary column, the declared type, NOT NULL and primary key come from
        // db.TableColumn; generated and default come from xinfo.
        if (table) {
            data::TableColumnFacts declared;
            if (db.TableColumn(out.database, out.table, table->name, declared) != SQLITE_OK)
                return std::unexpected(text::kEditCannotRead + db.ErrorMessage());
            // Takes the table's own spelling of the name.
            column.column = table->name;
            column.declaredType = declared.declaredType;
            column.notNull = declared.notNull;
            column.primaryKey = declared.primaryKey;
            column.generated = table->generated;
            column.defaultSql = table->defaultSql;
        } else {
            column.rowid = true;  // SQLite names the rowid "rowid" when no column has that name
            column.declaredType = "INTEGER";
            column.primaryKey = true;
            column.notNull = true;
        }
        // The rowid gets INTEGER affinity from the "INTEGER" set above.
        column.affinity = AffinityOf(column.declaredType, facts->strict);
        // Two result columns reading the same table column, or the rowid twice, are refused, so
        // each table column has at most one field.
        for (const EditColumn& earlier : out.columns)
            if (earlier.rowid == column.rowid && base::SameName(earlier.column, column.column))
                return std::unexpected(text::kEditRepeatedColumn);
        out.columns.push_back(std::move(column));
    }

    // For WITHOUT ROWID, the key is the primary-key columns, sorted by pk (1, 2, ...) and quoted.
    if (facts->withoutRowid) {
        std::vector<const TableColumn*> pk;
        for (const TableColumn& column : facts->columns)
            if (column.pk > 0) pk.push_back(&column);
        std::sort(pk.begin(), pk.end(), [](auto* a, auto* b) { return a->pk < b->pk; });
        for (const TableColumn* column : pk)
            out.key.push_back({QuoteIdentifier(column->name), column->name});
    } else {
        // For a rowid table, the key is the first of the three rowid names that no column shadows.
        // If all three are column names, the query is refused.
        for (const char* name : {"rowid", "_rowid_", "oid"}) {
            if (!FindColumn(*facts, name)) {
                out.key.push_back({name, ""});
                break;
            }
        }
        if (out.key.empty()) return std::unexpected(text::kEditNoKey);
    }

    // Each key part goes in just before FROM (after any comment that ends there), under a name
    // the query does not use.
    out.readSql = std::string(sql.substr(0, shape->fromPos));
    // For one rowid key part, the text gains ", rowid AS <free name> " just before FROM; the
    // trailing space keeps it apart from the FROM keyword.
    for (std::size_t k = 0; k < out.key.size(); ++k)
        out.readSql += ", " + out.key[k].sql + " AS " + FreeAlias(sql, static_cast<int>(k)) + " ";
    out.readSql += sql.substr(shape->fromPos);

    // Read back what SQLite makes of the key columns: each must be this table's own.
    data::Statement check;
    // The extended text must compile and have exactly the shown columns plus one per key part.
    // Otherwise the key cannot be read at known positions.
    if (db.Prepare(out.readSql, check) != SQLITE_OK ||
        db.ColumnCount(check) != count + static_cast<int>(out.key.size()))
        return std::unexpected(text::kEditNoKey);
    for (std::size_t k = 0; k < out.key.size(); ++k) {
        // Each key column must resolve to this table, not to another table the query also names.
        const data::ColumnOrigin origin = db.OriginOf(check, count + static_cast<int>(k));
        if (origin.table != out.table || origin.database != out.database)
            return std::unexpected(text::kEditNoKey);
        // An INTEGER PRIMARY KEY is the rowid under its own name.
        if (out.key[k].column.empty() && FindColumn(*facts, origin.column))
            out.key[k].column = FindColumn(*facts, origin.column)->name;
    }
    return out;
}

// Reads by the value's storage class in the current row. Anything not integer, real, blob or null
// is read as text, with a missing text as "".
SqlValue ColumnValue(const data::SqliteLibrary& db, const data::Statement& stmt, int col) {
    switch (db.ColumnType(stmt, col)) {
        case SQLITE_INTEGER:
            return db.ColumnInt64(stmt, col);
        case SQLITE_FLOAT:
            return db.ColumnDouble(stmt, col);
        case SQLITE_BLOB:
            return db.ColumnBlob(stmt, col);
        case SQLITE_NULL:
            return std::monostate{};
        default:
            return db.ColumnText(stmt, col).value_or("");
    }
}

// Relies on readSql's layout: shown columns from index 0, then the key parts right after them.
RowValues ReadRow(const data::SqliteLibrary& db, const data::Statement& stmt,
                  const EditableQuery& query) {
    RowValues row;
    const int shown = static_cast<int>(query.columns.size());
    for (int c = 0; c < shown; ++c) row.values.push_back(ColumnValue(db, stmt, c));
    for (int k = 0; k < static_cast<int>(query.key.size()); ++k)
        row.key.push_back(ColumnValue(db, stmt, shown + k));
    return row;
}

std::optional<RowStatement> BuildUpdate(const EditableQuery& query, const RowValues& old,
                                        const std::vector<std::optional<SqlValue>>& newValues) {
    RowStatement out;
    std::vector<std::size_t> changed;
    // Columns beyond newValues count as unchanged. An untouched, equal or unwritable field adds
    // nothing to SET.
    for (std::size_t c = 0; c < query.columns.size() && c < newValues.size(); ++c) {
        // Equality is the variant's: int64 3 and double 3.0 differ, so writing 3.0 over 3 counts
        // as a change.
        if (!newValues[c] || *newValues[c] == old.values[c] || !query.columns[c].Writable())
            continue;
        out.sql +=
            (changed.empty() ? "" : ", ") + QuoteIdentifier(query.columns[c].column) + " = ?";
        out.params.push_back(*newValues[c]);
        changed.push_back(c);
    }
    if (changed.empty()) return std::nullopt;
    // The SET list is built first and the prefix added only once a change is known. params already
    // hold the new values in SET order, ahead of the key's.
    out.sql = "UPDATE " + Qualified(query) + " SET " + out.sql;
    AppendKeyMatch(query, old.key, out);
    // The old values follow the key values, matching the ? order: SET values, key parts, then each
    // changed column's old value. With IS, a NULL old value matches NULL, where = would match
    // nothing.
    for (std::size_t c : changed) {
        out.sql += " AND " + QuoteIdentifier(query.columns[c].column) + " IS ?";
        out.params.push_back(old.values[c]);
    }
    return out;
}

RowStatement BuildInsert(const EditableQuery& query,
                         const std::vector<std::optional<SqlValue>>& values) {
    RowStatement out;
    std::string names, marks;
    for (std::size_t c = 0; c < query.columns.size() && c < values.size(); ++c) {
        // Untouched and unwritable fields are left out, so the rowid and generated columns are
        // filled in by SQLite.
        if (!values[c] || !query.columns[c].Writable()) continue;
        names += (names.empty() ? "" : ", ") + QuoteIdentifier(query.columns[c].column);
        marks += marks.empty() ? "?" : ", ?";
        out.params.push_back(*values[c]);
    }
    // With no field given, the insert uses DEFAULT VALUES. RETURNING lists the key parts, so the
    // new row's key comes back as RunRowStatement's first row.
    out.sql = "INSERT INTO " + Qualified(query) +
              (names.empty() ? " DEFAULT VALUES" : " (" + names + ") VALUES (" + marks + ")") +
              " RETURNING ";
    for (std::size_t k = 0; k < query.key.size(); ++k)
        out.sql += (k ? ", " : "") + query.key[k].sql;
    return out;
}

RowStatement BuildDelete(const EditableQuery& query, const RowValues& old) {
    RowStatement out{"DELETE FROM " + Qualified(query), {}};
    AppendKeyMatch(query, old.key, out);
    // Unlike BuildUpdate, every shown column is matched, the rowid included through ColumnSql. Any
    // change since the read leaves the row in place with changes 0.
    for (std::size_t c = 0; c < query.columns.size(); ++c) {
        out.sql += " AND " + ColumnSql(query, query.columns[c]) + " IS ?";
        out.params.push_back(old.values[c]);
    }
    return out;
}

RowStatement BuildReload(const EditableQuery& query, const std::vector<SqlValue>& key) {
    RowStatement out{"SELECT ", {}};
    // Each shown column gets a trailing comma and the key parts follow, giving readSql's layout:
    // shown values, then key.
    for (const EditColumn& column : query.columns) out.sql += ColumnSql(query, column) + ", ";
    for (std::size_t k = 0; k < query.key.size(); ++k)
        out.sql += (k ? ", " : "") + query.key[k].sql;
    out.sql += " FROM " + Qualified(query);
    AppendKeyMatch(query, key, out);
    return out;
}

std::vector<SqlValue> KeyAfterUpdate(const EditableQuery& query, const RowValues& old,
                                     const std::vector<std::optional<SqlValue>>& newValues) {
    // Starts from the old key. A key part tied to a table column takes the new value of a writable
    // shown column of that name; a rowid part ("" column) keeps the old value. With key id changed
    // from 5 to 7, the result is {7}.
    std::vector<SqlValue> key = old.key;
    for (std::size_t k = 0; k < query.key.size(); ++k) {
        if (query.key[k].column.empty()) continue;
        for (std::size_t c = 0; c < query.columns.size() && c < newValues.size(); ++c)
            if (newValues[c] && query.columns[c].Writable() &&
                base::SameName(query.columns[c].column, query.key[k].column))
                key[k] = *newValues[c];
    }
    return key;
}

WriteOutcome RunRowStatement(data::SqliteLibrary& db, const RowStatement& statement,
                             const BeforeStep& beforeFirstStep) {
    WriteOutcome out;
    // Records the code and the connection's current message, and returns a copy of out.
    auto fail = [&](int code) {
        out.code = code;
        out.message = db.ErrorMessage();
        return out;
    };
    data::Statement stmt;
    if (const int rc = db.Prepare(statement.sql, stmt); rc != SQLITE_OK) return fail(rc);
    // Parameters bind from 1 in params order; the first failing bind stops before any step.
    for (std::size_t p = 0; p < statement.params.size(); ++p)
        if (const int rc = Bind(db, stmt, static_cast<int>(p) + 1, statement.params[p]);
            rc != SQLITE_OK)
            return fail(rc);
    if (beforeFirstStep)
        if (const int rc = beforeFirstStep(stmt); rc != SQLITE_OK) return fail(rc);
    int rc;
    // Every returned row is kept, with DataCount columns each.
    while ((rc = db.Step(stmt)) == SQLITE_ROW) {
        std::vector<SqlValue> row;
        for (int c = 0; c < db.DataCount(stmt); ++c) row.push_back(ColumnValue(db, stmt, c));
        out.rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) return fail(rc);
    // Changes are counted only for a statement that writes, so a reload reports 0 rather than the
    // count left by an earlier write.
    out.changes = db.StatementReadOnly(stmt) ? 0 : db.Changes();
    return out;
}

base::Result<std::optional<RowValues>> ReloadRow(data::SqliteLibrary& db,
                                                 const EditableQuery& query,
                                                 const std::vector<SqlValue>& key) {
    const WriteOutcome read = RunRowStatement(db, BuildReload(query, key));
    if (!read.Ok()) return std::unexpected(base::Error{read.code, read.message});
    // No row with that key is a success with nullopt, so a vanished row is told apart from a
    // failed read.
    if (read.rows.empty()) return std::optional<RowValues>();
    const std::vector<SqlValue>& row = read.rows.front();
    const auto shown = static_cast<std::ptrdiff_t>(query.columns.size());
    // Splits the first row at the shown-column count into values and key; any further matching
    // rows are ignored.
    return RowValues{{row.begin(), row.begin() + shown}, {row.begin() + shown, row.end()}};
}

}  // namespace model
