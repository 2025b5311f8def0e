#pragma once
// The data list's selection kept as row ranges (RowSelection) instead of by the list view, so
// that selecting or copying a million rows never walks them one by one: the list view's own
// Shift+End and "select all" set every row's state in turn, and invalidate each, which took
// minutes for two million rows.
//
// The list asks its owner for each row's selected state (callback mask LVIS_SELECTED, answered
// in LVN_GETDISPINFO from the same RowSelection). The clicks and keys that select (click,
// Ctrl+click, Shift+click, right click, the arrow keys, Page Up/Down, Home, End and Space with
// their modifiers, Ctrl+A) are handled here, and so are the messages that read or set the
// selection (LVM_SETITEMSTATE, LVM_GETSELECTEDCOUNT, LVM_GETNEXTITEM with LVNI_SELECTED), so the
// list still answers them as a plain list does.
#include <windows.h>

#include "model/RowSelection.h"

namespace app {

// The list must be a report-view owner-data list; the selection must outlive it.
bool AttachRowSelection(HWND list, model::RowSelection& selection);

}  // namespace app
