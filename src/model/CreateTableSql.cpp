/*
 * Validates and keeps the create-table dialog's field rows and turns them into a CREATE TABLE
 * statement. FieldList::Save screens the name, type and length before a row enters rows_, which is
 * why BuildCreateTable can write the type and length unquoted. Find matches names in any ASCII
 * case and decides whether Save overwrites a row or appends one. MessageOf maps each outcome to
 * the text of the error label.
 */
#include "model/CreateTableSql.h"

#include <cassert>

#include "data/SqlText.h"
#include "model/DialogText.h"

namespace model {
namespace {

// A type name is a run of identifiers in SQLite's grammar; it is written unquoted, so anything
// else (parentheses, quotes, semicolons) could end the column definition early.
bool IsSafeTypeName(std::string_view type) {
    // An empty type passes, and blanks are allowed so that multi-word types such as UNSIGNED BIG
    // INT are accepted.
    for (char c : type) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == ' ';
        if (!ok) return false;
    }
    return true;
}

bool IsSignedInteger(std::string_view text) {
    // One optional leading minus, then at least one digit: "-5" passes, while "-", "+5" and "5.0"
    // do not.
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

bool TypeTakesLength(std::string_view type) {
    const std::string_view t = base::TrimBlanks(type);
    return base::SameName(t, "VARCHAR") || base::SameName(t, "DECIMAL");
}

bool TypeAllowsAutoIncrement(std::string_view type) {
    return base::SameName(base::TrimBlanks(type), "INTEGER");
}

const char* FlagMark(bool set) {
    return set ? text::kMarkSet : text::kMarkCleared;
}

std::array<std::string, 7> FieldCells(const FieldSpec& field) {
    return {field.name,
            field.type,
            field.length,
            field.defaultValue,
            FlagMark(field.primaryKey),
            FlagMark(field.notNull),
            FlagMark(field.autoIncrement)};
}

std::string BuildCreateTable(const std::string& table, const std::vector<FieldSpec>& fields) {
    std::string sql = "CREATE TABLE " + data::QuoteIdentifier(table) + " (";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldSpec& f = fields[i];
        if (i > 0) sql += ", ";
        sql += data::QuoteIdentifier(f.name);
        // A length is written only after a type, so a length with an empty type is dropped.
        if (!f.type.empty()) {
            sql += " " + f.type;
            if (!f.length.empty()) sql += "(" + f.length + ")";
        }
        if (f.primaryKey) {
            sql += " PRIMARY KEY";
            // AUTOINCREMENT without PRIMARY KEY is left out of the statement.
            if (f.autoIncrement) sql += " AUTOINCREMENT";
        }
        if (f.notNull) sql += " NOT NULL";
        if (!f.defaultValue.empty()) {
            // QuoteLiteral gives the same quotes as the " DEFAULT '" and "' " pieces, with inner
            // single quotes doubled.
            sql += " DEFAULT " + data::QuoteLiteral(f.defaultValue) + " ";
        }
    }
    sql += ") ";
    return sql;
}

std::optional<std::size_t> FieldList::Find(std::string_view name) const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (base::SameName(rows_[i].name, name)) return i;
    }
    return std::nullopt;
}

FieldList::SaveResult FieldList::Save(const FieldSpec& editor,
                                      std::optional<std::size_t> selected) {
    if (base::IsBlank(editor.name)) return {SaveOutcome::kEmptyName};
    if (!IsSafeTypeName(editor.type)) return {SaveOutcome::kBadType};
    if (!editor.length.empty() && !IsSignedInteger(editor.length)) {
        return {SaveOutcome::kBadLength};
    }
    // A selection past the end counts as none, so the row is appended unless its name matches an
    // existing row.
    if (selected && *selected >= rows_.size()) selected.reset();

    // A name match wins over the selection: with rows a and b, b selected and the editor named
    // "A", row 0 is overwritten and b stays.
    std::optional<std::size_t> target = Find(editor.name);
    if (!target) target = selected;
    if (target) {
        rows_[*target] = editor;
        return {SaveOutcome::kModified, *target};
    }
    rows_.push_back(editor);
    return {SaveOutcome::kAdded, rows_.size() - 1};
}

FieldList::DeleteResult FieldList::Delete(std::optional<std::size_t> selected,
                                          const std::string& nameInBox) {
    std::optional<std::size_t> target;
    // An out-of-range selection falls back to the name in the box; an empty name then finds
    // nothing.
    if (selected && *selected < rows_.size()) {
        target = selected;
    } else if (!nameInBox.empty()) {
        target = Find(nameInBox);
    }
    if (!target) return {DeleteOutcome::kNothingToDelete};
    // Rows after the removed one move up by one, so any index the caller holds past it shifts.
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(*target));
    return {DeleteOutcome::kDeleted, *target};
}

const char* FieldList::MessageOf(SaveOutcome outcome) {
    switch (outcome) {
        case SaveOutcome::kAdded:
            return text::kFieldAdded;
        case SaveOutcome::kModified:
            return text::kFieldModified;
        case SaveOutcome::kEmptyName:
            return text::kFieldNameEmpty;
        case SaveOutcome::kBadType:
            return text::kBadTypeName;
        case SaveOutcome::kBadLength:
            return text::kBadLength;
    }
    // Reached only for a value outside the enumerators; release builds return an empty message.
    assert(false && "unknown save outcome");
    return "";
}

const char* FieldList::MessageOf(DeleteOutcome outcome) {
    switch (outcome) {
        case DeleteOutcome::kDeleted:
            return text::kFieldDeleted;
        case DeleteOutcome::kNothingToDelete:
            return text::kNoFieldToDelete;
    }
    assert(false && "unknown delete outcome");
    return "";
}

}  // namespace model
