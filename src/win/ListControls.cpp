// The tree and list wrappers: TreeView and the report-view ListView.
#include <optional>

#include "base/Text.h"
#include "win/ControlText.h"
#include "win/Controls.h"

namespace win {
namespace {

// Longest text read back from a caption or a tree item, and from a list cell (characters).
constexpr std::size_t kLongCaption = std::size_t{1} << 20;
// 2^24 = 16,777,216 characters, sixteen times kLongCaption's 1,048,576.
constexpr std::size_t kLongCell = std::size_t{1} << 24;

}  // namespace

// TreeView

bool TreeView::Create(HWND parent, int id, const Box& box, DWORD style, DWORD exStyle, HFONT font) {
    // A tree has no caption, so the text passed is empty; style, exStyle and font go through to
    // CreateControl.
    return CreateControl(parent, id, WC_TREEVIEWW, {}, style, exStyle, box, font);
}

void TreeView::SetExtendedStyle(DWORD mask, DWORD style) {
    // For TVM_SETEXTENDEDSTYLE, wParam is the mask and lParam the new values; only the bits set in
    // mask change.
    Send(hwnd_, TVM_SETEXTENDEDSTYLE, mask, static_cast<LPARAM>(style));
}

void TreeView::SetImageList(HIMAGELIST images) {
    // TVSIL_NORMAL is the list for item icons; the image and selectedImage given to Insert index
    // into it.
    Send(hwnd_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
}

// A null parent inserts at the root, and each item goes after its existing siblings. With direct
// set, TVM_INSERTITEMW is passed straight to that procedure through CallWindowProcW instead of
// being sent to the control. The result is the new item, or null on failure.
HTREEITEM TreeView::Insert(HTREEITEM parent, const std::string& text, int image, int selectedImage,
                           LPARAM value, WNDPROC direct) {
    std::wstring wide = base::Widen(text);
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent ? parent : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    // pszText points into wide, which lives until the message returns; the control copies the text
    // during the insert.
    insert.item.pszText = wide.data();
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    insert.item.lParam = value;
    const auto lp = reinterpret_cast<LPARAM>(&insert);
    return reinterpret_cast<HTREEITEM>(direct
                                           ? CallWindowProcW(direct, hwnd_, TVM_INSERTITEMW, 0, lp)
                                           : Send(hwnd_, TVM_INSERTITEMW, 0, lp));
}

std::string TreeView::ItemText(HTREEITEM item) const {
    // ReadGrowing is given kLongCaption as its bound and calls the lambda with a buffer and its
    // size in characters. The lambda returns nullopt when TVM_GETITEMW fails.
    return ReadGrowing(kLongCaption, [&](wchar_t* buffer, int size) -> std::optional<TextRead> {
        TVITEMW tv{};
        tv.mask = TVIF_TEXT;
        tv.hItem = item;
        tv.pszText = buffer;
        tv.cchTextMax = size;
        if (!Send(hwnd_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv))) return std::nullopt;
        // Reads through tv.pszText, the pointer as the control left it, not through buffer.
        return TextRead::Of(tv.pszText, size);
    });
}

LPARAM TreeView::ItemValue(HTREEITEM item) const {
    TVITEMW tv{};
    tv.mask = TVIF_PARAM;
    tv.hItem = item;
    // A failed TVM_GETITEMW returns 0, which callers cannot tell apart from an item stored with
    // value 0.
    if (!Send(hwnd_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv))) return 0;
    return tv.lParam;
}

HTREEITEM TreeView::Parent(HTREEITEM item) const {
    return TreeView_GetParent(hwnd_, item);
}

HTREEITEM TreeView::Root() const {
    return TreeView_GetRoot(hwnd_);
}

HTREEITEM TreeView::FirstChild(HTREEITEM item) const {
    return TreeView_GetChild(hwnd_, item);
}

HTREEITEM TreeView::NextSibling(HTREEITEM item) const {
    return TreeView_GetNextSibling(hwnd_, item);
}

int TreeView::Count() const {
    // TVM_GETCOUNT counts every item in the tree, not only the root's children.
    return static_cast<int>(TreeView_GetCount(hwnd_));
}

void TreeView::Delete(HTREEITEM item) {
    TreeView_DeleteItem(hwnd_, item);
}

void TreeView::DeleteAll() {
    TreeView_DeleteAllItems(hwnd_);
}

// code is a TVE_ value such as TVE_EXPAND, TVE_COLLAPSE or TVE_TOGGLE.
void TreeView::Expand(HTREEITEM item, UINT code) {
    TreeView_Expand(hwnd_, item, code);
}

