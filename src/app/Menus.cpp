/*
 * Builds the menus and the accelerator table from kEntries in one pass. A level-0 entry starts a
 * menu, either on the bar or, when hidden, in the popup slot of its kind, and the level-1 entries
 * after it become its items, each with its command as item id. The items' keys and the navigation
 * keys go into one accelerator table, and the members are replaced only once every step has
 * succeeded. Popup and TrackPopup hand out and open the off-bar menus, and Refresh re-reads each
 * item's enabled and checked state from stateOf, so Build runs before any of them.
 */
#include "app/Menus.h"

#include <iterator>
#include <string>
#include <vector>

#include "app/UiText.h"
#include "base/Text.h"
#include "win/Controls.h"

namespace app {
namespace {

// Bits of MenuEntry::flags: kHidden keeps a menu off the bar, and kSubmenu makes an item open an
// empty popup instead of running a command; kDisabled and kChecked give only the state until
// Refresh overwrites it.
enum EntryFlags : unsigned { kNone = 0, kHidden = 1, kDisabled = 2, kChecked = 4, kSubmenu = 8 };

struct MenuEntry {
    int level;            // 0 a menu, 1 an item of the menu above
    const char* caption;  // "-" a separator
    unsigned flags;
    // Its value is the item's id and also the command of the accelerator the entry adds.
    Command command;      // items only
    model::PopupKind popup;  // hidden menus only: which popup menu it is
    BYTE modifiers;       // FCONTROL, ...
    WORD key;             // 0 for none
    // Shown after a tab as the item's shortcut text; it adds no accelerator by itself, so the data
    // list's items with key 0 only name their keys.
    const char* keyName;
};

// The command of entries that run none (menus, separators and the 最近的数据库 item); AddItem never uses
// it as an id.
constexpr Command kNoCommand = static_cast<Command>(0);
// In the popup field it means the entry fills no popup slot; only hidden level-0 entries name a
// real kind.
constexpr model::PopupKind kBar = model::PopupKind::None;

// The entries in their order: a menu is followed by its items.
const MenuEntry kEntries[] = {
    {0, text::kMenuFile, kNone, kNoCommand, kBar, 0, 0, nullptr},
    {1, text::kMenuConnect, kNone, kCmdConnect, kBar, FCONTROL, 'N', text::kKeyCtrlN},
    {1, text::kMenuDisconnect, kDisabled, kCmdDisconnect, kBar, 0, 0, nullptr},
    {1, "-", kNone, kNoCommand, kBar, 0, 0, nullptr},
    {1, text::kMenuRefresh, kDisabled, kCmdRefresh, kBar, 0, VK_F5, text::kKeyF5},
    {1, "-", kNone, kNoCommand, kBar, 0, 0, nullptr},
    {1, text::kMenuExit, kNone, kCmdExit, kBar, FCONTROL, 'Q', text::kKeyCtrlQ},
    {0, text::kMenuEdit, kNone, kNoCommand, kBar, 0, 0, nullptr},
    {1, text::kMenuExecute, kDisabled, kCmdExecute, kBar, 0, VK_F8, text::kKeyF8},
    {1, text::kMenuRollback, kDisabled, kCmdRollback, kBar, 0, VK_F9, text::kKeyF9},
    {1, text::kMenuCommit, kDisabled, kCmdCommit, kBar, 0, VK_F10, text::kKeyF10},
    {1, "-", kNone, kNoCommand, kBar, 0, 0, nullptr},
    {1, text::kMenuTransaction, kDisabled | kChecked, kCmdTransaction, kBar, 0, 0, nullptr},
    {0, text::kMenuTools, kNone, kNoCommand, kBar, 0, 0, nullptr},
    {1, text::kMenuOpenFile, kNone, kCmdOpenFile, kBar, FCONTROL, 'O', text::kKeyCtrlO},
    {1, text::kMenuRecent, kSubmenu, kNoCommand, kBar, 0, 0, nullptr},
    {1, "-", kNone, kNoCommand, kBar, 0, 0, nullptr},
    {1, text::kMenuRunCurrent, kDisabled, kCmdRunCurrent, kBar, FCONTROL, VK_RETURN,
     text::kKeyCtrlEnter},
    {1, text::kMenuQueryPlan, kDisabled, kCmdQueryPlan, kBar, FCONTROL, 'L', text::kKeyCtrlL},
    {1, text::kMenuHistory, kNone, kCmdHistory, kBar, FCONTROL, 'H', text::kKeyCtrlH},
    {1, "-", kNone, kNoCommand, kBar, 0, 0, nullptr},
    {1, text::kMenuExportResult, kDisabled, kCmdExportResult, kBar, 0, 0, nullptr},
    {1, text::kMenuRunSqlFile, kDisabled, kCmdRunSqlFile, kBar, 0, 0, nullptr},
    {0, text::kMenuTable, kHidden, kNoCommand, model::PopupKind::Table, 0, 0, nullptr},
    {1, text::kMenuEmptyTable, kNone, kCmdEmptyTable, kBar, 0, 0, nullptr},
    {1, text::kMenuDropTable, kNone, kCmdDropTable, kBar, 0, 0, nullptr},
    {1, "-", kNone, kNoCommand, kBar, 0, 0, nullptr},
    {1, text::kMenuExportObject, kNone, kCmdExportObject, kBar, 0, 0, nullptr},
    {1, text::kMenuImportCsv, kNone, kCmdImportCsv, kBar, 0, 0, nullptr},
    {1, text::kMenuCopyCreate, kNone, kCmdCopyCreate, kBar, 0, 0, nullptr},
    {0, text::kMenuCreateTableMenu, kHidden, kNoCommand, model::PopupKind::CreateTable, 0, 0,
     nullptr},
    {1, text::kMenuCreateTable, kNone, kCmdCreateTable, kBar, 0, 0, nullptr},
    {1, text::kMenuImportCsv, kNone, kCmdImportCsv, kBar, 0, 0, nullptr},
    {0, text::kMenuView, kHidden, kNoCommand, model::PopupKind::View, 0, 0, nullptr},
    {1, text::kMenuDropView, kNone, kCmdDropView, kBar, 0, 0, nullptr},
    {1, "-", kNone, kNoCommand, kBar, 0, 0, nullptr},
    {1, text::kMenuExportObject, kNone, kCmdExportObject, kBar, 0, 0, nullptr},
    {1, text::kMenuCopyCreate, kNone, kCmdCopyCreate, kBar, 0, 0, nullptr},
    {0, text::kMenuIndex, kHidden, kNoCommand, model::PopupKind::Index, 0, 0, nullptr},
    {1, text::kMenuDropIndex, kNone, kCmdDropIndex, kBar, 0, 0, nullptr},
    {1, text::kMenuCopyCreate, kNone, kCmdCopyCreate, kBar, 0, 0, nullptr},
    {0, text::kMenuCreateIndexMenu, kHidden, kNoCommand, model::PopupKind::CreateIndex, 0, 0,
     nullptr},
    {1, text::kMenuCreateIndex, kNone, kCmdCreateIndex, kBar, 0, 0, nullptr},
    {0, text::kMenuTrigger, kHidden, kNoCommand, model::PopupKind::Trigger, 0, 0, nullptr},
    {1, text::kMenuDropTrigger, kNone, kCmdDropTrigger, kBar, 0, 0, nullptr},
    {1, text::kMenuCopyCreate, kNone, kCmdCopyCreate, kBar, 0, 0, nullptr},
    {0, text::kMenuCreateTriggerMenu, kHidden, kNoCommand, model::PopupKind::CreateTrigger, 0, 0,
     nullptr},
    {1, text::kMenuCreateTrigger, kNone, kCmdCreateTrigger, kBar, 0, 0, nullptr},
    // The list handles its own keys; the items only name them.
    {0, text::kMenuDataList, kHidden, kNoCommand, model::PopupKind::DataList, 0, 0, nullptr},
    {1, text::kMenuCopyRows, kNone, kCmdCopyRows, kBar, 0, 0, text::kKeyCtrlC},
    {1, text::kMenuCopyInsert, kNone, kCmdCopyInsert, kBar, 0, 0, nullptr},
    {1, text::kMenuSelectAll, kNone, kCmdSelectAll, kBar, 0, 0, text::kKeyCtrlA},
    {1, "-", kNone, kNoCommand, kBar, 0, 0, nullptr},
    {1, text::kMenuEditRow, kNone, kCmdEditRow, kBar, 0, 0, text::kKeyEnter},
    {1, text::kMenuInsertRow, kNone, kCmdInsertRow, kBar, 0, 0, text::kKeyInsert},
    {1, text::kMenuDeleteRow, kNone, kCmdDeleteRow, kBar, 0, 0, text::kKeyDelete},
    {1, "-", kNone, kNoCommand, kBar, 0, 0, nullptr},
    {1, text::kMenuExportResult, kNone, kCmdExportResult, kBar, 0, 0, nullptr},
};
// Guards the table's size, so adding or removing an entry means changing this count too.
static_assert(std::size(kEntries) == 58);

// Keys of no menu item, in the same accelerator table.
const win::Accelerator kNavigationKeys[] = {
    {FCONTROL, VK_TAB, kKeyNextPage},
    {FCONTROL | FSHIFT, VK_TAB, kKeyPreviousPage},
    {FCONTROL, VK_NEXT, kKeyNextPage},
    {FCONTROL, VK_PRIOR, kKeyPreviousPage},
    {0, VK_F6, kKeyNextPart},
    {FSHIFT, VK_F6, kKeyPreviousPart},
};

// Appends one item to menu. For the kSubmenu entry it stores the new popup in submenu, which Build
// passes as recent_, and once appended that popup belongs to menu. Returns false if Windows
// refuses.
bool AddItem(HMENU menu, const MenuEntry& e, HMENU& submenu) {
    if (e.flags & kSubmenu) {
        submenu = CreatePopupMenu();
        if (submenu && AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu),
                                   base::Widen(e.caption).c_str()))
            return true;
        if (submenu) DestroyMenu(submenu);
        return false;
    }
    // A caption of "-" makes a separator, whatever the entry's other fields hold.
    if (std::string(e.caption) == "-") return AppendMenuW(menu, MF_SEPARATOR, 0, nullptr) != FALSE;
    std::string caption = e.caption;
    // The tab makes Windows set the key name apart at the right of the item.
    if (e.keyName) caption += std::string("\t") + e.keyName;
    UINT flags = MF_STRING;
    if (e.flags & kDisabled) flags |= MF_GRAYED;
    if (e.flags & kChecked) flags |= MF_CHECKED;
    // The command's value becomes the item id that comes back in WM_COMMAND.
    return AppendMenuW(menu, flags, e.command, base::Widen(caption).c_str()) != FALSE;
}

}  // namespace

