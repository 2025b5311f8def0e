/*
 * Turns an editable query, and optionally a row as read, into form fields, and the user's edits
 * back into values for BuildUpdate or BuildInsert. FormFor gives each column a field. With a row
 * it holds the current value as text, a NULL flag or blob bytes; without one it holds a hint from
 * the column's default, or for a column SQLite numbers itself. ValuesFrom passes touched, writable
 * fields through ValueFor with each column's affinity. The edit-box helpers convert line breaks
 * between LF and CR LF.
 */
#include "model/RowForm.h"

#include "base/Text.h"
#include "model/DialogText.h"
#include "model/NumberText.h"

namespace model {
namespace {

// A text this long, or with a line break, gets a field of several lines.
constexpr std::size_t kLongText = 60;

}  // namespace

std::vector<FormField> FormFor(const EditableQuery& query, const RowValues* row) {
    std::vector<FormField> fields;
    for (std::size_t c = 0; c < query.columns.size(); ++c) {
        const EditColumn& column = query.columns[c];
        FormField field;
        field.label = column.heading;
        field.type = column.declaredType;
        field.readOnly = !column.Writable();
        // Blob display starts as a guess from a declared type containing BLOB. With a row, the
        // stored value decides: a text clears it and a blob sets it.
        field.blob = column.affinity == Affinity::kBlob &&
                     base::AsciiUpper(column.declaredType).find("BLOB") != std::string::npos;
        if (row) {
            NumberScratch scratch;
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, std::monostate>) {
                        field.null = true;
                    } else if constexpr (std::is_same_v<T, std::int64_t>) {
                        field.text = IntegerText(v, scratch);
                    } else if constexpr (std::is_same_v<T, double>) {
                        field.text = RealText(v, scratch);
                    } else if constexpr (std::is_same_v<T, std::string>) {
                        field.text = v;
                        field.blob = false;
                    } else {
                        field.blob = true;
                        field.bytes = v;
                    }
                },
                row->values[c]);
        } else if (column.defaultSql) {
            field.hint = text::kRowDefaultHint + *column.defaultSql;
        } else {
            // A new row's INTEGER PRIMARY KEY in a rowid table, or the shown rowid, is hinted as
            // numbered by SQLite. A default, checked first, takes precedence.
            for (const KeyPart& key : query.key)
                if (!query.withoutRowid && base::SameName(key.column, column.column))
                    field.hint = text::kRowNumberedHint;
            if (column.rowid) field.hint = text::kRowNumberedHint;
        }
        // A blob never gets several lines. A text longer than 60 bytes (size() counts bytes, not
        // characters), or one containing a line feed, does.
        field.multiLine = !field.blob && (field.text.size() > kLongText ||
                                          field.text.find('\n') != std::string::npos);
        fields.push_back(std::move(field));
    }
    return fields;
}

std::vector<std::optional<SqlValue>> ValuesFrom(const EditableQuery& query,
                                                const std::vector<FieldEdit>& edits) {
    // All values start as nullopt. Only touched, writable fields within both sizes get one, so an
    // edit to a read-only field is dropped.
    std::vector<std::optional<SqlValue>> values(query.columns.size());
    for (std::size_t c = 0; c < values.size() && c < edits.size(); ++c)
        if (edits[c].touched && query.columns[c].Writable())
            values[c] = ValueFor(edits[c].input, query.columns[c].affinity);
    return values;
}

std::string BlobSizeText(std::size_t bytes) {
    return "BLOB " + std::to_string(bytes) + " 字节";
}

std::string ToEditBoxText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Adds CR only before a bare LF; an existing CR LF is kept, so "a\r\nb" does not become
        // "a\r\r\nb".
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

std::string FromEditBoxText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

}  // namespace model
