#pragma once
// The text that Ctrl+C on the data list puts on the clipboard.
#include <cstddef>
#include <string>
#include <vector>

namespace app {

class ResultStore;

// The column captions on the first line, then one line per given row (in the order given), cells
// as the data list shows them ("null" for NULL), separated by tabs; every line ends with CR LF,
// as spreadsheets expect when pasting. A tab, CR or LF inside a caption or cell becomes a space,
// so each cell stays in its column and each row on its line. No rows gives the captions alone.
std::string BuildCopyText(const ResultStore& store, const std::vector<std::size_t>& rows);

}  // namespace app
