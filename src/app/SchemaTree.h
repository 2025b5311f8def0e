#pragma once
// The tree 数据库内容 of the main window: four category nodes (tables, views, indexes,
// triggers) with the open database's objects under them. It reports the user's moves through
// callbacks and opens no menu itself: the owner asks PopupFor which popup fits.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/PopupKind.h"
#include "model/Session.h"
#include "win/Controls.h"
#include "win/Handles.h"
#include "win/Subclass.h"

namespace app {

class SchemaTree {
public:
    SchemaTree() = default;
    SchemaTree(const SchemaTree&) = delete;
    SchemaTree& operator=(const SchemaTree&) = delete;

    struct Node {
        bool isCategory = false;
        model::ObjectKind kind = model::ObjectKind::kTable;
        std::string name;  // the object's name; a category's caption ("表", "视图", …)
        friend bool operator==(const Node&, const Node&) = default;
    };

    // Created hidden, holding the four categories with "表" expanded and current.
    bool Create(HWND parent, int id, int dpi);
    HWND Hwnd() const { return tree_.Hwnd(); }
    // Rebuilds the font and the pictures for a new DPI; the owner lays the tree out again.
    void SetDpi(int dpi);
    void Show(bool visible) { tree_.Show(visible); }

    // Replaces the object nodes with these, in the given (catalog) order. The categories and
    // their open or closed state stay. If the current object is still listed it stays current;
    // otherwise its category becomes current and onCurrentChanged(2) is raised once, after the
    // listing (never in the middle of it).
    void List(const std::vector<model::SchemaObject>& objects);
    // Removes every object node.
    void Clear() { List({}); }

    std::optional<Node> Current() const;
    // The current item when it is an object (not a category) of the kind.
    std::optional<model::SchemaObject> CurrentObject(model::ObjectKind kind) const;
    // Where the current item's text stands, in screen coordinates: where a menu asked for from
    // the keyboard opens.
    std::optional<POINT> CurrentItemAnchor() const;
    // Makes the object current as a change by the program (onCurrentChanged(2) when it
    // changes). False when no such object is listed.
    bool SelectObject(model::ObjectKind kind, const std::string& name);

    static model::PopupKind PopupFor(const Node& node) {
        return model::PopupFor(node.isCategory, node.kind);
    }

    // For WM_NOTIFY from this tree (handled says whether it was ours).
    LRESULT OnNotify(const NMHDR& nm, bool& handled);

    // 0 by the keyboard, 1 by the mouse, 2 otherwise (by the program or the right-button
    // selection).
    std::function<void(int how)> onCurrentChanged;
    // Before an item with children opens or closes; false keeps its state.
    std::function<bool(const Node&)> onExpanding;
    std::function<bool(const Node&)> onCollapsing;
    // After a right click on an item's picture or text has made it current.
    std::function<void()> onRightButton;
    // The menu key or Shift+F10 while the tree has the focus.
    std::function<void()> onMenuKey;

private:
    static constexpr int kCategoryCount = 4;
    static constexpr int kObjectImage = 4;

    void BuildImages();
    std::optional<Node> NodeOf(HTREEITEM item) const;
    int CategoryIndex(HTREEITEM item) const;  // -1 for an object node or none
    static int CategoryOf(model::ObjectKind kind);
    HTREEITEM FindObject(model::ObjectKind kind, const std::string& name) const;
    void SelectByProgram(HTREEITEM item);
    bool AddCategories();  // the four, in order, without objects
    void RaiseCurrentChanged(int how);
    void OnRightClick();
    void KeepRefusedCollapseOpen();
    // The tree's own messages, before the control: the right button's place and the menu key.
    LRESULT OnTreeMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

    int dpi_ = 96;
    win::UniqueFont font_;
    win::UniqueImageList images_;
    win::TreeView tree_;
    std::array<HTREEITEM, kCategoryCount> categories_{};
    // Whether each category is meant to be open; kept across listings that empty it, since a
    // tree item without children has no open state of its own.
    std::array<bool, kCategoryCount> open_{true, false, false, false};
    // The objects listed, and each category's items in catalog order: an object is found here
    // rather than by asking the tree for the text of every item.
    struct Child {
        std::string name;
        HTREEITEM item = nullptr;
    };
    std::vector<model::SchemaObject> listed_;
    std::array<std::vector<Child>, kCategoryCount> children_;
    // The tree control's own procedure: a listing's thousands of insertions go straight to it,
    // past the subclass, which finds its handlers through a window property (under Wine a call
    // to the server for every message).
    WNDPROC ownProc_ = nullptr;
    // Where the right button last went down, in tree coordinates; NM_RCLICK comes later and
    // carries no position.
    POINT rightDown_{};
    // Set while the tree is changed by the program, so that the selection notifications it
    // causes report 2 (or are held back while relisting).
    bool byProgram_ = false;
    bool relisting_ = false;
    // A category whose closing a handler refused. Wine's tree closes it all the same; it is
    // opened again once the message that closed it has been handled.
    HTREEITEM refusedCollapse_ = nullptr;
    // Last, so that it goes first: its handler uses the members above.
    win::Subclass subclass_;
};

}  // namespace app
