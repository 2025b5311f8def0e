#include "win/Controls.h"

#include <windowsx.h>

#include "base/Text.h"

namespace win {
namespace {

LRESULT Send(HWND hwnd, UINT msg, WPARAM wp = 0, LPARAM lp = 0) {
    return SendMessageW(hwnd, msg, wp, lp);
}

}  // namespace

// Control

int Control::Id() const {
    return hwnd_ ? GetDlgCtrlID(hwnd_) : 0;
}

void Control::SetBox(const Box& box) {
    MoveWindow(hwnd_, box.x, box.y, box.w, box.h, TRUE);
}

Box Control::GetBox() const {
    RECT rc{};
    GetWindowRect(hwnd_, &rc);
    MapWindowPoints(HWND_DESKTOP, GetParent(hwnd_), reinterpret_cast<POINT*>(&rc), 2);
    return {rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top};
}

void Control::Show(bool visible) {
    ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
}

bool Control::Visible() const {
    return (GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0;
}

void Control::Enable(bool enabled) {
    EnableWindow(hwnd_, enabled);
}

bool Control::Enabled() const {
    return IsWindowEnabled(hwnd_) != FALSE;
}

void Control::SetFont(HFONT font) {
    Send(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void Control::Focus() {
    SetFocus(hwnd_);
}

void Control::SetText(const std::string& utf8) {
    SetWindowTextW(hwnd_, base::Widen(utf8).c_str());
}

std::string Control::Text() const {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd_)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(hwnd_, text.data(), static_cast<int>(text.size()))));
    return base::Narrow(text);
}

bool Control::CreateControl(HWND parent, int id, const wchar_t* className, const std::string& text,
                            DWORD style, DWORD exStyle, const Box& box, HFONT font) {
    hwnd_ = CreateWindowExW(exStyle, className, base::Widen(text).c_str(), WS_CHILD | style, box.x,
                            box.y, box.w, box.h, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), nullptr);
    if (!hwnd_) return false;
    if (!font) font = reinterpret_cast<HFONT>(Send(parent, WM_GETFONT));
    if (font) Send(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return true;
}

// Edit

bool Edit::Create(HWND parent, int id, const Box& box, DWORD style, DWORD exStyle, HFONT font) {
    return CreateControl(parent, id, WC_EDITW, {}, style, exStyle, box, font);
}

void Edit::SetReadOnly(bool readOnly) {
    Send(hwnd_, EM_SETREADONLY, readOnly ? TRUE : FALSE);
}

bool Edit::ReadOnly() const {
    return (GetWindowLongPtrW(hwnd_, GWL_STYLE) & ES_READONLY) != 0;
}

void Edit::SetLimitText(int chars) {
    Send(hwnd_, EM_SETLIMITTEXT, static_cast<WPARAM>(chars));
}

void Edit::Select(int start, int end) {
    Send(hwnd_, EM_SETSEL, start, end);
}

void Edit::ReplaceSel(const std::string& utf8) {
    const std::wstring wide = base::Widen(utf8);
    Send(hwnd_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
}

void Edit::Append(const std::string& utf8) {
    const int end = Length();
    Select(end, end);
    ReplaceSel(utf8);
    Send(hwnd_, EM_SCROLLCARET);
}

int Edit::Length() const {
    return GetWindowTextLengthW(hwnd_);
}

// Label

bool Label::Create(HWND parent, int id, const Box& box, const std::string& text, DWORD style,
                   HFONT font) {
    return CreateControl(parent, id, WC_STATICW, text, style, 0, box, font);
}

// ControlColours

void ControlColours::Set(HWND control, COLORREF text, std::optional<COLORREF> background) {
    Colours& c = colours_[control];
    c.text = text;
    c.background = background;
    c.brush.Reset(background ? CreateSolidBrush(*background) : nullptr);
}

std::optional<LRESULT> ControlColours::Handle(HDC dc, HWND control) const {
    const auto it = colours_.find(control);
    if (it == colours_.end()) return std::nullopt;
    const Colours& c = it->second;
    SetTextColor(dc, c.text);
    if (c.background) {
        SetBkColor(dc, *c.background);
        return reinterpret_cast<LRESULT>(c.brush.Get());
    }
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

// Button, CheckBox, GroupFrame

bool Button::Create(HWND parent, int id, const Box& box, const std::string& text, DWORD style,
                    HFONT font) {
    return CreateControl(parent, id, WC_BUTTONW, text, style, 0, box, font);
}

void Button::ClickByUser() {
    if (!Enabled()) return;
    Send(hwnd_, BM_CLICK);
}

bool CheckBox::Create(HWND parent, int id, const Box& box, const std::string& text, DWORD style,
                      HFONT font) {
    return Button::Create(parent, id, box, text, style, font);
}

bool CheckBox::Checked() const {
    return Send(hwnd_, BM_GETCHECK) == BST_CHECKED;
}

void CheckBox::SetChecked(bool checked) {
    Send(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED);
}

bool GroupFrame::Create(HWND parent, int id, const Box& box, HFONT font) {
    // A frame lies beneath the units it surrounds; clipping them out keeps it from painting
    // over them.
    return CreateControl(parent, id, WC_BUTTONW, {}, WS_VISIBLE | WS_CLIPSIBLINGS | BS_GROUPBOX, 0,
                         box, font);
}

// ComboBox

bool ComboBox::Create(HWND parent, int id, const Box& box, DWORD style, HFONT font) {
    return CreateControl(parent, id, WC_COMBOBOXW, {}, style, 0, box, font);
}

int ComboBox::AddItem(const std::string& utf8) {
    const std::wstring wide = base::Widen(utf8);
    return static_cast<int>(Send(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str())));
}

void ComboBox::Clear() {
    Send(hwnd_, CB_RESETCONTENT);
}

int ComboBox::Count() const {
    return static_cast<int>(Send(hwnd_, CB_GETCOUNT));
}

void ComboBox::SetCurrent(int index) {
    Send(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(index));
}

int ComboBox::Current() const {
    return static_cast<int>(Send(hwnd_, CB_GETCURSEL));
}

std::string ComboBox::CurrentText() const {
    const int current = Current();
    return current >= 0 ? ItemText(current) : std::string();
}

std::string ComboBox::ItemText(int index) const {
    const LRESULT n = Send(hwnd_, CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
    if (n == CB_ERR) return {};
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    const LRESULT got = Send(hwnd_, CB_GETLBTEXT, static_cast<WPARAM>(index),
                             reinterpret_cast<LPARAM>(text.data()));
    text.resize(got == CB_ERR ? 0 : static_cast<size_t>(got));
    return base::Narrow(text);
}

void ComboBox::ChooseByUser(int index) {
    SetCurrent(index);
    Send(GetParent(hwnd_), WM_COMMAND, MAKEWPARAM(Id(), CBN_SELCHANGE),
         reinterpret_cast<LPARAM>(hwnd_));
}

// TreeView

bool TreeView::Create(HWND parent, int id, const Box& box, DWORD style, DWORD exStyle, HFONT font) {
    return CreateControl(parent, id, WC_TREEVIEWW, {}, style, exStyle, box, font);
}

void TreeView::SetExtendedStyle(DWORD mask, DWORD style) {
    Send(hwnd_, TVM_SETEXTENDEDSTYLE, mask, static_cast<LPARAM>(style));
}

void TreeView::SetImageList(HIMAGELIST images) {
    Send(hwnd_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
}

HTREEITEM TreeView::Insert(HTREEITEM parent, const std::string& text, int image, int selectedImage,
                           LPARAM value) {
    std::wstring wide = base::Widen(text);
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent ? parent : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = wide.data();
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    insert.item.lParam = value;
    return reinterpret_cast<HTREEITEM>(
        Send(hwnd_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

std::string TreeView::ItemText(HTREEITEM item) const {
    // TVM_GETITEMW has no length query; grow until the text fits with room to spare.
    for (size_t size = 256;; size *= 4) {
        std::wstring text(size, L'\0');
        TVITEMW tv{};
        tv.mask = TVIF_TEXT;
        tv.hItem = item;
        tv.pszText = text.data();
        tv.cchTextMax = static_cast<int>(size);
        if (!Send(hwnd_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv))) return {};
        const size_t n = wcsnlen(tv.pszText, size);
        if (n + 1 < size || size >= (1u << 20))
            return base::Narrow(std::wstring_view(tv.pszText, n));
    }
}

LPARAM TreeView::ItemValue(HTREEITEM item) const {
    TVITEMW tv{};
    tv.mask = TVIF_PARAM;
    tv.hItem = item;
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
    return static_cast<int>(TreeView_GetCount(hwnd_));
}

void TreeView::Delete(HTREEITEM item) {
    TreeView_DeleteItem(hwnd_, item);
}

void TreeView::DeleteAll() {
    TreeView_DeleteAllItems(hwnd_);
}

void TreeView::Expand(HTREEITEM item, UINT code) {
    TreeView_Expand(hwnd_, item, code);
}

bool TreeView::Expanded(HTREEITEM item) const {
    return (TreeView_GetItemState(hwnd_, item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

void TreeView::Select(HTREEITEM item) {
    TreeView_SelectItem(hwnd_, item);
}

HTREEITEM TreeView::Selected() const {
    return TreeView_GetSelection(hwnd_);
}

HTREEITEM TreeView::HitTest(POINT pt, UINT* flags) const {
    TVHITTESTINFO hit{};
    hit.pt = pt;
    const HTREEITEM item = TreeView_HitTest(hwnd_, &hit);
    if (flags) *flags = hit.flags;
    return item;
}

std::optional<RECT> TreeView::ItemRect(HTREEITEM item, bool textOnly) const {
    RECT rc{};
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
    return InsertColumn(ColumnCount(), caption, width, format);
}

int ListView::InsertColumn(int index, const std::string& caption, int width, int format) {
    std::wstring wide = base::Widen(caption);
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    col.fmt = format;
    col.cx = width;
    col.pszText = wide.data();
    return static_cast<int>(
        Send(hwnd_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&col)));
}

void ListView::DeleteColumn(int index) {
    Send(hwnd_, LVM_DELETECOLUMN, static_cast<WPARAM>(index));
}

void ListView::DeleteAllColumns() {
    for (int i = ColumnCount(); i > 0; --i) DeleteColumn(i - 1);
}

int ListView::ColumnCount() const {
    const HWND header = Header();
    return header ? Header_GetItemCount(header) : 0;
}

std::string ListView::ColumnCaption(int index) const {
    for (size_t size = 256;; size *= 4) {
        std::wstring text(size, L'\0');
        LVCOLUMNW col{};
        col.mask = LVCF_TEXT;
        col.pszText = text.data();
        col.cchTextMax = static_cast<int>(size);
        if (!Send(hwnd_, LVM_GETCOLUMNW, static_cast<WPARAM>(index),
                  reinterpret_cast<LPARAM>(&col))) {
            return {};
        }
        const size_t n = wcsnlen(col.pszText, size);
        if (n + 1 < size || size >= (1u << 20))
            return base::Narrow(std::wstring_view(col.pszText, n));
    }
}

void ListView::SetColumnCaption(int index, const std::string& caption) {
    std::wstring wide = base::Widen(caption);
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT;
    col.pszText = wide.data();
    Send(hwnd_, LVM_SETCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&col));
}

void ListView::SetColumnWidth(int index, int width) {
    Send(hwnd_, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index), MAKELPARAM(width, 0));
}

int ListView::ColumnWidth(int index) const {
    return static_cast<int>(Send(hwnd_, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(index)));
}

void ListView::SetItemCount(int count) {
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
    return static_cast<int>(Send(hwnd_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

void ListView::SetItemText(int row, int column, const std::string& text) {
    std::wstring wide = base::Widen(text);
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = wide.data();
    Send(hwnd_, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

std::string ListView::ItemText(int row, int column) const {
    // LVM_GETITEMTEXTW returns the characters copied; a full buffer may mean a cut.
    for (size_t size = 256;; size *= 4) {
        std::wstring text(size, L'\0');
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text.data();
        item.cchTextMax = static_cast<int>(size);
        const LRESULT n = Send(hwnd_, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                               reinterpret_cast<LPARAM>(&item));
        const size_t got = static_cast<size_t>(n);
        if (got + 1 < size || size >= (1u << 24)) {
            return base::Narrow(std::wstring_view(item.pszText, wcsnlen(item.pszText, size)));
        }
    }
}

int ListView::SelectedCount() const {
    return static_cast<int>(Send(hwnd_, LVM_GETSELECTEDCOUNT));
}

bool ListView::IsSelected(int row) const {
    return (Send(hwnd_, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) &
            LVIS_SELECTED) != 0;
}

HWND ListView::Header() const {
    return reinterpret_cast<HWND>(Send(hwnd_, LVM_GETHEADER));
}

// TabControl

bool TabControl::Create(HWND parent, int id, const Box& box, DWORD style, HFONT font) {
    return CreateControl(parent, id, WC_TABCONTROLW, {}, style, 0, box, font);
}

int TabControl::AddPage(const std::string& caption) {
    std::wstring wide = base::Widen(caption);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = wide.data();
    const int page = static_cast<int>(Send(hwnd_, TCM_INSERTITEMW, static_cast<WPARAM>(PageCount()),
                                           reinterpret_cast<LPARAM>(&item)));
    ApplyPage();
    return page;
}

int TabControl::PageCount() const {
    return static_cast<int>(Send(hwnd_, TCM_GETITEMCOUNT));
}

std::string TabControl::PageCaption(int page) const {
    wchar_t buffer[256] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = buffer;
    item.cchTextMax = static_cast<int>(std::size(buffer));
    if (!Send(hwnd_, TCM_GETITEMW, static_cast<WPARAM>(page), reinterpret_cast<LPARAM>(&item))) {
        return {};
    }
    return base::Narrow(item.pszText);
}

void TabControl::AddUnit(int page, HWND unit, bool visible) {
    units_.push_back({unit, page, visible});
    ApplyPage();
}

void TabControl::SetUnitVisible(HWND unit, bool visible) {
    for (Unit& u : units_) {
        if (u.hwnd == unit) u.visible = visible;
    }
    ApplyPage();
}

bool TabControl::UnitVisible(HWND unit) const {
    for (const Unit& u : units_) {
        if (u.hwnd == unit) return u.visible;
    }
    return false;
}

int TabControl::Current() const {
    return static_cast<int>(Send(hwnd_, TCM_GETCURSEL));
}

void TabControl::SetCurrent(int page) {
    Send(hwnd_, TCM_SETCURSEL, static_cast<WPARAM>(page));
    ApplyPage();
}

void TabControl::OnSelectionChanged() {
    ApplyPage();
}

void TabControl::ChooseByUser(int page) {
    NMHDR changing{hwnd_, static_cast<UINT_PTR>(Id()), static_cast<UINT>(TCN_SELCHANGING)};
    if (Send(GetParent(hwnd_), WM_NOTIFY, changing.idFrom, reinterpret_cast<LPARAM>(&changing))) {
        return;  // the owner refused the change
    }
    Send(hwnd_, TCM_SETCURSEL, static_cast<WPARAM>(page));
    NMHDR changed{hwnd_, static_cast<UINT_PTR>(Id()), static_cast<UINT>(TCN_SELCHANGE)};
    Send(GetParent(hwnd_), WM_NOTIFY, changed.idFrom, reinterpret_cast<LPARAM>(&changed));
}

Box TabControl::DisplayArea() const {
    const Box box = GetBox();
    RECT rc{box.x, box.y, box.x + box.w, box.y + box.h};
    TabCtrl_AdjustRect(hwnd_, FALSE, &rc);
    return {rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top};
}

void TabControl::ApplyPage() {
    const int current = Current();
    for (const Unit& u : units_) {
        ShowWindow(u.hwnd, u.visible && u.page == current ? SW_SHOWNA : SW_HIDE);
    }
}

// Timer

bool Timer::Start(HWND hwnd, UINT_PTR id, UINT periodMs) {
    Stop();
    if (!SetTimer(hwnd, id, periodMs, nullptr)) return false;
    hwnd_ = hwnd;
    id_ = id;
    period_ = periodMs;
    return true;
}

void Timer::Stop() {
    if (hwnd_) KillTimer(hwnd_, id_);
    hwnd_ = nullptr;
}

// Accelerators

UniqueAccel MakeAccelerators(const std::vector<Accelerator>& entries) {
    std::vector<ACCEL> table;
    table.reserve(entries.size());
    for (const Accelerator& e : entries) {
        table.push_back({static_cast<BYTE>(e.virt | FVIRTKEY), e.key, e.command});
    }
    return UniqueAccel(CreateAcceleratorTableW(table.data(), static_cast<int>(table.size())));
}

}  // namespace win
