#pragma once
// The rows of one query's result, kept compact for results of any size. Each cell is one 64-bit
// word: NULL is a mark, an integer sits in the word itself (or, when too wide, in 8 bytes beside
// it), a real's 8 bytes and a text's or a blob's bytes go into a byte arena. A number's text is
// made only when the cell is shown, copied or exported. Rows go in pages of whole rows; past a
// memory budget, whole pages go to a temporary file and are read back through a small cache of
// pages, so a result of many millions of rows takes a bounded amount of memory.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/TempFile.h"
#include "model/NumberText.h"
#include "model/RowEditing.h"
#include "model/TableWriter.h"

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
    void Clear() { size_ = 0; }
    // Gives back the room beyond size (in place, without a copy, as realloc shrinks).
    void ShrinkToFit() {
        if (capacity_ == size_) return;
        if (size_ == 0) {
            PlainBuffer().swap(*this);
            return;
        }
        if (void* shrunk = std::realloc(data_, size_ * sizeof(T))) {
            data_ = static_cast<T*>(shrunk);
            capacity_ = size_;
        }
    }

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

// The memory budget of one result before its rows go to a temporary file: the environment's
// DORVEL_RESULT_BUDGET_MB (a whole number of megabytes, at least 1) when set, else a quarter of
// the physical memory, at most 2 GB (2 GB when the system does not say).
std::size_t ResultBudgetFor(const char* budgetMbSetting, std::uint64_t physicalBytes);
// The same for this process and machine.
std::size_t DefaultResultBudget();

class ResultStore {
public:
    ResultStore();
    ResultStore(ResultStore&& other) noexcept;
    ResultStore& operator=(ResultStore&& other) noexcept;
    ResultStore(const ResultStore&) = delete;
    ResultStore& operator=(const ResultStore&) = delete;
    ~ResultStore();

    // Forgets every row (and the temporary file) and takes the result's column names. Keeps the
    // budget and the other settings below. The last hiddenColumns columns are kept with each
    // row but not shown (a row's key, for editing): ColumnCount and Columns leave them out.
    void Reset(std::vector<std::string> columns, std::size_t hiddenColumns = 0);
    void Clear() { Reset({}); }

    std::size_t ColumnCount() const { return columns_.size(); }
    // The cells of a row, the hidden ones included: what a row takes when appended.
    std::size_t StoredColumnCount() const { return width_; }
    // Whole rows only: a row whose cells are still being appended is not counted, nor a row
    // taken out of view (HideRow).
    std::size_t RowCount() const { return rowCount_ - gone_.size(); }
    const std::vector<std::string>& Columns() const { return columns_; }

    CellKind Kind(std::size_t row, std::size_t col) const;
    // One cell as the writers take it: a number as SQLite's own text of it, made into scratch; a
    // text's UTF-8; a blob's raw bytes; nothing for NULL. The view holds until the store changes
    // or reads a page back from its file (a cell of a row far away may do that): take a row's
    // cells together, then use them.
    CellRef Cell(std::size_t row, std::size_t col, NumberScratch& scratch) const;
    // What the data list shows: "null" for NULL, "BLOB 3 字节: 00 1A FF" for a blob (at most
    // 16 bytes shown, then " …"), the text otherwise (SQLite's text for a number).
    std::string CellText(std::size_t row, std::size_t col) const;
    // The same without a copy where there is one to view: a number's text made into scratch, a
    // text's own bytes; the text of NULL or a blob is made into made. Holds as Cell's view does.
    std::string_view CellText(std::size_t row, std::size_t col, NumberScratch& scratch,
                              std::string& made) const;

    // Bytes held in memory, capacity included; the rows in the temporary file are not counted.
    std::size_t MemoryBytes() const;
    // Bytes written to the temporary file.
    std::uint64_t SpilledBytes() const { return fileEnd_; }

    // Appends one cell; a row's cells come in column order. Needs at least one column. Throws
    // std::bad_alloc when memory runs out (the store then holds the whole rows before). Once the
    // store has failed (see Failed), appending does nothing.
    void AppendNull();
    void AppendInteger(std::int64_t value);
    void AppendReal(double value);
    void AppendText(std::string_view utf8);
    void AppendBlob(std::string_view bytes);
    // A cell given as SQLite's bytes: the text of a number, a text, a blob; nothing for NULL.
    void Append(CellKind kind, std::string_view bytes);
    // Makes Append throw std::bad_alloc, as a failed allocation would, once the cells' bytes
    // would pass this many: running out of memory on demand, for tests. The store keeps it.
    void LimitBytes(std::size_t bytes) { byteLimit_ = bytes; }

