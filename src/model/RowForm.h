#pragma once
// What the row editor shows for each column and what it writes back: one field per column in
// the result's order, with its declared type, NULL apart from an empty text, a blob by its size,
// and for a new row each column's default as a hint. Only the fields the user touched are
// written; the others stay as they are (or, in a new row, are left to SQLite's default).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/RowEditing.h"

namespace model {

struct FormField {
    std::string label;  // the column's heading
    std::string type;   // its declared type, "" when none
    std::string text;   // a text or a number as SQLite writes it; "" for NULL and a blob
    bool null = false;
    bool blob = false;  // shown by its size, replaced from a file
    Blob bytes;
    bool multiLine = false;  // a long text or one with line breaks
    bool readOnly = false;   // a generated column or the rowid: read, never written
    std::string hint;        // a new row's: the default, or that SQLite numbers the row
};

// The fields of a row as read (row), or of a new row (nullptr).
std::vector<FormField> FormFor(const EditableQuery& query, const RowValues* row);

// What the user made of one field.
struct FieldEdit {
    bool touched = false;  // typed in, NULL switched, or a file loaded
    FieldInput input;
};
// One value per column, nullopt where the field was left alone; typed text is bound by the
// column's affinity (ValueFor).
std::vector<std::optional<SqlValue>> ValuesFrom(const EditableQuery& query,
                                                const std::vector<FieldEdit>& edits);

// The size a blob field shows: "BLOB 1024 字节".
std::string BlobSizeText(std::size_t bytes);

// A text as an edit box of several lines takes it (each line break as CR LF), and back (each
// CR LF as one line feed).
std::string ToEditBoxText(std::string_view text);
std::string FromEditBoxText(std::string_view text);

}  // namespace model
