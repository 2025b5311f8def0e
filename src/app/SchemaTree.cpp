#include "app/SchemaTree.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "app/UiText.h"
#include "base/Text.h"
#include "model/Layout.h"
#include "model/TreeIcons.h"
#include "win/Dpi.h"

namespace app {
namespace {

struct Category {
    const char* caption;
    model::ObjectKind kind;
    model::TreeIcon image;
};
constexpr Category kCategories[] = {
    {text::kCategoryTables, model::ObjectKind::kTable, model::TreeIcon::Table},
    {text::kCategoryViews, model::ObjectKind::kView, model::TreeIcon::View},
    {text::kCategoryIndexes, model::ObjectKind::kIndex, model::TreeIcon::Index},
    {text::kCategoryTriggers, model::ObjectKind::kTrigger, model::TreeIcon::Trigger},
};

constexpr int kTreeFontHeight = 14;

// One picture as the two bitmaps ImageList_Add takes: 32-bit colour with straight alpha, and a
// mask (set bits transparent) for drawing paths that ignore alpha.
bool AddPicture(HIMAGELIST list, const model::IconPixels& img) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = img.size;
    info.bmiHeader.biHeight = -img.size;  // top-down, like model::IconPixels
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    win::UniqueBitmap colour(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!colour || !bits) return false;
    std::memcpy(bits, img.bgra.data(), img.bgra.size());

    // Monochrome bitmap rows are padded to 16 bits.
    const int stride = (img.size + 15) / 16 * 2;
    std::vector<BYTE> maskBits(static_cast<std::size_t>(stride) * img.size, 0);
    for (int y = 0; y < img.size; ++y)
        for (int x = 0; x < img.size; ++x)
            if (img.At(x, y)[3] < 128) maskBits[y * stride + x / 8] |= BYTE(0x80 >> (x % 8));
    win::UniqueBitmap mask(CreateBitmap(img.size, img.size, 1, 1, maskBits.data()));
    if (!mask) return false;
    return ImageList_Add(list, colour.Get(), mask.Get()) >= 0;
}

}  // namespace

bool SchemaTree::Create(HWND parent, int id, int dpi) {
    dpi_ = dpi;
    font_ = win::MakeFont(kTreeFontHeight, FW_NORMAL, dpi_);
    // Hidden until a database is open; no +/- buttons, items open by double-click or keys.
    constexpr DWORD kStyle = WS_TABSTOP | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
    if (!tree_.Create(parent, id, {}, kStyle, 0, font_.Get())) return false;
    ownProc_ = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(tree_.Hwnd(), GWLP_WNDPROC));
    // The menu key, Shift+F10 and the right click's anchor live in the subclass: a tree without
    // it would look whole and ignore them. The parent's failed creation takes the tree along.
    const bool subclassed =
        subclass_.Attach(tree_.Hwnd(), [this](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
            return OnTreeMessage(hwnd, msg, wp, lp);
        });
    if (!subclassed) return false;
    TreeView_SetTextColor(tree_.Hwnd(), RGB(0, 0, 0));
    TreeView_SetBkColor(tree_.Hwnd(), RGB(255, 255, 255));
    BuildImages();

    byProgram_ = true;
    const bool added = AddCategories();
    // "表" starts open although it has no children yet, so its first objects show at once.
    if (added) TreeView_SetItemState(tree_.Hwnd(), categories_[0], TVIS_EXPANDED, TVIS_EXPANDED);
    if (added) tree_.Select(categories_[0]);
    byProgram_ = false;
    return added;
}

bool SchemaTree::AddCategories() {
    for (int i = 0; i < kCategoryCount; ++i) {
        const int image = static_cast<int>(kCategories[i].image);
        categories_[i] = tree_.Insert(nullptr, kCategories[i].caption, image, image, 0);
        if (!categories_[i]) return false;
    }
    return true;
}

void SchemaTree::SetDpi(int dpi) {
    if (!tree_ || dpi == dpi_) return;
    dpi_ = dpi;
    font_ = win::MakeFont(kTreeFontHeight, FW_NORMAL, dpi_);
    SendMessageW(tree_.Hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), TRUE);
    BuildImages();
    TreeView_SetItemHeight(tree_.Hwnd(), -1);  // back to the default for the new font and pictures
}

void SchemaTree::BuildImages() {
    const int size = base::Scale(model::kTreeIconDesignSize, dpi_);
    win::UniqueImageList list(ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 6, 4));
    if (!list) return;
    ImageList_SetBkColor(list.Get(), RGB(255, 255, 255));
    for (int i = 0; i < model::kTreeIconCount; ++i) {
        if (!AddPicture(list.Get(), model::DrawTreeIcon(static_cast<model::TreeIcon>(i), size)))
            return;
    }
    tree_.SetImageList(list.Get());
    images_ = std::move(list);  // the tree no longer refers to the old list
}

