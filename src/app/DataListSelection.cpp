/*
 * The handlers here read and change the selection through a RowSelection and send the list's own
 * procedure only what it must still do itself, such as moving the focus rectangle or scrolling.
 * Each attached list keeps its own State inside the subclass closure: the RowSelection it points
 * at and the current row, which is where Space acts and where arrow keys start. Every change ends
 * in one repaint of the whole list, after which the list asks back for each visible row's selected
 * state. Queries go through DefSubclassProc, so they do not re-enter SelectionMessage.
 */
#include "app/DataListSelection.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <optional>

#include "win/Subclass.h"

namespace app {
namespace {

// current may lie beyond the rows after the count shrinks; LVM_SETITEMCOUNT resets it, and the key
// handlers check it again.
struct State {
    model::RowSelection* selection;
    std::optional<std::size_t> current;  // the row with the focus rectangle
};

// A zero or negative answer counts as no rows, so callers can compare against size_t indexes.
std::size_t RowCount(HWND list) {
    const LRESULT count = DefSubclassProc(list, LVM_GETITEMCOUNT, 0, 0);
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

// Only a hit on a row's item counts; a click below the last row or on empty space gives nothing,
// which the button handler takes as a click outside the rows.
std::optional<std::size_t> RowAt(HWND list, LPARAM lp) {
    LVHITTESTINFO hit{};
    hit.pt = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    const LRESULT row =
        DefSubclassProc(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if (row < 0 || !(hit.flags & LVHT_ONITEM)) return std::nullopt;
    return static_cast<std::size_t>(row);
}

// The rows' look follows the selection: one repaint of what is on show.
void Repaint(HWND list) {
    // FALSE skips erasing the background; only the rows' own drawing is redone.
    InvalidateRect(list, nullptr, FALSE);
}

// Sent past this subclass, so OnSetItemState does not see it. Only the focus bit is in the mask,
// so the selected state is left alone, and the row is scrolled into view.
void MoveCurrent(HWND list, State& state, std::size_t row) {
    state.current = row;
    LVITEMW item{};
    item.stateMask = LVIS_FOCUSED;
    item.state = LVIS_FOCUSED;
    DefSubclassProc(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
    DefSubclassProc(list, LVM_ENSUREVISIBLE, row, FALSE);
}

// Any key outside the six movement keys gives nothing, including Space and A, which OnKeyDown
// checks first.
std::optional<model::RowKey> NavigationKey(WPARAM vk) {
    struct Key {
        WPARAM vk;
        model::RowKey key;
    };
    static constexpr Key kKeys[] = {
        {VK_UP, model::RowKey::kUp},        {VK_DOWN, model::RowKey::kDown},
        {VK_PRIOR, model::RowKey::kPageUp}, {VK_NEXT, model::RowKey::kPageDown},
        {VK_HOME, model::RowKey::kHome},    {VK_END, model::RowKey::kEnd},
    };
    for (const Key& k : kKeys) {
        if (k.vk == vk) return k.key;
    }
    return std::nullopt;
}

// True when the key was handled here.
bool OnKeyDown(HWND list, State& state, WPARAM vk) {
    // Alt combinations are left to the list and the menu bar.
    if (GetKeyState(VK_MENU) < 0) return false;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
    model::RowSelection& selection = *state.selection;
    const std::size_t rows = RowCount(list);
    // Ctrl+A selects every row as one range; Ctrl+Shift+A is passed on to the list.
    if (vk == 'A' && ctrl && !shift) {
        selection.SelectAll(rows);
        Repaint(list);
        return true;
    }
    if (vk == VK_SPACE) {
        // Space with no current row, or with one beyond the rows, is swallowed without a change.
        if (!state.current || *state.current >= rows) return true;
        // Shift extends from the anchor to the current row (Ctrl keeps the rest), Ctrl alone
        // toggles the row, and plain Space makes it the only selected row.
        if (shift) {
            selection.ExtendTo(*state.current, ctrl);
        } else if (ctrl) {
            selection.Toggle(*state.current);
        } else {
            selection.SelectOnly(*state.current);
        }
        Repaint(list);
        return true;
    }
    const std::optional<model::RowKey> key = NavigationKey(vk);
    if (!key) return false;
    // With no rows the key is still swallowed, so the list moves no focus of its own.
    if (rows == 0) return true;
    const LRESULT top = DefSubclassProc(list, LVM_GETTOPINDEX, 0, 0);
    const LRESULT perPage = DefSubclassProc(list, LVM_GETCOUNTPERPAGE, 0, 0);
    std::optional<std::size_t> current = state.current;
    if (current && *current >= rows) current.reset();
    // The page size is at least 1, so Page Up and Page Down have a step even when the list reports
    // no whole rows on show.
    const std::size_t row =
        model::RowAfterKey(*key, current, rows, top > 0 ? static_cast<std::size_t>(top) : 0,
                           perPage > 0 ? static_cast<std::size_t>(perPage) : 1);
    if (shift) {
        selection.ExtendTo(row, ctrl);
    } else if (!ctrl) {  // Ctrl alone moves the focus rectangle only
        selection.SelectOnly(row);
    }
    // The focus follows the key even when Ctrl leaves the selection as it was.
    MoveCurrent(list, state, row);
    Repaint(list);
    return true;
}

// True when the click was handled here and must not reach the list, whose Shift+click would
// walk every row between the anchor and the click.
bool OnButtonDown(HWND list, State& state, UINT msg, WPARAM wp, LPARAM lp) {
    model::RowSelection& selection = *state.selection;
    const std::optional<std::size_t> row = RowAt(list, lp);
    const bool ctrl = (wp & MK_CONTROL) != 0, shift = (wp & MK_SHIFT) != 0;
    if (msg == WM_RBUTTONDOWN) {
        // A right click keeps a selection it falls into, as the list view does.
        if (!row) {
            selection.Clear();
        } else if (!selection.Contains(*row)) {
            selection.SelectOnly(*row);
        }
        // A right click on a row also makes it the current row, so later keys start from there.
        if (row) state.current = row;
        Repaint(list);
        return false;
    }
    if (!row) {
        // A plain click on empty space clears the selection; with Ctrl or Shift held, the
        // selection stays.
        if (!ctrl && !shift) selection.Clear();
        Repaint(list);
        return false;
    }
    state.current = row;
    // Shift+click is swallowed, so focus and the focus rectangle are set here instead of by the
    // list.
    if (shift) {
        selection.ExtendTo(*row, ctrl);
        SetFocus(list);
        MoveCurrent(list, state, *row);
        Repaint(list);
        return true;
    }
    // Ctrl+click toggles that row alone; a plain click selects only it. Both are still passed on
    // to the list afterwards.
    if (ctrl) {
        selection.Toggle(*row);
    } else {
        selection.SelectOnly(*row);
    }
    Repaint(list);
    return false;
}

// Turns the list's per-row selected state into range operations. Row -1 stands for every row, so
// selecting or clearing all of them costs one call. Any other state bits are passed on with
// LVIS_SELECTED removed.
LRESULT OnSetItemState(HWND list, State& state, WPARAM wp, LPARAM lp) {
    const auto* requested = reinterpret_cast<const LVITEMW*>(lp);
    if (!requested) return FALSE;
    const int row = static_cast<int>(wp);
    const std::size_t rows = RowCount(list);
    if (requested->stateMask & LVIS_SELECTED) {
        const bool selected = (requested->state & LVIS_SELECTED) != 0;
        if (row < 0) {
            if (selected) {
                state.selection->SelectAll(rows);
            } else {
                state.selection->Clear();
            }
        } else if (static_cast<std::size_t>(row) < rows) {
            state.selection->Set(static_cast<std::size_t>(row), static_cast<std::size_t>(row) + 1,
                                 selected);
        } else {
            // A row past the end is refused with FALSE, and its other bits are not applied either.
            return FALSE;
        }
        Repaint(list);
    }
    LVITEMW rest = *requested;
    rest.stateMask &= ~static_cast<UINT>(LVIS_SELECTED);
    // A request for the selected bit alone is complete here.
    if (!rest.stateMask) return TRUE;
    // A focus set through this message also moves the current row, which keeps Space and the
    // arrows in step with the list.
    if (row >= 0 && (rest.stateMask & LVIS_FOCUSED) && (rest.state & LVIS_FOCUSED))
        state.current = static_cast<std::size_t>(row);
    return DefSubclassProc(list, LVM_SETITEMSTATE, wp, reinterpret_cast<LPARAM>(&rest));
}

// Only a plain "next selected" query is handled here; any focus, cut or direction flag leaves it
// to the list. A start of -1 searches from row 0, otherwise from the row after it (wp 4 searches
// from 5). The answer is -1 when nothing is left, when the row is past the rows, or when it is
// beyond an int.
LRESULT OnGetNextItem(HWND list, State& state, WPARAM wp, LPARAM lp, bool& handled) {
    const UINT flags = LOWORD(lp);
    constexpr UINT kOthers = LVNI_FOCUSED | LVNI_CUT | LVNI_DROPHILITED | LVNI_ABOVE | LVNI_BELOW |
                             LVNI_TOLEFT | LVNI_TORIGHT;
    handled = (flags & LVNI_SELECTED) && !(flags & kOthers);
    if (!handled) return 0;
    const int start = static_cast<int>(wp);
    const std::size_t from = start < 0 ? 0 : static_cast<std::size_t>(start) + 1;
    const std::optional<std::size_t> next = state.selection->FirstFrom(from);
    if (!next || *next >= RowCount(list) || *next > INT_MAX) return -1;
    return static_cast<LRESULT>(*next);
}

LRESULT SelectionMessage(State& state, HWND list, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_KEYDOWN:
            if (OnKeyDown(list, state, wp)) return 0;
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
            if (OnButtonDown(list, state, msg, wp, lp)) return 0;
            break;
        case LVM_SETITEMSTATE:
            return OnSetItemState(list, state, wp, lp);
        case LVM_GETSELECTEDCOUNT:
            // Capped at INT_MAX because the count comes back as an int.
            return static_cast<LRESULT>(std::min<std::size_t>(state.selection->Count(), INT_MAX));
        case LVM_GETNEXTITEM: {
            bool handled = false;
            const LRESULT next = OnGetNextItem(list, state, wp, lp, handled);
            if (handled) return next;
            break;
        }
        // The list resizes first. Then selected ranges and the current row beyond the new count
        // are dropped, so a shorter result never reports old rows as selected.
        case LVM_SETITEMCOUNT: {
            const LRESULT result = DefSubclassProc(list, msg, wp, lp);
            const std::size_t rows = RowCount(list);
            state.selection->Truncate(rows);
            if (state.current && *state.current >= rows) state.current.reset();
            return result;
        }
        // After clearing, the message still goes on to the list so that it empties too.
        case LVM_DELETEALLITEMS:
            state.selection->Clear();
            state.current.reset();
            break;
    }
    return DefSubclassProc(list, msg, wp, lp);
}

}  // namespace

// Once attached, the callback mask makes the list ask for LVIS_SELECTED instead of storing it. If
// subclassing fails, the mask is not set and false is returned.
bool AttachRowSelection(HWND list, model::RowSelection& selection) {
    const bool attached =
        win::AttachSubclass(list, [state = State{&selection, std::nullopt}](
                                      HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) mutable {
            return SelectionMessage(state, hwnd, msg, wp, lp);
        });
    if (!attached) return false;
    SendMessageW(list, LVM_SETCALLBACKMASK, LVIS_SELECTED, 0);
    return true;
}

}  // namespace app
