/*
 * Keeps the selection as a sorted vector of half-open ranges plus a running row count. Contains
 * and FirstFrom are binary searches over it. Every change goes through Set, which removes the
 * ranges it overlaps or touches and puts back one merged range or the trimmed leftovers. Clear,
 * Truncate and the click and key operations are built on Set and then adjust the anchor.
 * RowAfterKey stands apart: it maps a key, the current row and the visible page to the next
 * current row.
 */
#include "model/RowSelection.h"

#include <algorithm>
#include <iterator>

namespace model {

bool RowSelection::Contains(std::size_t row) const {
    // The first range that ends after the row.
    const auto it =
        std::upper_bound(ranges_.begin(), ranges_.end(), row,
                         [](std::size_t r, const RowRange& range) { return r < range.end; });
    // The found range ends after the row, so the row is inside exactly when the range starts at or
    // before it; with ranges {[2,4)}, row 4 finds no range and row 3 is selected.
    return it != ranges_.end() && it->begin <= row;
}

std::optional<std::size_t> RowSelection::FirstFrom(std::size_t row) const {
    const auto it =
        std::upper_bound(ranges_.begin(), ranges_.end(), row,
                         [](std::size_t r, const RowRange& range) { return r < range.end; });
    if (it == ranges_.end()) return std::nullopt;
    // Inside a range the row itself is the answer; in a gap before it, the range's first row is:
    // with {[5,9)}, FirstFrom(2) gives 5 and FirstFrom(7) gives 7.
    return std::max(it->begin, row);
}

void RowSelection::Set(std::size_t begin, std::size_t end, bool selected) {
    if (begin >= end) return;
    // The ranges that overlap or touch [begin, end) are replaced by what is left of them.
    const auto first =
        std::lower_bound(ranges_.begin(), ranges_.end(), begin,
                         [](const RowRange& range, std::size_t b) { return range.end < b; });
    // The search treats a range ending exactly at begin as touching, and the loop takes ranges
    // starting exactly at end, so adjacent ranges merge instead of lying side by side.
    auto last = first;
    while (last != ranges_.end() && last->begin <= end) ++last;

    std::vector<RowRange> replacement;
    if (selected) {
        // With {[2,4),[6,8)}, Set(4,6,true) spans both neighbours and leaves the single range
        // [2,8), keeping the ranges non-touching.
        RowRange merged{begin, end};
        if (first != last) {
            merged.begin = std::min(begin, first->begin);
            merged.end = std::max(end, std::prev(last)->end);
        }
        replacement.push_back(merged);
    } else {
        for (auto it = first; it != last; ++it) {
            // Each overlapped range keeps only its parts outside [begin, end): clearing [3,5) from
            // [0,10) leaves [0,3) and [5,10); a range that merely touches is put back unchanged.
            if (it->begin < begin) replacement.push_back({it->begin, std::min(it->end, begin)});
            if (it->end > end) replacement.push_back({std::max(it->begin, end), it->end});
        }
    }
    // The count is adjusted by what was removed and what is added, so with [0,10) cleared at [3,5)
    // it goes from 10 to 8 without recounting every range.
    for (auto it = first; it != last; ++it) count_ -= it->end - it->begin;
    for (const RowRange& range : replacement) count_ += range.end - range.begin;
    const auto at = ranges_.erase(first, last);
    ranges_.insert(at, replacement.begin(), replacement.end());
}

void RowSelection::Clear() {
    ranges_.clear();
    count_ = 0;
    anchor_.reset();
}

void RowSelection::Truncate(std::size_t rows) {
    if (rows == 0) {
        Clear();
        return;
    }
    // Since ranges are sorted, only the last range can reach past rows, and clearing from rows to
    // its end also removes any ranges lying wholly beyond.
    if (!ranges_.empty() && ranges_.back().end > rows) Set(rows, ranges_.back().end, false);
    if (anchor_ && *anchor_ >= rows) anchor_.reset();
}

void RowSelection::SelectOnly(std::size_t row) {
    Clear();
    Set(row, row + 1, true);
    anchor_ = row;
}

void RowSelection::Toggle(std::size_t row) {
    Set(row, row + 1, !Contains(row));
    anchor_ = row;
}

void RowSelection::ExtendTo(std::size_t row, bool keepOthers) {
    // Both values are taken before Clear, which would drop the anchor; without an anchor the row
    // itself becomes the anchor.
    const std::size_t from = anchor_.value_or(row);
    const std::optional<std::size_t> anchor = anchor_ ? anchor_ : std::optional<std::size_t>(row);
    if (!keepOthers) Clear();
    anchor_ = anchor;
    Set(std::min(from, row), std::max(from, row) + 1, true);
}

void RowSelection::SelectAll(std::size_t rows) {
    Set(0, rows, true);
}

std::size_t RowAfterKey(RowKey key, std::optional<std::size_t> current, std::size_t rows,
                        std::size_t top, std::size_t perPage) {
    // rows must be at least 1, or last wraps around; a perPage of 0 is treated as 1.
    const std::size_t last = rows - 1;
    const std::size_t page = std::max<std::size_t>(perPage, 1);
    const std::size_t bottom = std::min(top + page - 1, last);
    std::size_t row = 0;
    switch (key) {
        case RowKey::kUp:
            row = current && *current > 0 ? *current - 1 : 0;
            break;
        case RowKey::kDown:
            row = current ? *current + 1 : 0;
            break;
        case RowKey::kHome:
            row = 0;
            break;
        case RowKey::kEnd:
            row = last;
            break;
        case RowKey::kPageUp:
            if (current && *current == top) {
                // With top 10 and 5 rows a page, Page Up from row 10 goes to 6, from any other row
                // to 10; near the start it stops at 0.
                row = top > page - 1 ? top - (page - 1) : 0;
            } else {
                row = top;
            }
            break;
        case RowKey::kPageDown:
            if (current && *current == bottom) {
                // With top 10 and 5 rows a page the bottom is 14: Page Down from 14 goes to 18,
                // from elsewhere to 14.
                row = *current + (page - 1);
            } else {
                row = bottom;
            }
            break;
    }
    // Down past the end, End and a page beyond the list all end at the last row.
    return std::min(row, last);
}

}  // namespace model
