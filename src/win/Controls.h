#pragma once
// Thin wrappers over the standard and common controls: an HWND plus typed methods over
// SendMessageW, UTF-8 in and out. Create() always adds WS_CHILD and sends the font (the given
// one, else the parent's WM_GETFONT). Child controls die with their parent; the wrappers never
// destroy them.
#include <windows.h>
#include <commctrl.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "win/Handles.h"

namespace win {

using base::Box;

class Control {
public:
    HWND Hwnd() const { return hwnd_; }
    int Id() const;
    explicit operator bool() const { return hwnd_ != nullptr; }

    void SetBox(const Box& box);
    Box GetBox() const;  // in the parent's client coordinates
    void Show(bool visible);
    bool Visible() const;  // the WS_VISIBLE style: visible in its own right
    void Enable(bool enabled);
    bool Enabled() const;
    void SetFont(HFONT font);
    void Focus();
    // The window text; for an edit or an editable combo box, its contents.
    void SetText(const std::string& utf8);
    std::string Text() const;

protected:
    bool CreateControl(HWND parent, int id, const wchar_t* className, const std::string& text,
                       DWORD style, DWORD exStyle, const Box& box, HFONT font);
    HWND hwnd_ = nullptr;
};

// Single- or multi-line edit box.
class Edit : public Control {
public:
    static constexpr DWORD kDefaultStyle = WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
    bool Create(HWND parent, int id, const Box& box, DWORD style = kDefaultStyle,
                DWORD exStyle = WS_EX_CLIENTEDGE, HFONT font = nullptr);
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const;
    // 0 lifts the limit to the control's maximum.
    void SetLimitText(int chars);
    // Selection positions count UTF-16 units; -1 as end means the end of the text.
    void Select(int start, int end);
    void SelectAll() { Select(0, -1); }
    void ReplaceSel(const std::string& utf8);
    // Puts the caret after the last character and inserts there; the view follows the caret.
    void Append(const std::string& utf8);
    int Length() const;  // UTF-16 units
};

// Static text.
class Label : public Control {
public:
    static constexpr DWORD kDefaultStyle = WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
    bool Create(HWND parent, int id, const Box& box, const std::string& text = {},
                DWORD style = kDefaultStyle, HFONT font = nullptr);
};

// Text and background colours of child controls, answered in the owner's WM_CTLCOLORSTATIC /
// WM_CTLCOLOREDIT. A read-only or disabled edit asks with WM_CTLCOLORSTATIC.
class ControlColours {
public:
    // No background: the dialog face colour, the one a static control has by default.
    void Set(HWND control, COLORREF text, std::optional<COLORREF> background = std::nullopt);
    // The brush to return from the WM_CTLCOLOR* message, or nullopt when the control has no
    // colours set here (then pass the message on).
    std::optional<LRESULT> Handle(HDC dc, HWND control) const;

private:
    struct Colours {
        COLORREF text;
        std::optional<COLORREF> background;
        UniqueBrush brush;
    };
    std::map<HWND, Colours> colours_;
};

class Button : public Control {
public:
    static constexpr DWORD kDefaultStyle = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    bool Create(HWND parent, int id, const Box& box, const std::string& text,
                DWORD style = kDefaultStyle, HFONT font = nullptr);
    // What a mouse click does: WM_COMMAND BN_CLICKED to the parent, nothing when disabled.
    void ClickByUser();
};

class CheckBox : public Button {
public:
    static constexpr DWORD kDefaultStyle = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
    bool Create(HWND parent, int id, const Box& box, const std::string& text,
                DWORD style = kDefaultStyle, HFONT font = nullptr);
    bool Checked() const;
    void SetChecked(bool checked);
};

// A group box without a title, used as a border.
class GroupFrame : public Control {
public:
    bool Create(HWND parent, int id, const Box& box, HFONT font = nullptr);
};

class ComboBox : public Control {
public:
    // The box's height includes the drop-down list.
    static constexpr DWORD kDropDownList = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
    static constexpr DWORD kEditable =
        WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL;
    bool Create(HWND parent, int id, const Box& box, DWORD style = kDropDownList,
                HFONT font = nullptr);
    int AddItem(const std::string& utf8);  // the new item's index
    void Clear();
    int Count() const;
    void SetCurrent(int index);  // -1 clears the choice
    int Current() const;         // -1 when nothing is chosen
    std::string ItemText(int index) const;
    std::string CurrentText() const;  // the chosen item's text; "" when nothing is chosen
    // What a user's choice does: selects the item and sends CBN_SELCHANGE to the parent.
    void ChooseByUser(int index);
};

class TreeView : public Control {
public:
    static constexpr DWORD kDefaultStyle =
        WS_VISIBLE | WS_TABSTOP | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
    bool Create(HWND parent, int id, const Box& box, DWORD style = kDefaultStyle, DWORD exStyle = 0,
                HFONT font = nullptr);
    // TVS_EX_* styles go through their message, never into the window's extended style.
    void SetExtendedStyle(DWORD mask, DWORD style);
    void SetImageList(HIMAGELIST images);
    // Adds after the parent's last child; parent nullptr (TVI_ROOT) is the top level. With
    // `direct`, the control's own procedure, the message passes by the control's subclasses.
    HTREEITEM Insert(HTREEITEM parent, const std::string& text, int image, int selectedImage,
                     LPARAM value = 0, WNDPROC direct = nullptr);
    std::string ItemText(HTREEITEM item) const;
    LPARAM ItemValue(HTREEITEM item) const;
    HTREEITEM Parent(HTREEITEM item) const;
    HTREEITEM Root() const;  // the first top-level item
    HTREEITEM FirstChild(HTREEITEM item) const;
    HTREEITEM NextSibling(HTREEITEM item) const;
    int Count() const;
    void Delete(HTREEITEM item);
    void DeleteAll();
    void Expand(HTREEITEM item, UINT code = TVE_EXPAND);
    bool Expanded(HTREEITEM item) const;
    void Select(HTREEITEM item);
    HTREEITEM Selected() const;
    // The item at a point in the tree's client coordinates; flags receive TVHT_*.
    HTREEITEM HitTest(POINT pt, UINT* flags = nullptr) const;
    // The rectangle of the item's text (textOnly) or of its whole line, client coordinates.
    std::optional<RECT> ItemRect(HTREEITEM item, bool textOnly = true) const;
};

// Report-view list; virtual (LVS_OWNERDATA) when the style says so.
class ListView : public Control {
public:
    static constexpr DWORD kDefaultStyle = WS_VISIBLE | WS_TABSTOP | LVS_REPORT;
    bool Create(HWND parent, int id, const Box& box, DWORD style = kDefaultStyle, DWORD exStyle = 0,
                HFONT font = nullptr);
    // LVS_EX_* styles go through their message, never into the window's extended style.
    void SetExtendedStyle(DWORD mask, DWORD style);
    int AddColumn(const std::string& caption, int width, int format = LVCFMT_LEFT);
    int InsertColumn(int index, const std::string& caption, int width, int format = LVCFMT_LEFT);
    void DeleteColumn(int index);
    void DeleteAllColumns();
    int ColumnCount() const;
    std::string ColumnCaption(int index) const;
    void SetColumnCaption(int index, const std::string& caption);
    void SetColumnWidth(int index, int width);
    int ColumnWidth(int index) const;
    // Rows of a virtual list: only the count is stored.
    void SetItemCount(int count);
    int ItemCount() const;
    void DeleteAllItems();
    int InsertItem(int row, const std::string& firstCell);
    void SetItemText(int row, int column, const std::string& text);
    // The cell's whole text, whatever its length (a virtual list asks its owner).
    std::string ItemText(int row, int column) const;
    int SelectedCount() const;
    bool IsSelected(int row) const;
    HWND Header() const;
};

// Tab control with the units of each page: only the units of the page on show are visible,
// and of those only the ones that are visible in their own right.
class TabControl : public Control {
public:
    static constexpr DWORD kDefaultStyle = WS_VISIBLE | WS_CLIPSIBLINGS;
    bool Create(HWND parent, int id, const Box& box, DWORD style = kDefaultStyle,
                HFONT font = nullptr);
    int AddPage(const std::string& caption);  // the page's index
    int PageCount() const;
    std::string PageCaption(int page) const;
    // The unit belongs to the page from now on; it must not belong to another page.
    void AddUnit(int page, HWND unit, bool visible = true);
    // Whether the unit is visible in its own right; shown only while its page is current.
    void SetUnitVisible(HWND unit, bool visible);
    bool UnitVisible(HWND unit) const;
    int Current() const;
    // A change by the program: selects the page and shows its units.
    void SetCurrent(int page);
    // Call on TCN_SELCHANGE: the user has chosen a page; shows its units.
    void OnSelectionChanged();
    // What a click on a tab does: selects it and sends TCN_SELCHANGE to the parent.
    void ChooseByUser(int page);
    // The page area below the tab strip, in the parent's client coordinates.
    Box DisplayArea() const;

private:
    void ApplyPage();
    struct Unit {
        HWND hwnd;
        int page;
        bool visible;
    };
    std::vector<Unit> units_;
};

// A window timer with a named id, killed with its owner object.
class Timer {
public:
    Timer() = default;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer() { Stop(); }
    bool Start(HWND hwnd, UINT_PTR id, UINT periodMs);
    void Stop();
    bool Running() const { return hwnd_ != nullptr; }
    UINT_PTR Id() const { return id_; }
    UINT Period() const { return period_; }

private:
    HWND hwnd_ = nullptr;
    UINT_PTR id_ = 0;
    UINT period_ = 0;
};

// A keyboard accelerator: virt is FVIRTKEY plus FCONTROL/FSHIFT/FALT, key a VK_ code.
struct Accelerator {
    BYTE virt;
    WORD key;
    WORD command;
};
UniqueAccel MakeAccelerators(const std::vector<Accelerator>& entries);

// The keys that ask for a popup menu from the keyboard: the menu key and Shift+F10.
inline bool IsMenuKey(WPARAM vk) {
    return vk == VK_APPS || (vk == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000) != 0);
}

}  // namespace win
