#pragma once
// The main window's menus, built from one table of 28 entries: the bar with 文件 and 编辑, the
// seven popup menus of the schema tree kept off the bar, and the accelerators of the six items
// with a shortcut key and of the navigation keys (NavigationKey), which have no item.
#include <windows.h>

#include <array>

#include "app/CommandIds.h"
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
    HACCEL Accelerators() const { return accelerators_.Get(); }

    // States of an item by its command (bar or popup).
    bool Enabled(Command command) const;
    void SetEnabled(Command command, bool enabled);
    bool Checked(Command command) const;
    void SetChecked(Command command, bool checked);

private:
    // The menu that holds the command's item.
    HMENU MenuOf(Command command) const;

    win::UniqueMenu bar_;
    std::array<win::UniqueMenu, 8> popups_;  // by model::PopupKind; None stays empty
    win::UniqueAccel accelerators_;
};

}  // namespace app
