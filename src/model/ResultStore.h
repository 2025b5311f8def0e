#pragma once
// The rows of one query's result, kept compact enough for a million-row result: every cell's
// bytes go into one contiguous buffer and each cell costs one 64-bit word (end offset and kind),
// so no cell owns a std::string. The data list (a virtual list view) asks it for cell texts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace data {
class SqliteLibrary;
class Statement;
}  // namespace data

namespace model {

// A growable array of plain values on malloc/realloc. At each growth std::vector and
// std::string copy every byte into a fresh block; realloc can grow a large block in place or, as
// glibc does, by remapping its pages, which makes the difference for a million-row result.
template <class T>
class PlainBuffer {
public:
    PlainBuffer() = default;
    PlainBuffer(PlainBuffer&& other) noexcept { swap(other); }
    PlainBuffer& operator=(PlainBuffer&& other) noexcept {
        PlainBuffer(std::move(other)).swap(*this);
        return *this;
    }
    PlainBuffer(const PlainBuffer&) = delete;
    PlainBuffer& operator=(const PlainBuffer&) = delete;
    ~PlainBuffer() { std::free(data_); }

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    const T* data() const { return data_; }
    const T& operator[](std::size_t i) const { return data_[i]; }

    // Room for n more values: the caller writes them at the pointer, then calls Commit(n).
    T* Reserve(std::size_t n) {
        if (capacity_ - size_ < n) Grow(n);
        return data_ + size_;
    }
    void Commit(std::size_t n) { size_ += n; }

    void swap(PlainBuffer& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }

private:
    void Grow(std::size_t n) {
        // By half again: keeps the slack within the memory budget of a result.
        std::size_t capacity = capacity_ + capacity_ / 2;
        if (capacity < size_ + n) capacity = size_ + n;
        if (capacity < 4096 / sizeof(T)) capacity = 4096 / sizeof(T);
        void* grown = std::realloc(data_, capacity * sizeof(T));
        if (!grown) throw std::bad_alloc();
        data_ = static_cast<T*>(grown);
        capacity_ = capacity;
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// A value's storage class as SQLite reported it when the row was read.
enum class CellKind : std::uint8_t { kNull, kInteger, kFloat, kText, kBlob };

class ResultStore {
public:
    // Forgets every row and takes the result's column names.
    void Reset(std::vector<std::string> columns);
    void Clear() { Reset({}); }

    std::size_t ColumnCount() const { return columns_.size(); }
    // Whole rows only: a row whose cells are still being appended is not counted.
    std::size_t RowCount() const { return rowCount_; }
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

    // Appends one cell; a row's cells come in column order. Needs at least one column. Throws
    // std::bad_alloc when memory runs out (the store then holds the whole rows before).
    void Append(CellKind kind, std::string_view bytes);
    // Makes Append throw std::bad_alloc, as a failed allocation would, once the cells' bytes
    // would pass this many: running out of memory on demand, for tests. The store keeps it.
    void LimitBytes(std::size_t bytes) { byteLimit_ = bytes; }

    void swap(ResultStore& other) noexcept;

private:
    std::size_t CellIndex(std::size_t row, std::size_t col) const;
    std::size_t CellBegin(std::size_t cell) const;

    std::vector<std::string> columns_;
    PlainBuffer<char> bytes_;
    // Per cell: the end offset of its bytes in bytes_ in the low bits, its CellKind in the top 3.
    PlainBuffer<std::uint64_t> cells_;
    std::size_t rowCount_ = 0;
    std::size_t columnOfNext_ = 0;  // where the next appended cell goes
    std::size_t byteLimit_ = SIZE_MAX;
};

inline void swap(ResultStore& a, ResultStore& b) noexcept {
    a.swap(b);
}

// The column names of a prepared statement (SQLite's column names, in order).
std::vector<std::string> ColumnNamesOf(const data::SqliteLibrary& db, const data::Statement& stmt);

// Appends the current row of a statement whose last step gave a row (100). Without the optional
// column-type entry point, a NULL is told by its missing text and every other value is text.
void AppendCurrentRow(ResultStore& store, const data::SqliteLibrary& db,
                      const data::Statement& stmt);

}  // namespace model
