/*
 * Guesses column types for a CSV import and writes the create and insert statements. Each value is
 * passed through Classify, and a column's Seen flags are only ever set, never cleared, so Types
 * can read them once every record has been added. The two statement builders quote every name and
 * walk columns and types by the same index.
 */
#include "model/CsvImport.h"

#include <charconv>
#include <cstdint>

#include "data/SqlText.h"

namespace model {
namespace {

enum class Number { kNone, kInteger, kReal };

// What SQLite would keep as a number without changing the value written.
Number Classify(std::string_view text) {
    // Only a minus sign is accepted in front, so "+5" is not a number.
    std::size_t at = text.starts_with('-') ? 1 : 0;
    const std::size_t wholeFrom = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    const std::size_t whole = at - wholeFrom;
    // "007" and "00.5" keep their zeros only as text, while "0" and "0.5" still count as numbers.
    if (whole > 1 && text[wholeFrom] == '0') return Number::kNone;  // leading zeros
    if (at == text.size()) {
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars fails beyond the 64-bit range, so "12345678901234567890" stays text. "-" has
        // no digits, and "-0" would read back as 0.
        if (whole == 0 || error != std::errc() || text == "-0") return Number::kNone;
        return Number::kInteger;
    }
    std::size_t fraction = 0;
    if (text[at] == '.') {
        const std::size_t from = ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        fraction = at - from;
    }
    // ".5" and "5." are reals, but "." and "-." are not.
    if (whole + fraction == 0) return Number::kNone;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        const std::size_t from = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        // An exponent needs digits: "1e5" is real, while "1e" and "1e+" are not.
        if (at == from) return Number::kNone;
    }
    return at == text.size() ? Number::kReal : Number::kNone;
}

}  // namespace

void ColumnTypeGuess::Add(const CsvRecord& record) {
    const std::size_t n = std::min(record.fields.size(), columns_.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& value = record.fields[i].text;
        Seen& seen = columns_[i];
        // Empty values leave the column untouched, and a column already known to be text skips the
        // check.
        if (value.empty() || seen.text) continue;
        seen.value = true;
        switch (Classify(value)) {
            case Number::kNone:
                seen.text = true;
                break;
            case Number::kReal:
                seen.real = true;
                break;
            case Number::kInteger:
                break;
        }
    }
}

std::vector<ColumnType> ColumnTypeGuess::Types() const {
    std::vector<ColumnType> types;
    for (const Seen& seen : columns_) {
        // Text wins over real and real over integer; a column with no value at all is text.
        types.push_back(!seen.value || seen.text ? ColumnType::kText
                        : seen.real              ? ColumnType::kReal
                                                 : ColumnType::kInteger);
    }
    return types;
}

std::string CreateTableSql(std::string_view table, std::span<const std::string> columns,
                           std::span<const ColumnType> types) {
    std::string sql = "CREATE TABLE " + data::QuoteIdentifier(table) + "(";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i) sql += ',';
        sql += data::QuoteIdentifier(columns[i]);
        // types must hold an entry for each column.
        switch (types[i]) {
            case ColumnType::kInteger:
                sql += " INTEGER";
                break;
            case ColumnType::kReal:
                sql += " REAL";
                break;
            case ColumnType::kText:
                sql += " TEXT";
                break;
        }
    }
    return sql + ")";
}

std::string InsertSql(std::string_view table, std::span<const std::string> columns) {
    std::string sql = "INSERT INTO " + data::QuoteIdentifier(table) + "(";
    std::string values;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i) {
            sql += ',';
            values += ',';
        }
        sql += data::QuoteIdentifier(columns[i]);
        values += '?';
    }
    return sql + ") VALUES(" + values + ")";
}

}  // namespace model