int SchemaTree::CategoryIndex(HTREEITEM item) const {
    for (int i = 0; i < kCategoryCount; ++i)
        if (item && categories_[i] == item) return i;
    return -1;
}

std::optional<SchemaTree::Node> SchemaTree::NodeOf(HTREEITEM item) const {
    if (!item) return std::nullopt;
    if (const int c = CategoryIndex(item); c >= 0) {
        return Node{true, kCategories[c].kind, kCategories[c].caption};
    }
    const int c = CategoryIndex(tree_.Parent(item));
    if (c < 0) return std::nullopt;
    return Node{false, kCategories[c].kind, tree_.ItemText(item)};
}

std::optional<POINT> SchemaTree::CurrentItemAnchor() const {
    const HTREEITEM item = TreeView_GetSelection(tree_.Hwnd());
    RECT rc{};
    if (!item || !TreeView_GetItemRect(tree_.Hwnd(), item, &rc, TRUE)) return std::nullopt;
    POINT at{rc.left, rc.bottom};
    ClientToScreen(tree_.Hwnd(), &at);
    return at;
}

std::optional<SchemaTree::Node> SchemaTree::Current() const {
    if (!tree_) return std::nullopt;
    return NodeOf(tree_.Selected());
}

std::optional<model::SchemaObject> SchemaTree::CurrentObject(model::ObjectKind kind) const {
    const std::optional<Node> node = Current();
    if (!node || node->isCategory || node->kind != kind) return std::nullopt;
    return model::SchemaObject{node->name, kind};
}

int SchemaTree::CategoryOf(model::ObjectKind kind) {
    for (int c = 0; c < kCategoryCount; ++c)
        if (kCategories[c].kind == kind) return c;
    return 0;
}

HTREEITEM SchemaTree::FindObject(model::ObjectKind kind, const std::string& name) const {
    for (const Child& child : children_[CategoryOf(kind)])
        if (child.name == name) return child.item;
    return nullptr;
}

bool SchemaTree::SelectObject(model::ObjectKind kind, const std::string& name) {
    if (!tree_) return false;
    const HTREEITEM item = FindObject(kind, name);
    if (!item) return false;
    SelectByProgram(item);
    return true;
}

void SchemaTree::SelectByProgram(HTREEITEM item) {
    const bool was = std::exchange(byProgram_, true);
    tree_.Select(item);
    byProgram_ = was;
}

