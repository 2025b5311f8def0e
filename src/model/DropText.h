#pragma once
// The text that the files-dropped event carries for a list of dropped paths.
#include <string>
#include <vector>

namespace model {

// One path gives exactly that path; several give each path followed by "\r\n", the last one
// included. No path gives an empty text.
std::string BuildDropText(const std::vector<std::string>& paths);

}  // namespace model