bool Menus::Build() {
    // Everything is built in locals first; on a false return they destroy what was made, and bar_,
    // popups_ and accelerators_ keep what they held.
    win::UniqueMenu bar(CreateMenu());
    if (!bar) return false;
    std::array<win::UniqueMenu, 9> popups;
    std::vector<win::Accelerator> keys;

    // The menu the following level-1 entries go into; the table opens with a level-0 entry, so
    // this is set before the first item.
    HMENU current = nullptr;
    for (const MenuEntry& e : kEntries) {
        if (e.level == 0) {
            if (e.flags & kHidden) {
                // Reset drops any popup already in the slot, so a kind listed twice would keep
                // only its last menu.
                win::UniqueMenu& popup = popups[static_cast<size_t>(e.popup)];
                popup.Reset(CreatePopupMenu());
                current = popup.Get();
            } else {
                current = CreatePopupMenu();
                // Once appended, the popup is owned by the bar and destroyed with it; only a popup
                // the bar refused is destroyed here.
                if (current &&
                    !AppendMenuW(bar.Get(), MF_POPUP, reinterpret_cast<UINT_PTR>(current),
                                 base::Widen(e.caption).c_str())) {
                    DestroyMenu(current);
                    current = nullptr;
                }
            }
            if (!current) return false;
            continue;
        }
        if (!AddItem(current, e, recent_)) return false;
        // Only entries with a key code add an accelerator, and it carries the item's own command,
        // so a key and a click arrive as the same WM_COMMAND id.
        if (e.key) keys.push_back({e.modifiers, e.key, e.command});
    }
    // The navigation keys follow the items' keys in the same table; none of their combinations
    // repeats an item's key.
    keys.insert(keys.end(), std::begin(kNavigationKeys), std::end(kNavigationKeys));

    win::UniqueAccel accelerators = win::MakeAccelerators(keys);
    if (!accelerators) return false;
    bar_ = std::move(bar);
    popups_ = std::move(popups);
    accelerators_ = std::move(accelerators);
    return true;
}

