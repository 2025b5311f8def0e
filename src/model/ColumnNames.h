#pragma once
// Column names that can stand side by side in a new table or a JSON object.
#include <span>
#include <string>
#include <vector>

namespace model {

// Surrounding blanks are trimmed; a blank name becomes "列N" (N its position from 1); a name
// equal to an earlier one, ignoring ASCII case as SQLite does, gets "_2", "_3", … appended.
std::vector<std::string> UniqueColumnNames(std::span<const std::string> names);

}  // namespace model