    // The memory the rows may take before further pages go to the temporary file.
    void SetBudget(std::size_t bytes) { budget_ = bytes; }
    std::size_t Budget() const { return budget_; }
    // Where the temporary file goes; empty (the default) for the user's temporary folder.
    void SetSpillDirectory(std::string utf8Path) { spillDirectory_ = std::move(utf8Path); }
    // Makes writing the temporary file fail, as a full disk would, once it would pass this many
    // bytes: for tests. The store keeps it.
    void FailSpillWritesAfter(std::uint64_t bytes) { spillWriteLimit_ = bytes; }

    // The temporary file could not be made or written: no further rows are taken and the rows
    // before stay whole. Cleared by Reset.
    bool Failed() const { return failed_; }
    // Why, in Chinese, for the log; also set (without Failed) when reading rows back failed.
    const std::string& FailureText() const { return failureText_; }

    void swap(ResultStore& other) noexcept;

    // Editing in place (ResultStoreEdit.cpp). Rows are numbered as shown; a row keeps its
    // stored number (StoredRow) while rows before it are hidden, and the edits take that one.
    // The value of a cell, hidden columns included, exactly as it was read.
    SqlValue Value(std::size_t row, std::size_t col) const;
    std::size_t StoredRow(std::size_t row) const;
    // Puts a whole row's cells (StoredColumnCount of them) in place of a stored row's. A row in
    // the temporary file comes back into memory for it.
    bool ReplaceRow(std::size_t storedRow, std::span<const SqlValue> cells);
    // Appends a whole row after the last one.
    void AppendRow(std::span<const SqlValue> cells);
    // Takes a stored row out of view, or brings it back; the others keep their order.
    void HideRow(std::size_t storedRow);
    void UnhideRow(std::size_t storedRow);

private:
    struct Page {
        PlainBuffer<std::uint64_t> cells;  // empty once in the file
        PlainBuffer<char> bytes;
        std::size_t cellCount = 0;
        std::size_t byteCount = 0;
        std::uint64_t fileOffset = 0;
        bool inFile = false;
    };
    struct PageView {
        const std::uint64_t* cells = nullptr;
        const char* bytes = nullptr;
    };
    struct CachedPage {
        std::size_t page = SIZE_MAX;
        PlainBuffer<std::uint64_t> block;  // the page's cells, then its bytes
        std::uint64_t lastUse = 0;
    };
    static constexpr std::size_t kCachedPages = 8;

    void AppendWord(std::uint64_t word);
    std::uint64_t PutValue(Page& page, const SqlValue& value);
    bool BringBack(std::size_t page);
    char* AppendBytes(std::size_t size, std::uint64_t* offset);
    void AppendArenaCell(unsigned tag, std::string_view bytes);
    void StartPage();
    void FinishPage();
    void Spill(Page& page);
    void Fail(std::string text);
    std::size_t PageOf(std::size_t row) const;
    PageView View(std::size_t page) const;
    std::uint64_t Word(std::size_t row, std::size_t col, PageView* view) const;
    static std::size_t PageMemory(const Page& page);

    std::vector<std::string> columns_;  // the shown ones
    std::size_t width_ = 0;             // cells a row, hidden ones included
    std::vector<std::size_t> gone_;     // stored rows taken out of view, ascending
    std::vector<Page> pages_;
    std::vector<std::size_t> firstRows_;  // of each page, for the search by row
    std::size_t rowCount_ = 0;
    std::size_t columnOfNext_ = 0;  // where the next appended cell goes
    std::size_t rowsPerPage_ = 1;
    // The page being filled: where its next cell word goes and how many more it takes.
    std::uint64_t* nextCell_ = nullptr;
    std::size_t cellsLeft_ = 0;
    std::size_t heldBytes_ = 0;  // of the whole pages kept in memory
    std::size_t appendedBytes_ = 0;
    std::size_t byteLimit_ = SIZE_MAX;
    std::size_t budget_;
    std::string spillDirectory_;
    std::uint64_t spillWriteLimit_ = UINT64_MAX;
    data::TempFile file_;
    std::uint64_t fileEnd_ = 0;
    bool failed_ = false;
    mutable std::string failureText_;  // a failed read back sets it too
    mutable std::size_t lastPage_ = 0;  // the page of the last lookup, tried first
    mutable std::array<CachedPage, kCachedPages> cache_;
    mutable std::uint64_t useClock_ = 0;
};

inline void swap(ResultStore& a, ResultStore& b) noexcept {
    a.swap(b);
}

// The column names of a prepared statement (SQLite's column names, in order).
std::vector<std::string> ColumnNamesOf(const data::SqliteLibrary& db, const data::Statement& stmt);

// Appends the current row of a statement whose last step gave a row (100), numbers in binary.
// False when the store took no more rows (see ResultStore::Failed): stop reading then. Without
// the column-type entry point every value but NULL is kept as text.
bool AppendCurrentRow(ResultStore& store, const data::SqliteLibrary& db,
                      const data::Statement& stmt);

}  // namespace model
