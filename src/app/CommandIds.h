#pragma once
// The main window's command ids: the model's commands, the keys that only move around, and the
// recent databases' items.
#include <cstdint>

#include "model/Commands.h"

namespace app {

using model::Command;
using enum model::Command;
using model::IsCommand;

// Keys without a menu item that move around the window, as Windows programs have them.
enum NavigationKey : std::uint16_t {
    kKeyNextPage = 150,  // Ctrl+Tab, Ctrl+Page Down: the next result page
    kKeyPreviousPage,    // Ctrl+Shift+Tab, Ctrl+Page Up: the previous one
    kKeyNextPart,        // F6: tree, SQL box, the result page on show, tree again
    kKeyPreviousPart,    // Shift+F6: the other way round
};

constexpr bool IsNavigationKey(int id) { return id >= kKeyNextPage && id <= kKeyPreviousPart; }

// Items of 工具 → 最近的数据库: one id per place in the list, the last opened first.
inline constexpr int kRecentFirst = 160;
inline constexpr int kRecentCount = 10;

}  // namespace app
