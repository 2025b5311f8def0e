/*
 * Wraps standard and common controls by sending them window messages and converting text between
 * UTF-8 and UTF-16. Every Create method goes through CreateControl, which adds WS_CHILD, passes
 * the id as the child id and applies a font. TabControl keeps a list of units per page, and every
 * call that changes pages or units ends in ApplyPage, which recomputes which units are shown. The
 * ChooseByUser and ClickByUser methods imitate user input by sending the notifications a real
 * click would send to the parent. ControlColours holds per-control colours and brushes for the
 * owner's WM_CTLCOLOR* handlers, and Timer kills its window timer on Stop or destruction.
 */
#include "win/Controls.h"

#include <windowsx.h>

#include "base/Text.h"
#include "win/ControlText.h"

namespace win {

// Control

int Control::Id() const {
    // A wrapper with no window reports id 0.
    return hwnd_ ? GetDlgCtrlID(hwnd_) : 0;
}

void Control::SetBox(const Box& box) {
    MoveWindow(hwnd_, box.x, box.y, box.w, box.h, TRUE);
}

Box Control::GetBox() const {
    RECT rc{};
    GetWindowRect(hwnd_, &rc);
    // GetWindowRect gives screen coordinates. Mapping both corners as two POINTs turns the
    // rectangle into the parent's client coordinates.
    MapWindowPoints(HWND_DESKTOP, GetParent(hwnd_), reinterpret_cast<POINT*>(&rc), 2);
    return {rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top};
}

void Control::Show(bool visible) {
    // SW_SHOWNA shows the control without activating it, so focus stays where it was.
    ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
}

bool Control::Visible() const {
    // This reads the style bit rather than calling IsWindowVisible. A control on a hidden page or
    // parent therefore still reports true.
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
    // The +1 is room for the NUL that GetWindowTextW writes. The string is then cut to the count
    // actually copied.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd_)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(hwnd_, text.data(), static_cast<int>(text.size()))));
    return base::Narrow(text);
}

bool Control::CreateControl(HWND parent, int id, const wchar_t* className, const std::string& text,
                            DWORD style, DWORD exStyle, const Box& box, HFONT font) {
    // The id travels in the HMENU argument, which is how a child window receives its control id.
    hwnd_ = CreateWindowExW(exStyle, className, base::Widen(text).c_str(), WS_CHILD | style, box.x,
                            box.y, box.w, box.h, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), nullptr);
    if (!hwnd_) return false;
    // Without an explicit font the parent's font is used. FALSE skips a redraw of the just-created
    // control.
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
    // Positions count UTF-16 units, so Length() is the end position. Selecting an empty range
    // there makes ReplaceSel insert rather than replace.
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
    // operator[] creates the entry on first use. A later Set for the same control overwrites its
    // colours and replaces its brush.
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
    // Without a background colour, the system button-face brush is returned; it belongs to the
    // system, not to this map.
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

// Button, CheckBox, GroupFrame

bool Button::Create(HWND parent, int id, const Box& box, const std::string& text, DWORD style,
                    HFONT font) {
    return CreateControl(parent, id, WC_BUTTONW, text, style, 0, box, font);
}

void Button::ClickByUser() {
    // Checked here so a disabled button never produces a click notification.
    if (!Enabled()) return;
    Send(hwnd_, BM_CLICK);
}

bool CheckBox::Create(HWND parent, int id, const Box& box, const std::string& text, DWORD style,
                      HFONT font) {
    return Button::Create(parent, id, box, text, style, font);
}

bool CheckBox::Checked() const {
    // BST_INDETERMINATE counts as not checked.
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
    // In a sorted combo the returned index can be anywhere in the list, not just at the end.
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
    // An invalid index gives CB_ERR and so "". Otherwise the buffer holds the reported length plus
    // the NUL.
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
    // CB_SETCURSEL does not notify the parent. This sends the same WM_COMMAND a user's choice
    // would produce.
    Send(GetParent(hwnd_), WM_COMMAND, MAKEWPARAM(Id(), CBN_SELCHANGE),
         reinterpret_cast<LPARAM>(hwnd_));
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
    // Inserting at the current page count appends the tab. ApplyPage follows because adding a
    // first page can change which page is current.
    const int page = static_cast<int>(Send(hwnd_, TCM_INSERTITEMW, static_cast<WPARAM>(PageCount()),
                                           reinterpret_cast<LPARAM>(&item)));
    ApplyPage();
    return page;
}

int TabControl::PageCount() const {
    return static_cast<int>(Send(hwnd_, TCM_GETITEMCOUNT));
}

std::string TabControl::PageCaption(int page) const {
    // Captions longer than 255 characters come back cut.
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
    // The unit is hidden or shown at once according to the current page.
    units_.push_back({unit, page, visible});
    ApplyPage();
}

void TabControl::SetUnitVisible(HWND unit, bool visible) {
    for (Unit& u : units_) {
        // An unknown hwnd changes nothing. UnitVisible likewise answers false for a unit that was
        // never added.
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
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so the units are updated here directly.
    Send(hwnd_, TCM_SETCURSEL, static_cast<WPARAM>(page));
    ApplyPage();
}

void TabControl::OnSelectionChanged() {
    ApplyPage();
}

void TabControl::ChooseByUser(int page) {
    // A nonzero answer to TCN_SELCHANGING vetoes the change. After TCN_SELCHANGE, the parent's
    // handler is expected to call OnSelectionChanged, since this method does not call ApplyPage
    // itself.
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
    // With FALSE, the window rectangle shrinks to the page area. Only offsets are applied, so
    // parent coordinates stay parent coordinates.
    TabCtrl_AdjustRect(hwnd_, FALSE, &rc);
    return {rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top};
}

void TabControl::ApplyPage() {
    const int current = Current();
    for (const Unit& u : units_) {
        // For example, a visible unit on page 1 is hidden while page 0 is current. With no tab
        // selected (-1), every unit is hidden.
        ShowWindow(u.hwnd, u.visible && u.page == current ? SW_SHOWNA : SW_HIDE);
    }
}

// Timer

bool Timer::Start(HWND hwnd, UINT_PTR id, UINT periodMs) {
    // Stopping first means a restart replaces the earlier timer. The fields are set only on
    // success, so a failed Start leaves Running() false.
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
        // FVIRTKEY is always added, so callers may pass only the modifier flags.
        table.push_back({static_cast<BYTE>(e.virt | FVIRTKEY), e.key, e.command});
    }
    return UniqueAccel(CreateAcceleratorTableW(table.data(), static_cast<int>(table.size())));
}

}  // namespace win
