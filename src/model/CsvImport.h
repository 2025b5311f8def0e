#pragma once
// What importing CSV into a table needs beside the reader: column types guessed from the
// values, and the statements that create the table and insert a row.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/CsvReader.h"

namespace model {

enum class ColumnType { kInteger, kReal, kText };

// A field the import stores as NULL: an unquoted empty one.
inline bool IsMissing(const CsvField& field) {
    return !field.quoted && field.text.empty();
}

// A line with nothing on it, which a table of more than one column skips.
inline bool IsBlankLine(const CsvRecord& record) {
    return record.fields.size() == 1 && IsMissing(record.fields[0]);
}

// Guesses each column's type from every record added: INTEGER when each non-empty value is an
// integer, REAL when each is a number, else TEXT (also for a column with no value at all).
// Only values that SQLite keeps unchanged under that type count as numbers: "007" and
// "12345678901234567890" stay TEXT, or the leading zeros and the digits would be lost.
class ColumnTypeGuess {
public:
    explicit ColumnTypeGuess(std::size_t columns) : columns_(columns) {}
    void Add(const CsvRecord& record);  // fields past the column count are ignored
    std::vector<ColumnType> Types() const;

private:
    struct Seen {
        bool value = false;  // a non-empty value was seen
        bool real = false;   // one was a non-integer number
        bool text = false;   // one was no number
    };
    std::vector<Seen> columns_;
};

// CREATE TABLE "t"("a" INTEGER,"b" TEXT)
std::string CreateTableSql(std::string_view table, std::span<const std::string> columns,
                           std::span<const ColumnType> types);
// INSERT INTO "t"("a","b") VALUES(?,?)
std::string InsertSql(std::string_view table, std::span<const std::string> columns);

}  // namespace model