bool TreeView::Expanded(HTREEITEM item) const {
    // The state mask asks only for TVIS_EXPANDED; the second AND turns the answer into a bool.
    return (TreeView_GetItemState(hwnd_, item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

void TreeView::Select(HTREEITEM item) {
    TreeView_SelectItem(hwnd_, item);
}

HTREEITEM TreeView::Selected() const {
    return TreeView_GetSelection(hwnd_);
}

// pt is in the tree's client coordinates. When flags is given, it receives the TVHT_ flags for
// where the point fell, even when no item is hit.
HTREEITEM TreeView::HitTest(POINT pt, UINT* flags) const {
    TVHITTESTINFO hit{};
    hit.pt = pt;
    const HTREEITEM item = TreeView_HitTest(hwnd_, &hit);
    if (flags) *flags = hit.flags;
    return item;
}

std::optional<RECT> TreeView::ItemRect(HTREEITEM item, bool textOnly) const {
    RECT rc{};
    // textOnly gives the rectangle around the label alone, otherwise the whole row. nullopt when
    // the item is not visible.
    if (!TreeView_GetItemRect(hwnd_, item, &rc, textOnly ? TRUE : FALSE)) return std::nullopt;
    return rc;
}

// ListView

bool ListView::Create(HWND parent, int id, const Box& box, DWORD style, DWORD exStyle, HFONT font) {
    return CreateControl(parent, id, WC_LISTVIEWW, {}, style, exStyle, box, font);
}

void ListView::SetExtendedStyle(DWORD mask, DWORD style) {
    Send(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, mask, static_cast<LPARAM>(style));
}

int ListView::AddColumn(const std::string& caption, int width, int format) {
    // Appends by inserting at index ColumnCount(); with three columns the new one gets index 3.
    return InsertColumn(ColumnCount(), caption, width, format);
}

int ListView::InsertColumn(int index, const std::string& caption, int width, int format) {
    std::wstring wide = base::Widen(caption);
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    col.fmt = format;
    col.cx = width;
    col.pszText = wide.data();
    // LVM_INSERTCOLUMNW returns the new column's index, or -1 on failure. format is an LVCFMT_
    // value.
    return static_cast<int>(
        Send(hwnd_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&col)));
}

void ListView::DeleteColumn(int index) {
    Send(hwnd_, LVM_DELETECOLUMN, static_cast<WPARAM>(index));
}

void ListView::DeleteAllColumns() {
    // Deletes from the last column down, so each index asked for still exists; with three columns
    // it deletes 2, then 1, then 0.
    for (int i = ColumnCount(); i > 0; --i) DeleteColumn(i - 1);
}

int ListView::ColumnCount() const {
    const HWND header = Header();
    // The count comes from the header control; a missing header counts as no columns.
    return header ? Header_GetItemCount(header) : 0;
}

std::string ListView::ColumnCaption(int index) const {
    return ReadGrowing(kLongCaption, [&](wchar_t* buffer, int size) -> std::optional<TextRead> {
        LVCOLUMNW col{};
        col.mask = LVCF_TEXT;
        col.pszText = buffer;
        col.cchTextMax = size;
        // A failed LVM_GETCOLUMNW (an index past the last column, say) ends the read with nullopt.
        if (!Send(hwnd_, LVM_GETCOLUMNW, static_cast<WPARAM>(index),
                  reinterpret_cast<LPARAM>(&col))) {
            return std::nullopt;
        }
        return TextRead::Of(col.pszText, size);
    });
}

void ListView::SetColumnCaption(int index, const std::string& caption) {
    std::wstring wide = base::Widen(caption);
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT;
    col.pszText = wide.data();
    Send(hwnd_, LVM_SETCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&col));
}

void ListView::SetColumnWidth(int index, int width) {
    // The width goes in the low word of lParam, and the high word is 0.
    Send(hwnd_, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index), MAKELPARAM(width, 0));
}

int ListView::ColumnWidth(int index) const {
    return static_cast<int>(Send(hwnd_, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(index)));
}

void ListView::SetItemCount(int count) {
    // In an ordinary list this reserves room for count items; in an LVS_OWNERDATA list it sets how
    // many rows there are.
    Send(hwnd_, LVM_SETITEMCOUNT, static_cast<WPARAM>(count), 0);
}

int ListView::ItemCount() const {
    return static_cast<int>(Send(hwnd_, LVM_GETITEMCOUNT));
}

void ListView::DeleteAllItems() {
    Send(hwnd_, LVM_DELETEALLITEMS);
}

int ListView::InsertItem(int row, const std::string& firstCell) {
    std::wstring wide = base::Widen(firstCell);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = wide.data();
    // Only the first cell is set here; the others take SetItemText. The result is the row the
    // control used, or -1.
    return static_cast<int>(Send(hwnd_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

void ListView::SetItemText(int row, int column, const std::string& text) {
    std::wstring wide = base::Widen(text);
    LVITEMW item{};
    // LVM_SETITEMTEXTW reads only iSubItem and pszText; column 0 replaces the first cell.
    item.iSubItem = column;
    item.pszText = wide.data();
    Send(hwnd_, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

std::string ListView::ItemText(int row, int column) const {
    // A cell holds a whole value, which may be far longer than any caption.
    return ReadGrowing(kLongCell, [&](wchar_t* buffer, int size) -> std::optional<TextRead> {
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = buffer;
        item.cchTextMax = size;
        // LVM_GETITEMTEXTW returns the characters copied.
        const LRESULT got = Send(hwnd_, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                                 reinterpret_cast<LPARAM>(&item));
        // Builds TextRead by hand rather than with TextRead::Of. It passes the count that
        // LVM_GETITEMTEXTW returned, alongside the text found before the first NUL within size.
        return TextRead{std::wstring_view(item.pszText, wcsnlen(item.pszText, size)),
                        static_cast<std::size_t>(got)};
    });
}

int ListView::SelectedCount() const {
    return static_cast<int>(Send(hwnd_, LVM_GETSELECTEDCOUNT));
}

bool ListView::IsSelected(int row) const {
    // lParam is the state mask, so only LVIS_SELECTED is asked for.
    return (Send(hwnd_, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) &
            LVIS_SELECTED) != 0;
}

HWND ListView::Header() const {
    // The header is the child control that holds the report view's column captions; ColumnCount
    // relies on it.
    return reinterpret_cast<HWND>(Send(hwnd_, LVM_GETHEADER));
}

}  // namespace win
