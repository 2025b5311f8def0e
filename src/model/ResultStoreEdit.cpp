// Editing a result store in place: a row's cells replaced, a row appended, rows taken out of
// view and brought back. A replaced value's bytes go at the end of its page's bytes; the old
// ones stay there unused until the store is reset.
#include <algorithm>
#include <cassert>
#include <charconv>

#include "model/ResultCells.h"
#include "model/ResultStore.h"

namespace model {

using namespace cells;

namespace {

// Edits a result store in place through its cell words: Value turns a stored word back into an
// SqlValue, reading the page's byte arena through the view that Word fills in. ReplaceRow first
// brings a page that sits in the temporary file back into memory, then overwrites the row's words
// with ones made by PutValue, which appends each value's bytes to that page's arena. AppendRow
// sends each value through the ordinary Append calls. HideRow and UnhideRow keep gone_ ascending
// and free of duplicates, and StoredRow maps a shown row to its stored number by searching that
// list.
template <class T>
SqlValue Parsed(std::string_view text) {
    T value{};
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

SqlValue ResultStore::Value(std::size_t row, std::size_t col) const {
    PageView view;
    const std::uint64_t word = Word(row, col, &view);
    // Numbers that were kept as SQLite's text are parsed back into binary with from_chars, so a
    // caller gets the same kinds whichever way the row was read; the default branch takes every
    // remaining tag as text.
    switch (TagOf(word)) {
        case kTagNull:
            return std::monostate{};
        case kTagInteger:
            return InlineInteger(word);
        case kTagWideInteger:
            return ArenaValue<std::int64_t>(word, view.bytes);
        case kTagReal:
            return ArenaValue<double>(word, view.bytes);
        case kTagIntegerText:
            return Parsed<std::int64_t>(ArenaBytes(word, view.bytes));
        case kTagRealText:
            return Parsed<double>(ArenaBytes(word, view.bytes));
        case kTagBlob: {
            const std::string_view bytes = ArenaBytes(word, view.bytes);
            return Blob(bytes.begin(), bytes.end());
        }
        default:
            return std::string(ArenaBytes(word, view.bytes));
    }
}

std::size_t ResultStore::StoredRow(std::size_t row) const {
    if (gone_.empty()) return row;
    // The smallest stored row with row + 1 rows in view up to it and including it.
    std::size_t low = row, high = row + gone_.size();
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        const auto hidden = static_cast<std::size_t>(
            std::upper_bound(gone_.begin(), gone_.end(), mid) - gone_.begin());
        // mid + 1 - hidden counts the shown rows among stored rows 0..mid. Example: gone_ = {1, 2}
        // and row 1 give low 1 and high 3; for mid 2, hidden is 2 and 1 < 2, so low becomes 3 and
        // the result is 3.
        if (mid + 1 - hidden >= row + 1) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return low;
}

std::uint64_t ResultStore::PutValue(Page& page, const SqlValue& value) {
    auto arena = [&](unsigned tag, std::string_view bytes) {
        const std::uint64_t size = bytes.size();
        const std::uint64_t offset = page.bytes.size();
        // A length of kLongLength or more puts the full 8-byte size in front of the bytes, and the
        // word's length field then holds just kLongLength.
        const std::size_t total = bytes.size() + (size >= kLongLength ? sizeof size : 0);
        assert(offset + total <= kOffsetMask);
        char* at = page.bytes.Reserve(total);
        page.bytes.Commit(total);
        if (size >= kLongLength) {
            std::memcpy(at, &size, sizeof size);
            at += sizeof size;
        }
        if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
        return Tagged(tag, std::min(size, kLongLength) << kLengthShift | offset);
    };
    auto raw = [](const auto& v) {
        return std::string_view(reinterpret_cast<const char*>(&v), sizeof v);
    };
    return std::visit(
        [&](const auto& v) -> std::uint64_t {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return Tagged(kTagNull, 0);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                if (FitsInWord(v)) return Tagged(kTagInteger, static_cast<std::uint64_t>(v) & kValueMask);
                // A wide integer and a real both get their 8 raw bytes from the arena helper; the
                // word is then retagged, and only its offset bits are kept.
                const std::uint64_t word = arena(kTagText, raw(v));
                return Tagged(kTagWideInteger, word & kOffsetMask);
            } else if constexpr (std::is_same_v<T, double>) {
                return Tagged(kTagReal, arena(kTagText, raw(v)) & kOffsetMask);
            } else if constexpr (std::is_same_v<T, std::string>) {
                return arena(kTagText, v);
            } else {
                return arena(kTagBlob, std::string_view(reinterpret_cast<const char*>(v.data()),
                                                        v.size()));
            }
        },
        value);
}

bool ResultStore::BringBack(std::size_t p) {
    Page& page = pages_[p];
    const std::size_t cellBytes = page.cellCount * sizeof(std::uint64_t);
    PlainBuffer<std::uint64_t> cells;
    PlainBuffer<char> bytes;
    std::uint64_t* cellsAt = cells.Reserve(page.cellCount);
    char* bytesAt = bytes.Reserve(page.byteCount);
    // The cells are read first and then the bytes straight after them; a failed read returns false
    // and leaves the page marked as in the file.
    if (!file_.ReadAt(page.fileOffset, cellsAt, cellBytes) ||
        (page.byteCount > 0 && !file_.ReadAt(page.fileOffset + cellBytes, bytesAt, page.byteCount)))
        return false;
    cells.Commit(page.cellCount);
    bytes.Commit(page.byteCount);
    page.cells = std::move(cells);
    page.bytes = std::move(bytes);
    page.inFile = false;
    // The page's memory is counted again in heldBytes_, and the slots below are released so that
    // no later lookup serves a cached copy, which the edit that follows would make stale.
    heldBytes_ += PageMemory(page);
    for (CachedPage& slot : cache_)
        if (slot.page == p) slot.page = SIZE_MAX;
    return true;
}

bool ResultStore::ReplaceRow(std::size_t storedRow, std::span<const SqlValue> values) {
    assert(storedRow < rowCount_ && values.size() == width_);
    const std::size_t p = PageOf(storedRow);
    if (pages_[p].inFile && !BringBack(p)) return false;
    Page& page = pages_[p];
    // The page being filled is not counted in heldBytes_ until it is finished.
    const bool filling = p + 1 == pages_.size() && cellsLeft_ > 0;
    // The page's old size is taken off now and its new size added afterwards, because PutValue may
    // grow its arena.
    if (!filling) heldBytes_ -= PageMemory(page);
    // The words of a page being filled lie beyond its committed size: write through the block.
    std::uint64_t* words = const_cast<std::uint64_t*>(page.cells.data()) +
                           (storedRow - firstRows_[p]) * width_;
    for (std::size_t col = 0; col < width_; ++col) words[col] = PutValue(page, values[col]);
    if (!filling) {
        // byteCount follows the arena, which may have grown by this row's new bytes.
        page.byteCount = page.bytes.size();
        heldBytes_ += PageMemory(page);
    }
    return true;
}

void ResultStore::AppendRow(std::span<const SqlValue> values) {
    assert(values.size() == width_);
    // Each cell goes through the ordinary append path, so page breaks, the memory budget and
    // spilling apply just as they do for rows that are read.
    for (const SqlValue& value : values) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::monostate>)
                    AppendNull();
                else if constexpr (std::is_same_v<T, std::int64_t>)
                    AppendInteger(v);
                else if constexpr (std::is_same_v<T, double>)
                    AppendReal(v);
                else if constexpr (std::is_same_v<T, std::string>)
                    AppendText(v);
                else
                    AppendBlob(std::string_view(reinterpret_cast<const char*>(v.data()), v.size()));
            },
            value);
    }
}

void ResultStore::HideRow(std::size_t storedRow) {
    const auto at = std::lower_bound(gone_.begin(), gone_.end(), storedRow);
    // A row that is already hidden is not added twice, so RowCount, which subtracts gone_.size(),
    // stays right.
    if (at == gone_.end() || *at != storedRow) gone_.insert(at, storedRow);
}

void ResultStore::UnhideRow(std::size_t storedRow) {
    const auto at = std::lower_bound(gone_.begin(), gone_.end(), storedRow);
    // A row that is not hidden is left alone.
    if (at != gone_.end() && *at == storedRow) gone_.erase(at);
}

}  // namespace model
