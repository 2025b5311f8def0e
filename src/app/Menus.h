#pragma once
// The main window's menus, built from one table: the bar with 文件, 编辑 and 工具, the seven
// popup menus of the schema tree and the data list's popup menu kept off the bar, and the
// accelerators of the items with a shortcut key and of the navigation keys (NavigationKey),
// which have no item.
#include <windows.h>

#include <array>
#include <functional>
#include <optional>

#include "app/CommandIds.h"
#include "model/Commands.h"
#include "model/PopupKind.h"
#include "win/Handles.h"

namespace app {

class Menus {
public:
    // False when Windows refuses a menu or the accelerator table.
    bool Build();

    // The bar, for SetMenu. It stays owned here: the window detaches it before it is
    // destroyed, since a window destroys the menu it still holds.
    HMENU Bar() const { return bar_.Get(); }
    // The popup menu of a kind; nullptr for PopupKind::None.
    HMENU Popup(model::PopupKind kind) const;
    // Opens the popup menu of a kind at a point in screen coordinates, else at the pointer. The
    // chosen item arrives at the owner as an ordinary WM_COMMAND.
    void TrackPopup(model::PopupKind kind, HWND owner, std::optional<POINT> at) const;
    HACCEL Accelerators() const { return accelerators_.Get(); }
    // 工具 → 最近的数据库, filled by its owner when it opens; owned by the bar.
    HMENU Recent() const { return recent_; }

    // Where the items' states come from: asked whenever they are needed, never stored.
    std::function<model::CommandState(Command)> stateOf;
    bool Enabled(Command command) const { return stateOf && stateOf(command).enabled; }
    bool Checked(Command command) const { return stateOf && stateOf(command).checked; }
    // Puts the states of stateOf on every item, for a menu about to open or a key pressed.
    void Refresh() const;

private:
    win::UniqueMenu bar_;
    std::array<win::UniqueMenu, 9> popups_;  // by model::PopupKind; None stays empty
    win::UniqueAccel accelerators_;
    HMENU recent_ = nullptr;
};

}  // namespace app
