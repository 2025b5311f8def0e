#pragma once
// The create-table dialog's portable half: the field rows the user edits, the rules of the type
// box, and the CREATE TABLE statement built from the rows.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Text.h"

namespace model {

struct FieldSpec {
    std::string name, type, length, defaultValue;
    bool primaryKey = false, notNull = false, autoIncrement = false;
};

// The type names offered in the type box, in this order.
inline constexpr std::array<const char*, 11> kTypeNames = {
    "VARCHAR", "INTEGER",  "DECIMAL", "BIT",      "BYTE",  "TEXT",
    "BLOB",    "SMALLINT", "BIGINT",  "DATETIME", "DOUBLE"};
// What the type box holds when the window is created, before the type names replace them.
inline constexpr std::array<const char*, 5> kStoredTypeItems = {"Integer", "Varchar", "Text",
                                                                "Clob", "Float"};

// VARCHAR and DECIMAL take a length, in any letter case, blanks around ignored.
bool TypeTakesLength(std::string_view type);
// SQLite accepts AUTOINCREMENT only on an INTEGER PRIMARY KEY, so only INTEGER offers it.
bool TypeAllowsAutoIncrement(std::string_view type);

// "√" or "×".
const char* FlagMark(bool set);
// The seven cells of a row in the field list, in column order.
std::array<std::string, 7> FieldCells(const FieldSpec& field);

// CREATE TABLE "t" ("a" INTEGER PRIMARY KEY AUTOINCREMENT, "b" VARCHAR(20) DEFAULT 'x' ) …
// Names are quoted, the default value is a literal. The type and length are written as given:
// FieldList::Save admits only safe ones. AUTOINCREMENT is written only with PRIMARY KEY.
std::string BuildCreateTable(const std::string& table, const std::vector<FieldSpec>& fields);

// The rows of the field list and the rules of 保存 and 删除. Field names are compared without
// regard to ASCII letter case, as SQLite compares column names, so no two rows share a name.
class FieldList {
public:
    enum class SaveOutcome { kAdded, kModified, kEmptyName, kBadType, kBadLength };
    enum class DeleteOutcome { kDeleted, kNothingToDelete };

    struct SaveResult {
        SaveOutcome outcome;
        std::size_t index = 0;  // the row added or changed
    };
    struct DeleteResult {
        DeleteOutcome outcome;
        std::size_t index = 0;  // where the removed row stood
    };

    // A row with the editor's name is written over; otherwise the selected row is (a rename);
    // otherwise the row is appended. A name held by another row than the selected one therefore
    // changes that row, so the list never gets two fields of one name.
    SaveResult Save(const FieldSpec& editor, std::optional<std::size_t> selected);
    // Removes the selected row, or else the row named in the field-name box.
    DeleteResult Delete(std::optional<std::size_t> selected, const std::string& nameInBox);

    const std::vector<FieldSpec>& Rows() const { return rows_; }
    std::optional<std::size_t> Find(std::string_view name) const;

    // The message of each outcome, as the error label shows it.
    static const char* MessageOf(SaveOutcome outcome);
    static const char* MessageOf(DeleteOutcome outcome);

private:
    std::vector<FieldSpec> rows_;
};


}  // namespace model