HMENU Menus::Popup(model::PopupKind kind) const {
    // Indexes by the kind's value; only the kinds named by hidden entries get a menu in Build.
    return popups_[static_cast<size_t>(kind)].Get();
}

void Menus::TrackPopup(model::PopupKind kind, HWND owner, std::optional<POINT> at) const {
    // Without a point, the menu opens at the pointer's current screen position.
    if (!at) {
        POINT pointer{};
        GetCursorPos(&pointer);
        at = pointer;
    }
    // The menu's top-left corner goes at the point, and TPM_RIGHTBUTTON lets the right button
    // choose an item as well.
    TrackPopupMenuEx(Popup(kind), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at->x, at->y,
                     owner, nullptr);
}

void Menus::Refresh() const {
    // Without stateOf, every item keeps the state it already has.
    if (!stateOf) return;
    const auto refresh = [this](HMENU menu) {
        for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
            const UINT id = GetMenuItemID(menu, i);
            // An item that opens a submenu gives -1, so 最近的数据库 and the items inside it are left
            // alone; ids that IsCommand rejects are skipped too.
            if (id == static_cast<UINT>(-1) || !IsCommand(static_cast<int>(id))) continue;
            const model::CommandState state = stateOf(static_cast<Command>(id));
            // Both states are set by position within this menu on each pass, so a command listed
            // in several popups is updated in each of them.
            EnableMenuItem(menu, i, MF_BYPOSITION | (state.enabled ? MF_ENABLED : MF_GRAYED));
            CheckMenuItem(menu, i, MF_BYPOSITION | (state.checked ? MF_CHECKED : MF_UNCHECKED));
        }
    };
    // Walks the bar's drop-down menus but not the bar's own top-level items, then every popup slot
    // that holds a menu.
    for (int i = 0, n = GetMenuItemCount(bar_.Get()); i < n; ++i) {
        if (const HMENU menu = GetSubMenu(bar_.Get(), i)) refresh(menu);
    }
    for (const win::UniqueMenu& popup : popups_) {
        if (popup) refresh(popup.Get());
    }
}

}  // namespace app
