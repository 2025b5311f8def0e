/*
 * Joins dropped paths into one text: a single path bare, several each ended by CRLF.
 */
#include "model/DropText.h"

namespace model {

std::string BuildDropText(const std::vector<std::string>& paths) {
    if (paths.size() == 1) return paths.front();
    std::string text;
    for (const std::string& path : paths) {
        text += path;
        text += "\r\n";
    }
    return text;
}

}  // namespace model
