/*
 * Builds the clipboard text of the data list, with captions first and then rows, each line written
 * by AppendCaptions or AppendRow into one growing string. BuildCopyText returns that string whole,
 * while StreamCopyText hands it off in pieces.
 */
#include "model/CopyText.h"

#include <algorithm>
#include <cassert>

#include "model/CellText.h"
#include "model/ResultStore.h"

namespace model {
namespace {

void AppendCaptions(std::string& out, const ResultStore& store) {
    const auto& columns = store.Columns();
    for (std::size_t col = 0; col < columns.size(); ++col) {
        if (col) out += '\t';
        AppendOneLine(out, columns[col]);
    }
    out += "\r\n";
}

void AppendRow(std::string& out, const ResultStore& store, std::size_t row) {
    // Rows passed in must be below RowCount; only the assert checks this.
    assert(row < store.RowCount());
    for (std::size_t col = 0; col < store.ColumnCount(); ++col) {
        if (col) out += '\t';
        NumberScratch scratch;
        std::string made;
        AppendOneLine(out, store.CellText(row, col, scratch, made));  // no copy of a text first
    }
    out += "\r\n";
}

}  // namespace

std::string BuildCopyText(const ResultStore& store, const std::vector<std::size_t>& rows) {
    std::string out;
    AppendCaptions(out, store);
    for (std::size_t row : rows) AppendRow(out, store, row);
    return out;
}

void StreamCopyText(const ResultStore& store, const std::vector<RowRange>& ranges,
                    const std::function<void(std::string_view)>& sink, std::size_t pieceBytes) {
    std::string piece;
    AppendCaptions(piece, store);
    for (const RowRange& range : ranges) {
        // A range that runs past the store is cut at RowCount, and one that starts beyond it adds
        // nothing.
        const std::size_t end = std::min(range.end, store.RowCount());
        for (std::size_t row = range.begin; row < end; ++row) {
            AppendRow(piece, store, row);
            // The check comes after a whole row, so a piece may exceed pieceBytes by one row; with
            // pieceBytes 0, each row goes out alone.
            if (piece.size() >= pieceBytes) {
                sink(piece);
                piece.clear();
            }
        }
    }
    if (!piece.empty()) sink(piece);
}

}  // namespace model
