#include "app/ResultViews.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "app/DataListSelection.h"
#include "app/UiText.h"
#include "base/Text.h"
#include "model/CellText.h"
#include "model/CopyText.h"
#include "model/Layout.h"
#include "model/ResultStore.h"
#include "model/SqlRunner.h"
#include "win/Clipboard.h"
#include "win/Dpi.h"
#include "win/Subclass.h"

namespace app {
namespace {

constexpr int kResultFontHeight = 14;
constexpr int kTabFontHeight = 12;
constexpr const char* kTabFace = "SimSun";
constexpr int kTabHeight = 20;
constexpr int kMinColumnWidth = 50;
constexpr int kMaxColumnWidth = 400;
constexpr int kColumnPadding = 16;
// Longer cell texts are measured by their start only: the width is capped anyway.
constexpr std::size_t kMeasuredChars = 120;

// Every line break becomes CR LF, the only one a multi-line edit shows as a break.
std::string WithCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::string DroppedNotice(std::size_t lines) {
    return text::kLogDroppedBefore + std::to_string(lines) + text::kLogDroppedAfter;
}

}  // namespace

bool ResultViews::Create(HWND parent, int tabsId, int resultBoxId, int dataListId, int dpi) {
    dpi_ = dpi;
    BuildFonts();
    // Not a tab stop; a second row of tabs only when one does not hold them; tips show the
    // captions.
    constexpr DWORD kTabStyle = WS_VISIBLE | WS_CLIPSIBLINGS | TCS_MULTILINE | TCS_TOOLTIPS;
    if (!tabs_.Create(parent, tabsId, {}, kTabStyle, tabFont_.Get())) return false;
    tabs_.AddPage(text::kOutcomePage);
    tabs_.AddPage(text::kDataPage);
    ApplyTabHeight();

    // Wraps at its width (no horizontal scrolling), follows the caret down, no scroll bars, no
    // border; the selection is hidden without the focus (no ES_NOHIDESEL).
    constexpr DWORD kResultStyle =
        WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_LEFT;
    if (!resultBox_.Create(parent, resultBoxId, {}, kResultStyle, 0, resultFont_.Get()))
        return false;
    resultBox_.SetLimitText(0);
    colours_.Set(resultBox_.Hwnd(), RGB(0, 0, 0), RGB(255, 255, 255));

    // Virtual report list: the store answers for every cell. Captions are not buttons, so a
    // click on one sorts nothing; no LVS_SHOWSELALWAYS, so the highlight goes with the focus.
    constexpr DWORD kListStyle = WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_NOSORTHEADER;
    if (!dataList_.Create(parent, dataListId, {}, kListStyle, 0, listFont_.Get())) return false;
    dataList_.SetExtendedStyle(LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    if (!AttachRowSelection(dataList_.Hwnd(), selection_)) return false;
    // The menu key and Shift+F10 ask the owner for the list's popup menu, as a right click does;
    // taken down and up, so that the system does not make a second one of them.
    const bool menuKeys = win::AttachSubclass(dataList_.Hwnd(), [](HWND list, UINT msg, WPARAM wp,
                                                                  LPARAM lp) -> LRESULT {
        const bool key = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
        if (!(key || msg == WM_KEYUP || msg == WM_SYSKEYUP) || !win::IsMenuKey(wp))
            return DefSubclassProc(list, msg, wp, lp);
        if (key) SendMessageW(GetParent(list), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), -1);
        return 0;
    });
    if (!menuKeys) return false;
    ListView_SetTextColor(dataList_.Hwnd(), RGB(0, 0, 0));
    ListView_SetTextBkColor(dataList_.Hwnd(), RGB(255, 255, 255));
    ListView_SetBkColor(dataList_.Hwnd(), RGB(255, 255, 255));

    // The page units lie over the tab control, which must stay beneath them.
    SetWindowPos(tabs_.Hwnd(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    tabs_.AddUnit(kOutcomePage, resultBox_.Hwnd());
    tabs_.AddUnit(kDataPage, dataList_.Hwnd());
    tabs_.SetCurrent(kOutcomePage);
    return true;
}

void ResultViews::BuildFonts() {
    tabFont_ = win::MakeFont(kTabFontHeight, FW_NORMAL, dpi_, kTabFace);
    resultFont_ = win::MakeFont(kResultFontHeight, FW_NORMAL, dpi_);
    listFont_ = win::MessageFont(dpi_);
    textWidths_.clear();
}

void ResultViews::ApplyTabHeight() {
    // 20 design pixels, or the font's height if that is larger.
    int fontHeight = 0;
    {
        win::WindowDc dc(tabs_.Hwnd());
        win::SelectedObject font(dc.Get(), tabFont_.Get());
        TEXTMETRICW tm{};
        if (GetTextMetricsW(dc.Get(), &tm)) fontHeight = tm.tmHeight;
    }
    const int height = std::max(base::Scale(kTabHeight, dpi_), fontHeight);
    SendMessageW(tabs_.Hwnd(), TCM_SETITEMSIZE, 0, MAKELPARAM(0, height));
}

void ResultViews::Layout(int x, int y, int w, int h) {
    if (!tabs_) return;
    const base::Box box{x, y, w, h};
    tabs_.SetBox(box);
    const model::ResultPagesLayout pages = model::LayoutResultPages(box, dpi_);
    resultBox_.SetBox(pages.resultBox);
    dataList_.SetBox(pages.dataList);
}

void ResultViews::SetDpi(int dpi) {
    if (!tabs_ || dpi == dpi_) return;
    dpi_ = dpi;
    BuildFonts();
    tabs_.SetFont(tabFont_.Get());
    resultBox_.SetFont(resultFont_.Get());
    dataList_.SetFont(listFont_.Get());
    ApplyTabHeight();
    FitColumns();
}

void ResultViews::ShowPage(int page) {
    tabs_.SetCurrent(page);
}

HWND ResultViews::PageUnit() const {
    return CurrentPage() == kDataPage ? dataList_.Hwnd() : resultBox_.Hwnd();
}

void ResultViews::StepPage(int step) {
    if (!tabs_) return;
    const int pages = tabs_.PageCount();
    if (pages <= 0) return;
    const HWND before = PageUnit();
    const HWND focus = GetFocus();
    const bool focusGoesAlong = focus && (focus == before || IsChild(before, focus));
    ShowPage(((CurrentPage() + step) % pages + pages) % pages);
    if (focusGoesAlong) SetFocus(PageUnit());
}

void ResultViews::AppendLine(const std::string& utf8) {
    AppendLines(std::span<const std::string>(&utf8, 1));
}

void ResultViews::AppendLines(std::span<const std::string> added) {
    if (added.empty()) return;
    std::vector<std::string> lines;
    std::vector<std::size_t> lengths;
    lines.reserve(added.size());
    lengths.reserve(added.size());
    for (const std::string& line : added) {
        lines.push_back(WithCrLf(line));
        lengths.push_back(base::Widen(lines.back()).size());
    }

    // The oldest lines go first, kept and new alike, until the rest is within the bounds; the
    // newest line stays whatever its length.
    const std::size_t kept = logLines_.size();
    std::size_t count = kept + lines.size();
    std::size_t chars = logChars_;
    for (std::size_t i = 0; i < lines.size(); ++i) chars += lengths[i] + (kept + i > 0 ? 2 : 0);
    std::size_t drop = 0;       // of all the lines, kept ones first
    std::size_t dropChars = 0;  // of the kept ones, each with the break after it
    while (count > 1 && (count > bounds_.lines || chars > bounds_.chars)) {
        const std::size_t length = drop < kept ? logLines_[drop] : lengths[drop - kept];
        if (drop < kept) dropChars += length + 2;
        chars -= length + 2;
        --count;
        ++drop;
    }

    std::string appended;
    if (drop > 0) {
        droppedLines_ += drop;
        const std::string notice = DroppedNotice(droppedLines_);
        if (drop < kept) {
            // The notice and the dropped lines give way to the new notice in one replacement.
            resultBox_.Select(0, static_cast<int>(noticeChars_ + dropChars));
            resultBox_.ReplaceSel(notice + "\r\n");
        } else {
            resultBox_.SelectAll();
            resultBox_.ReplaceSel({});
            appended = notice + "\r\n";
        }
        noticeChars_ = base::Widen(notice).size() + 2;
        const std::size_t gone = std::min(drop, kept);
        logLines_.erase(logLines_.begin(), logLines_.begin() + static_cast<std::ptrdiff_t>(gone));
        logChars_ = 0;
        for (std::size_t i = 0; i < logLines_.size(); ++i)
            logChars_ += logLines_[i] + (i > 0 ? 2 : 0);
    }
    const std::size_t firstNew = drop > kept ? drop - kept : 0;
    for (std::size_t i = firstNew; i < lines.size(); ++i) {
        const bool first = logLines_.empty();
        if (!first) appended += "\r\n";
        appended += lines[i];
        logLines_.push_back(lengths[i]);
        logChars_ += lengths[i] + (first ? 0 : 2);
    }
    resultBox_.Append(appended);
}

void ResultViews::RemoveLastLine() {
    if (logLines_.empty()) return;
    // The notice of dropped lines, when there is one, stands before the kept lines.
    const std::size_t length = logLines_.back() + (logLines_.size() > 1 ? 2 : 0);
    const std::size_t end = noticeChars_ + logChars_;
    resultBox_.Select(static_cast<int>(end - length), static_cast<int>(end));
    resultBox_.ReplaceSel({});
    logLines_.pop_back();
    logChars_ -= length;
}

void ResultViews::ShowStore(const model::ResultStore* store) {
    if (!dataList_) return;
    store_ = store;
    const HWND list = dataList_.Hwnd();
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    // Dropping the rows first resets the scroll position and the selection for the new result.
    ListView_SetItemCountEx(list, 0, 0);
    dataList_.DeleteAllColumns();
    shownColumns_ = store_ ? store_->ColumnCount() : 0;
    fittedRows_ = 0;
    for (std::size_t col = 0; col < shownColumns_; ++col)
        dataList_.AddColumn(store_->Columns()[col], base::Scale(kMinColumnWidth, dpi_));
    FitColumns();
    if (store_) {
        const std::size_t rows = std::min<std::size_t>(store_->RowCount(), model::kShownRowLimit);
        ListView_SetItemCountEx(list, static_cast<int>(rows), 0);
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

void ResultViews::RowsGrew() {
    if (!dataList_ || !store_) return;
    if (store_->ColumnCount() != shownColumns_) {
        ShowStore(store_);
        return;
    }
    const std::size_t rows = std::min<std::size_t>(store_->RowCount(), model::kShownRowLimit);
    ListView_SetItemCountEx(dataList_.Hwnd(), static_cast<int>(rows),
                            LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    if (fittedRows_ < kWidthSampleRows && rows > fittedRows_) FitColumns();
}

void ResultViews::RowsEdited() {
    if (!dataList_ || !store_) return;
    const HWND list = dataList_.Hwnd();
    const std::size_t rows = std::min<std::size_t>(store_->RowCount(), model::kShownRowLimit);
    if (rows != static_cast<std::size_t>(ListView_GetItemCount(list))) {
        selection_.Clear();
        ListView_SetItemCountEx(list, static_cast<int>(rows), LVSICF_NOSCROLL);
    }
    InvalidateRect(list, nullptr, FALSE);
}

void ResultViews::FitColumns() {
    if (!store_) return;
    const HWND list = dataList_.Hwnd();
    const std::size_t rows = std::min(store_->RowCount(), kWidthSampleRows);
    const int padding = base::Scale(kColumnPadding, dpi_);
    const int least = base::Scale(kMinColumnWidth, dpi_), most = base::Scale(kMaxColumnWidth, dpi_);
    // The width the list gives for a text (LVM_GETSTRINGWIDTHW), with one device context for all
    // of them where the list takes one for each, and each text measured once while the font
    // stays: a run fits the same leading rows again as they grow and when they are kept.
    win::WindowDc dc(list);
    win::SelectedObject font(dc.Get(), listFont_.Get());
    auto measure = [&](const std::string& text) {
        std::wstring wide = base::Widen(text);
        if (const auto known = textWidths_.find(wide); known != textWidths_.end())
            return known->second;
        SIZE size{};
        GetTextExtentPoint32W(dc.Get(), wide.c_str(), static_cast<int>(wide.size()), &size);
        if (textWidths_.size() >= kKeptTextWidths) textWidths_.clear();
        textWidths_.emplace(std::move(wide), static_cast<int>(size.cx));
        return static_cast<int>(size.cx);
    };
    for (std::size_t col = 0; col < shownColumns_; ++col) {
        int width = measure(model::OneLinePrefix(store_->Columns()[col], kMeasuredChars));
        for (std::size_t row = 0; row < rows && width < most; ++row)
            width =
                std::max(width, measure(model::ShownCellText(*store_, row, col, kMeasuredChars)));
        dataList_.SetColumnWidth(static_cast<int>(col), std::clamp(width + padding, least, most));
    }
    fittedRows_ = rows;
}

void ResultViews::OnGetDispInfo(NMLVDISPINFOW& info) const {
    LVITEMW& item = info.item;
    if ((item.mask & LVIF_STATE) && (item.stateMask & LVIS_SELECTED)) {
        item.state &= ~static_cast<UINT>(LVIS_SELECTED);
        if (item.iItem >= 0 && selection_.Contains(static_cast<std::size_t>(item.iItem)))
            item.state |= LVIS_SELECTED;
    }
    if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
    item.pszText[0] = L'\0';
    if (!store_ || item.iItem < 0 || item.iSubItem < 0) return;
    const auto row = static_cast<std::size_t>(item.iItem);
    const auto col = static_cast<std::size_t>(item.iSubItem);
    // A store reset while the list still shows the old count answers nothing for the rows it
    // no longer has.
    if (row >= store_->RowCount() || col >= store_->ColumnCount()) return;
    // Only what the list's buffer holds is converted, however long the cell.
    const auto room = static_cast<std::size_t>(item.cchTextMax - 1);
    const std::wstring text = base::Widen(model::ShownCellText(*store_, row, col, room));
    const std::size_t n = std::min(text.size(), room);
    std::memcpy(item.pszText, text.data(), n * sizeof(wchar_t));
    item.pszText[n] = L'\0';
}

LRESULT ResultViews::OnNotify(const NMHDR& nm, bool& handled) {
    handled = false;
    if (!tabs_) return 0;
    if (nm.hwndFrom == tabs_.Hwnd()) {
        if (nm.code == TCN_SELCHANGE) {
            handled = true;
            tabs_.OnSelectionChanged();
        }
        return 0;
    }
    if (nm.hwndFrom == TabCtrl_GetToolTips(tabs_.Hwnd()) && nm.code == TTN_GETDISPINFOW) {
        handled = true;
        // The tab control asks with the tab's index as the tool id.
        auto& tip = const_cast<NMTTDISPINFOW&>(reinterpret_cast<const NMTTDISPINFOW&>(nm));
        tip_ = base::Widen(tabs_.PageCaption(static_cast<int>(nm.idFrom)));
        tip.lpszText = tip_.data();
        tip.hinst = nullptr;
        return 0;
    }
    if (nm.hwndFrom != dataList_.Hwnd()) return 0;
    switch (nm.code) {
        case LVN_GETDISPINFOW:
            handled = true;
            OnGetDispInfo(const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(nm)));
            return 0;
        case LVN_ODFINDITEMW:
            // Typing in the list searches nothing: -1 is "not found" (0 would jump to row 0).
            handled = true;
            return -1;
        case LVN_KEYDOWN: {
            const auto& key = reinterpret_cast<const NMLVKEYDOWN&>(nm);
            const bool ctrl = GetKeyState(VK_CONTROL) < 0, alt = GetKeyState(VK_MENU) < 0;
            const bool shift = GetKeyState(VK_SHIFT) < 0;
            if (key.wVKey == 'C' && ctrl && !alt) {
                handled = true;
                CopySelection();
            } else if (!ctrl && !alt && !shift) {
                if (key.wVKey == VK_INSERT) PostCommand(kCmdInsertRow);
                if (key.wVKey == VK_DELETE) PostCommand(kCmdDeleteRow);
            }
            return 0;
        }
        case NM_RETURN:
            handled = true;
            PostCommand(kCmdEditRow);
            return 0;
        case NM_DBLCLK:
            handled = true;
            if (reinterpret_cast<const NMITEMACTIVATE&>(nm).iItem >= 0) PostCommand(kCmdEditRow);
            return 0;
    }
    return 0;
}

void ResultViews::PostCommand(Command command) const {
    // Posted, so the list has finished with its key or click, and the command passes the
    // owner's gate like a menu item.
    PostMessageW(GetParent(dataList_.Hwnd()), WM_COMMAND, command, 0);
}

POINT ResultViews::SelectionAnchor() const {
    const HWND list = dataList_.Hwnd();
    POINT at{0, 0};
    const int focused = ListView_GetNextItem(list, -1, LVNI_FOCUSED);
    RECT row{};
    RECT client{};
    GetClientRect(list, &client);
    if (focused >= 0 && ListView_GetItemRect(list, focused, &row, LVIR_LABEL) &&
        row.bottom > 0 && row.bottom <= client.bottom)
        at = {row.left, row.bottom};
    ClientToScreen(list, &at);
    return at;
}

void ResultViews::SelectAll() {
    if (store_) ListView_SetItemState(dataList_.Hwnd(), -1, LVIS_SELECTED, LVIS_SELECTED);
}

HBRUSH ResultViews::OnCtlColor(HDC dc, HWND control) {
    const std::optional<LRESULT> brush = colours_.Handle(dc, control);
    return brush ? reinterpret_cast<HBRUSH>(*brush) : nullptr;
}

bool ResultViews::CopySelection() {
    if (!store_ || !dataList_) return false;
    const std::optional<std::size_t> first = selection_.FirstFrom(0);
    if (!first || *first >= store_->RowCount()) return false;

    // The text goes from the store into the clipboard's memory a piece at a time, walking the
    // selected ranges, never the list's rows.
    win::GlobalText text;
    bool written = true;
    model::StreamCopyText(*store_, selection_.Ranges(),
                          [&](std::string_view piece) { written = written && text.Append(piece); });
    if (!written) return false;
    return win::SetClipboardText(dataList_.Hwnd(), text);
}

}  // namespace app
