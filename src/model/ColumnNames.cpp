#include "model/ColumnNames.h"

#include <set>
#include <string_view>

namespace model {
namespace {

std::string FoldAsciiCase(std::string_view name) {
    std::string key(name);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

std::string_view Trimmed(std::string_view name) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const std::size_t first = name.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return name.substr(first, name.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

std::vector<std::string> UniqueColumnNames(std::span<const std::string> names) {
    std::vector<std::string> unique;
    std::set<std::string> taken;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string base(Trimmed(names[i]));
        if (base.empty()) base = "列" + std::to_string(i + 1);
        std::string name = base;
        for (int suffix = 2; taken.contains(FoldAsciiCase(name)); ++suffix) {
            name = base + "_" + std::to_string(suffix);
        }
        taken.insert(FoldAsciiCase(name));
        unique.push_back(std::move(name));
    }
    return unique;
}

}  // namespace model
