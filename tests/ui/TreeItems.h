#pragma once
// Reading a tree view's items the way a person sees them: by position and by text.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "base/Text.h"

inline std::string TreeItemText(HWND tree, HTREEITEM item) {
    wchar_t buffer[256] = {};
    TVITEMW tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = buffer;
    tv.cchTextMax = static_cast<int>(std::size(buffer));
    TreeView_GetItem(tree, &tv);
    return base::Narrow(buffer);
}

// The index-th top-level item: 0 表, 1 视图, 2 索引, 3 触发器 in the schema tree.
inline HTREEITEM TreeRootItem(HWND tree, int index) {
    HTREEITEM item = TreeView_GetRoot(tree);
    for (int i = 0; i < index && item; ++i) item = TreeView_GetNextSibling(tree, item);
    return item;
}

inline std::vector<std::string> TreeChildTexts(HWND tree, HTREEITEM parent) {
    std::vector<std::string> texts;
    for (HTREEITEM c = TreeView_GetChild(tree, parent); c; c = TreeView_GetNextSibling(tree, c))
        texts.push_back(TreeItemText(tree, c));
    return texts;
}

// The child of parent whose text is text; null when there is none.
inline HTREEITEM TreeChildByText(HWND tree, HTREEITEM parent, const std::string& text) {
    for (HTREEITEM c = TreeView_GetChild(tree, parent); c; c = TreeView_GetNextSibling(tree, c))
        if (TreeItemText(tree, c) == text) return c;
    return nullptr;
}

// The middle of the item's text, scrolled into view, in the tree's client coordinates: where a
// person clicks it. Nothing when the tree gives no rectangle for it.
inline std::optional<POINT> TreeItemMiddle(HWND tree, HTREEITEM item) {
    TreeView_EnsureVisible(tree, item);
    RECT rc{};
    if (!TreeView_GetItemRect(tree, item, &rc, TRUE)) return std::nullopt;
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}
