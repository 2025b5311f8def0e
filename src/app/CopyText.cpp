/*
 * Builds the clipboard text in two passes: first the store's captions, then every column of each
 * requested row. AppendCell flattens separators inside cells, so tabs and CR LF only ever mark
 * cell and line boundaries.
 */
#include "app/CopyText.h"

#include <cassert>

#include "app/ResultStore.h"

namespace app {
namespace {

// Each tab, CR or LF becomes one space, so "a\tb" comes out as "a b" and keeps its length.
void AppendCell(std::string& out, const std::string& cell) {
    for (char c : cell) out += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
}

}  // namespace

std::string BuildCopyText(const ResultStore& store, const std::vector<std::size_t>& rows) {
    std::string out;
    const auto& columns = store.Columns();
    for (std::size_t col = 0; col < columns.size(); ++col) {
        if (col) out += '\t';
        AppendCell(out, columns[col]);
    }
    out += "\r\n";
    for (std::size_t row : rows) {
        assert(row < store.RowCount());
        for (std::size_t col = 0; col < columns.size(); ++col) {
            if (col) out += '\t';
            AppendCell(out, store.CellText(row, col));
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace app
