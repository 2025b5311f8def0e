/*
 * Makes each name distinct from the earlier ones by keeping the ASCII-lowercase forms already
 * taken in a set.
 */
#include "model/ColumnNames.h"

#include <set>
#include <string_view>

#include "base/Text.h"

namespace model {

std::vector<std::string> UniqueColumnNames(std::span<const std::string> names) {
    std::vector<std::string> unique;
    std::set<std::string> taken;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string stem(base::TrimBlanks(names[i]));
        if (stem.empty()) stem = "列" + std::to_string(i + 1);
        std::string name = stem;
        // Suffixes grow from the stem, not from the last try: ["a", "A", "a_2"] gives a, A_2,
        // a_2_2.
        for (int suffix = 2; taken.contains(base::AsciiLower(name)); ++suffix) {
            name = stem + "_" + std::to_string(suffix);
        }
        taken.insert(base::AsciiLower(name));
        unique.push_back(std::move(name));
    }
    return unique;
}

}  // namespace model
