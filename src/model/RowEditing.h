#pragma once
// Editing the rows of a result: which results can be edited (every column read straight from
// one table whose rows can be found again), and the UPDATE, INSERT and DELETE that change one
// row, with every value bound as a parameter. An UPDATE or DELETE matches the row's key and the
// values it had when it was read, so a row changed or removed since then touches nothing and is
// reported instead of overwritten.
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/Error.h"

namespace data {
class SqliteLibrary;
class Statement;
}  // namespace data

namespace model {

using Blob = std::vector<std::uint8_t>;
// One value as SQLite stores it: NULL, INTEGER, REAL, TEXT or BLOB.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string, Blob>;

// SQLite's column affinity.
enum class Affinity { kText, kNumeric, kInteger, kReal, kBlob };

// SQLite's rules on a declared type ("INT" anywhere: INTEGER, then "CHAR"/"CLOB"/"TEXT": TEXT,
// "BLOB" or none: BLOB, "REAL"/"FLOA"/"DOUB": REAL, else NUMERIC). In a STRICT table ANY
// keeps values as given.
Affinity AffinityOf(std::string_view declaredType, bool strictTable = false);

// What the editor holds for one field. NULL is its own kind, apart from an empty text.
struct FieldInput {
    enum class Kind { kNull, kText, kBlob };
    Kind kind = Kind::kText;
    std::string text;  // kText, as typed
    Blob bytes;        // kBlob
};

// The value a field is written as: with INTEGER, REAL or NUMERIC affinity a text that reads as a
// number by SQLite's rules (blanks around it allowed, no hex) is that number ('007' is 7, '3.0'
// is 3 except under REAL, which gives 3.0); any other text stays text.
SqlValue ValueFor(const FieldInput& input, Affinity affinity);

// One shown column of an editable result.
struct EditColumn {
    std::string heading;       // the result's column name
    std::string column;        // the table's column it reads ("rowid" for the row's own rowid)
    std::string declaredType;  // as the table declares it, "" when none
    Affinity affinity = Affinity::kBlob;
    bool notNull = false;
    bool primaryKey = false;
    bool generated = false;  // a generated column: read, never written
    bool rowid = false;      // the rowid itself, no column of the table: read, never written
    std::optional<std::string> defaultSql;  // the DEFAULT clause's expression as written
    bool Writable() const { return !generated && !rowid; }
};

// How the rows of a result are found again: by rowid, or by the primary key of a WITHOUT ROWID
// table. Each part is read as an extra column after the shown ones.
struct KeyPart {
    std::string sql;     // as written in statements: rowid, _rowid_, oid or a quoted column
    std::string column;  // the table's column it is (an INTEGER PRIMARY KEY too), "" for rowid
};

struct EditableQuery {
    std::string database;  // "main", "temp" or an attached database's name
    std::string table;
    bool withoutRowid = false;
    std::vector<EditColumn> columns;  // in the result's order
    std::vector<KeyPart> key;
    // The query with the key parts appended after the shown columns under names of their own.
    std::string readSql;
};

// One row as read: the shown values, then the key's.
struct RowValues {
    std::vector<SqlValue> values;
    std::vector<SqlValue> key;
};

// Whether the rows of query (one statement) can be edited, and how. Nothing of it runs. A
// result that cannot be edited gives the one-line reason to show.
std::expected<EditableQuery, std::string> TraceQuery(data::SqliteLibrary& db,
                                                     std::string_view query);

// The value of a column of the statement's current row, in its storage class.
SqlValue ColumnValue(const data::SqliteLibrary& db, const data::Statement& stmt, int col);
// The current row of a statement prepared from readSql.
RowValues ReadRow(const data::SqliteLibrary& db, const data::Statement& stmt,
                  const EditableQuery& query);

// A statement with its parameters, in order, one for each ?.
struct RowStatement {
    std::string sql;
    std::vector<SqlValue> params;
};

// Writes the changed fields of a row: newValues has one entry per shown column, nullopt where
// the field was left alone; one equal to the old value counts as left alone. Matches the key
// and, with IS so that NULL matches too, the old value of each changed column. nullopt when
// nothing changed.
std::optional<RowStatement> BuildUpdate(const EditableQuery& query, const RowValues& old,
                                        const std::vector<std::optional<SqlValue>>& newValues);
// Inserts a row with the given fields; a field left alone (nullopt) is left out, so SQLite
// fills in its default. Returns the new row's key (RETURNING).
RowStatement BuildInsert(const EditableQuery& query,
                         const std::vector<std::optional<SqlValue>>& values);
// Deletes the row if it still has the key and every shown value it was read with.
RowStatement BuildDelete(const EditableQuery& query, const RowValues& old);
// Reads the row with this key again, in readSql's layout.
RowStatement BuildReload(const EditableQuery& query, const std::vector<SqlValue>& key);

// The key the row has after an update that wrote these values (a changed key column).
std::vector<SqlValue> KeyAfterUpdate(const EditableQuery& query, const RowValues& old,
                                     const std::vector<std::optional<SqlValue>>& newValues);

struct WriteOutcome {
    int code = 0;  // SQLite's
    std::string message;
    std::int64_t changes = 0;
    std::vector<std::vector<SqlValue>> rows;  // what the statement returned
    bool Ok() const { return code == 0; }
    // An update or delete that matched no row: the row changed or vanished since it was read.
    bool TouchedNothing() const { return code == 0 && changes == 0; }
};

// Prepares, binds and steps statement to its end. beforeFirstStep, when given, runs after the
// statement is prepared and bound (the transaction mode begins a transaction there); a non-zero
// code from it stops the write with the connection's message.
using BeforeStep = std::function<int(const data::Statement&)>;
WriteOutcome RunRowStatement(data::SqliteLibrary& db, const RowStatement& statement,
                             const BeforeStep& beforeFirstStep = {});

// The row with this key as it is now; nullopt when it no longer exists.
base::Result<std::optional<RowValues>> ReloadRow(data::SqliteLibrary& db,
                                                 const EditableQuery& query,
                                                 const std::vector<SqlValue>& key);

}  // namespace model
