#pragma once
// The selected rows of the data list, kept as ranges: selecting a million rows costs one range,
// not a million entries, and copying them walks the ranges. Also the anchor that Shift extends
// from, and where each navigation key moves the current row.
#include <cstddef>
#include <optional>
#include <vector>

namespace model {

// Rows begin to end, end excluded.
struct RowRange {
    std::size_t begin;
    std::size_t end;
    bool operator==(const RowRange&) const = default;
};

class RowSelection {
public:
    // Sorted, neither overlapping nor touching.
    const std::vector<RowRange>& Ranges() const { return ranges_; }
    std::size_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }
    bool Contains(std::size_t row) const;
    // The first selected row at or after row.
    std::optional<std::size_t> FirstFrom(std::size_t row) const;

    // Selects or clears rows begin to end (end excluded); the anchor stays.
    void Set(std::size_t begin, std::size_t end, bool selected);
    // Nothing selected, no anchor.
    void Clear();
    // Forgets rows from `rows` on: the list has only that many now.
    void Truncate(std::size_t rows);

    // What the user's clicks and keys do; each but ExtendTo moves the anchor to the row.
    // The row alone.
    void SelectOnly(std::size_t row);
    // The row in or out, the others as they were.
    void Toggle(std::size_t row);
    // Rows from the anchor to row, both included (the row alone without an anchor); the rest
    // cleared unless keepOthers.
    void ExtendTo(std::size_t row, bool keepOthers);
    // Every row of a list of `rows`; the anchor stays.
    void SelectAll(std::size_t rows);
    std::optional<std::size_t> Anchor() const { return anchor_; }

private:
    std::vector<RowRange> ranges_;
    std::size_t count_ = 0;
    std::optional<std::size_t> anchor_;
};

enum class RowKey { kUp, kDown, kPageUp, kPageDown, kHome, kEnd };

// Where a key moves the current row of a list of `rows` (at least one) whose first visible row is
// top and whose page holds perPage rows, as a report-view list does: Page Down goes to the last
// row on the page, or a page further when it is already there; Page Up likewise upwards.
// Without a current row, Up, Down and Home go to the first row.
std::size_t RowAfterKey(RowKey key, std::optional<std::size_t> current, std::size_t rows,
                        std::size_t top, std::size_t perPage);

}  // namespace model
