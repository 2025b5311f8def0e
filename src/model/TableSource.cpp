// The session's reads for exports and copies: rows straight from a statement, and an object's
// CREATE statement.
#include "model/TableSource.h"

#include <vector>

#include "data/SqlText.h"
#include "data/SqliteLibrary.h"
#include "model/NumberText.h"
#include "model/ResultStore.h"

namespace model {
namespace {

// SQLite's progress handler: the visitor's tick, which may stop the statement.
int TickVisitor(void* visitor) {
    // Tick returning false makes this handler return nonzero. SQLite takes that as a request to
    // interrupt the running statement, and the current step then ends with SQLITE_INTERRUPT.
    return static_cast<RowVisitor*>(visitor)->Tick() ? 0 : 1;
}

// This is the number of SQLite virtual machine instructions between calls of the progress handler.
// Tick thus keeps running during a long step that yields no row.
constexpr int kInstructionsPerTick = 10000;

// Maps a kind to the value of sqlite_master's type column. The empty string is reached only by a
// value outside the enum.
const char* TypeName(ObjectKind kind) {
    switch (kind) {
        case ObjectKind::kTable:
            return "table";
        case ObjectKind::kView:
            return "view";
        case ObjectKind::kIndex:
            return "index";
        case ObjectKind::kTrigger:
            return "trigger";
    }
    return "";
}

}  // namespace

// The same cells and scratch buffers are reused for every row, and number text is written into its
// column's scratch. A visitor must therefore not keep the views past its Row call.
base::Result<void> Session::ReadRows(const std::string& sql, RowVisitor& visitor) {
    data::Statement stmt;
    int rc = db_.Prepare(sql, stmt);
    if (rc != SQLITE_OK) return std::unexpected(base::Error{rc, db_.ErrorMessage()});
    const std::vector<std::string> columns = ColumnNamesOf(db_, stmt);
    // A visitor that refuses the columns ends the read with success and no rows.
    if (!visitor.Begin(columns)) return {};
    const int count = static_cast<int>(columns.size());
    // Each column gets its own scratch, so the number texts of a whole row exist at the same time.
    std::vector<NumberScratch> scratch(columns.size());
    std::vector<CellRef> cells(columns.size());
    bool stopped = false;
    db_.SetProgressHandler(kInstructionsPerTick, &TickVisitor, &visitor);
    while ((rc = db_.Step(stmt)) == SQLITE_ROW) {
        for (int col = 0; col < count; ++col) {
            const data::SqliteLibrary::Value v = db_.ColumnValue(stmt, col);
            CellRef& cell = cells[static_cast<std::size_t>(col)];
            switch (v.type) {
                case SQLITE_INTEGER:
                    cell = {CellRef::Type::kInteger, IntegerText(v.integer, scratch[col])};
                    break;
                case SQLITE_FLOAT:
                    cell = {CellRef::Type::kReal, RealText(v.real, scratch[col])};
                    break;
                case SQLITE_BLOB:
                    cell = {CellRef::Type::kBlob, v.bytes};
                    break;
                case SQLITE_NULL:
                    cell = {};
                    break;
                default:
                    cell = {CellRef::Type::kText, v.bytes};
            }
        }
        if (!visitor.Row(cells)) {
            stopped = true;
            break;
        }
    }
    // The handler is cleared on every path before returning, so later statements on this
    // connection are not ticked with this visitor.
    db_.SetProgressHandler(0, nullptr, nullptr);
    // A stop through the progress handler ends the step with SQLITE_INTERRUPT: the visitor's.
    if (stopped || rc == SQLITE_DONE || (rc == SQLITE_INTERRUPT && !visitor.Tick())) return {};
    // Any other step result, such as a constraint or I/O failure, is returned with the
    // connection's message.
    return std::unexpected(base::Error{rc, db_.ErrorMessage()});
}

// A name with no matching object is not an error: the first step gives SQLITE_DONE and the result
// is empty. A NULL sql column, as automatic indexes have, also gives empty text.
base::Result<std::string> Session::CreateSqlOf(const SchemaObject& object) {
    data::Statement stmt;
    const std::string sql = std::string("select sql from sqlite_master where type = ") +
                            data::QuoteLiteral(TypeName(object.kind)) +
                            " and name = " + data::QuoteLiteral(object.name);
    int rc = db_.Prepare(sql, stmt);
    std::string created;
    if (rc == SQLITE_OK && (rc = db_.Step(stmt)) == SQLITE_ROW) {
        created = db_.ColumnText(stmt, 0).value_or("");
        // A found row counts as success, since the statement is not stepped to its end.
        rc = SQLITE_DONE;
    }
    if (rc != SQLITE_DONE) return std::unexpected(base::Error{rc, db_.ErrorMessage()});
    return created;
}

}  // namespace model
