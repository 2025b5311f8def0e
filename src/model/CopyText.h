#pragma once
// The text that Ctrl+C on the data list puts on the clipboard.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/RowSelection.h"

namespace model {

class ResultStore;

// The column captions on the first line, then one line per given row (in the order given), cells
// as the data list shows them ("null" for NULL), separated by tabs; every line ends with CR LF,
// as spreadsheets expect when pasting. Captions and cells are written on one line as
// AppendOneLine does (a tab, CR or LF inside becomes a space, a NUL a visible mark), so each cell
// stays in its column and each row on its line, and the text holds no NUL. No rows gives the
// captions alone.
std::string BuildCopyText(const ResultStore& store, const std::vector<std::size_t>& rows);

// The same text for the rows of the ranges, in row order, handed to sink in pieces of about
// pieceBytes, each ending at the end of a line, so that a copy of millions of rows never holds
// the whole text twice. Rows beyond the store are left out.
void StreamCopyText(const ResultStore& store, const std::vector<RowRange>& ranges,
                    const std::function<void(std::string_view)>& sink,
                    std::size_t pieceBytes = std::size_t{1} << 20);

}  // namespace model