void SchemaTree::List(const std::vector<model::SchemaObject>& objects) {
    if (!tree_) return;
    // The same catalog again (a refresh, a run that changed no schema) leaves the tree as it is.
    const auto same = [](const model::SchemaObject& a, const model::SchemaObject& b) {
        return a.kind == b.kind && a.name == b.name;
    };
    if (std::ranges::equal(objects, listed_, same)) return;
    const std::optional<Node> before = Current();
    relisting_ = true;
    byProgram_ = true;
    // The category that stays current: the one of the object that was, or the one that was.
    int currentCategory = 0;
    for (int c = 0; c < kCategoryCount; ++c)
        if (before && kCategories[c].kind == before->kind) currentCategory = c;
    SendMessageW(tree_.Hwnd(), WM_SETREDRAW, FALSE, 0);
    // The categories go with all their objects and come back anew: removing a whole tree at once
    // is quick, where removing thousands of objects one by one makes the tree work out its
    // visible order again for each of them.
    for (int c = 0; c < kCategoryCount; ++c) {
        if (tree_.FirstChild(categories_[c])) open_[c] = tree_.Expanded(categories_[c]);
    }
    TreeView_DeleteAllItems(tree_.Hwnd());
    listed_.clear();
    for (auto& children : children_) children.clear();
    if (!AddCategories()) {
        SendMessageW(tree_.Hwnd(), WM_SETREDRAW, TRUE, 0);
        relisting_ = byProgram_ = false;
        return;
    }
    tree_.Select(categories_[currentCategory]);
    for (const model::SchemaObject& object : objects) {
        const int c = CategoryOf(object.kind);
        const HTREEITEM item = tree_.Insert(categories_[c], object.name, kObjectImage, kObjectImage,
                                            static_cast<LPARAM>(object.kind), ownProc_);
        children_[c].push_back({object.name, item});
    }
    listed_ = objects;
    for (int c = 0; c < kCategoryCount; ++c) {
        if (tree_.FirstChild(categories_[c])) {
            tree_.Expand(categories_[c], open_[c] ? TVE_EXPAND : TVE_COLLAPSE);
        } else {
            // An empty category keeps the state it is meant to have for its next objects.
            TreeView_SetItemState(tree_.Hwnd(), categories_[c], open_[c] ? TVIS_EXPANDED : 0,
                                  TVIS_EXPANDED);
        }
    }
    SendMessageW(tree_.Hwnd(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(tree_.Hwnd(), nullptr, TRUE);

    if (before && !before->isCategory) {
        if (const HTREEITEM again = FindObject(before->kind, before->name)) tree_.Select(again);
    }
    relisting_ = false;
    byProgram_ = false;
    if (Current() != before) RaiseCurrentChanged(2);
}

void SchemaTree::RaiseCurrentChanged(int how) {
    if (onCurrentChanged) onCurrentChanged(how);
}

LRESULT SchemaTree::OnNotify(const NMHDR& nm, bool& handled) {
    handled = false;
    if (!tree_ || nm.hwndFrom != tree_.Hwnd()) return 0;
    handled = true;
    switch (nm.code) {
        case TVN_SELCHANGEDW: {
            if (relisting_) return 0;
            const auto& tv = reinterpret_cast<const NMTREEVIEWW&>(nm);
            int how = 2;
            if (!byProgram_ && tv.action == TVC_BYKEYBOARD) how = 0;
            if (!byProgram_ && tv.action == TVC_BYMOUSE) how = 1;
            RaiseCurrentChanged(how);
            return 0;
        }
        case TVN_ITEMEXPANDINGW: {
            const auto& tv = reinterpret_cast<const NMTREEVIEWW&>(nm);
            // Opening by the program (relisting, selecting an object) asks nobody.
            if (byProgram_) return FALSE;
            const std::optional<Node> node = NodeOf(tv.itemNew.hItem);
            if (!node) return FALSE;
            // Only real opening and closing ask; TVE_EXPANDPARTIAL and the like are not the user's.
            const UINT action = tv.action & (TVE_EXPAND | TVE_COLLAPSE | TVE_TOGGLE);
            bool allow = true;
            if (action == TVE_EXPAND && onExpanding) allow = onExpanding(*node);
            if (action == TVE_COLLAPSE && onCollapsing) allow = onCollapsing(*node);
            if (action == TVE_TOGGLE) {
                const bool open = (tv.itemNew.state & TVIS_EXPANDED) != 0;
                if (open && onCollapsing) allow = onCollapsing(*node);
                if (!open && onExpanding) allow = onExpanding(*node);
            }
            if (!allow && action == TVE_COLLAPSE) refusedCollapse_ = tv.itemNew.hItem;
            return allow ? FALSE : TRUE;  // TRUE keeps the item as it is
        }
        case NM_RCLICK:
            OnRightClick();
            return TRUE;  // handled here: no WM_CONTEXTMENU for the same click
    }
    handled = false;
    return 0;
}

void SchemaTree::OnRightClick() {
    const HWND hwnd = tree_.Hwnd();
    UINT flags = 0;
    const HTREEITEM item = tree_.HitTest(rightDown_, &flags);
    // Only the picture and the text count: not the indentation, the lines or the space to the
    // right of the text.
    if (!item || !(flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL))) return;
    if (tree_.Selected() != item) {
        // The selection's own notification reports 2 through byProgram_.
        SelectByProgram(item);
        if (!IsWindow(hwnd)) return;
    }
    if (onRightButton) onRightButton();
}

void SchemaTree::KeepRefusedCollapseOpen() {
    const HTREEITEM item = std::exchange(refusedCollapse_, nullptr);
    if (CategoryIndex(item) < 0 || tree_.Expanded(item)) return;
    const bool was = std::exchange(byProgram_, true);
    tree_.Expand(item, TVE_EXPAND);
    byProgram_ = was;
}

namespace {

}  // namespace

LRESULT SchemaTree::OnTreeMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_RBUTTONDOWN:
            rightDown_ = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            break;
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            // The menu key and Shift+F10 ask for the current item's popup. Taken here, down and
            // up, so that the system does not also make a context menu of them.
            if (win::IsMenuKey(wp)) {
                if ((msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) && onMenuKey) {
                    onMenuKey();
                }
                return 0;
            }
            break;
    }
    const LRESULT result = DefSubclassProc(hwnd, msg, wp, lp);
    if (refusedCollapse_) KeepRefusedCollapseOpen();
    return result;
}

}  // namespace app
