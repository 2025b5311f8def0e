#pragma once
// The rows of one query's result, kept compact enough for a million-row result: every cell's
// bytes go into one contiguous buffer and each cell costs one 64-bit word (end offset and kind),
// so no cell owns a std::string. The data list (a virtual list view) asks it for cell texts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace data {
class SqliteLibrary;
class Statement;
}  // namespace data

namespace app {

// A value's storage class as SQLite reported it when the row was read.
enum class CellKind : std::uint8_t { kNull, kInteger, kFloat, kText, kBlob };

class ResultStore {
public:
    // Forgets every row and takes the result's column names.
    void Reset(std::vector<std::string> columns);
    void Clear() { Reset({}); }

    std::size_t ColumnCount() const { return columns_.size(); }
    // Whole rows only: a row whose cells are still being appended is not counted.
    std::size_t RowCount() const { return columns_.empty() ? 0 : cells_.size() / columns_.size(); }
    const std::vector<std::string>& Columns() const { return columns_; }

    CellKind Kind(std::size_t row, std::size_t col) const;
    // The stored bytes: SQLite's own text for integers, floats and text, the bytes of a blob,
    // nothing for NULL.
    std::string_view Raw(std::size_t row, std::size_t col) const;
    // What the data list shows: "null" for NULL, "BLOB 3 字节: 00 1A FF" for a blob (at most
    // 16 bytes shown, then " …"), the stored text otherwise.
    std::string CellText(std::size_t row, std::size_t col) const;

    // Bytes held, capacity included.
    std::size_t MemoryBytes() const;

    // Appends one cell; a row's cells come in column order. Needs at least one column.
    void Append(CellKind kind, std::string_view bytes);

    void swap(ResultStore& other) noexcept;

private:
    std::size_t CellIndex(std::size_t row, std::size_t col) const;
    std::size_t CellBegin(std::size_t cell) const;

    std::vector<std::string> columns_;
    std::string bytes_;
    // Per cell: the end offset of its bytes in bytes_ in the low bits, its CellKind in the top 3.
    std::vector<std::uint64_t> cells_;
};

inline void swap(ResultStore& a, ResultStore& b) noexcept { a.swap(b); }

// The column names of a prepared statement (SQLite's column names, in order).
std::vector<std::string> ColumnNamesOf(const data::SqliteLibrary& db, const data::Statement& stmt);

// Appends the current row of a statement whose last step gave a row (100). Without the optional
// column-type entry point, a NULL is told by its missing text and every other value is text.
void AppendCurrentRow(ResultStore& store, const data::SqliteLibrary& db,
                      const data::Statement& stmt);

}  // namespace app
