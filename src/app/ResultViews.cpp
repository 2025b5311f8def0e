#include "app/ResultViews.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "app/CopyText.h"
#include "app/Layout.h"
#include "app/ResultStore.h"
#include "app/UiText.h"
#include "app/win/Dpi.h"
#include "app/win/Text.h"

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

void FreeGlobal(HGLOBAL h) {
    GlobalFree(h);
}
using UniqueGlobal = win::Unique<HGLOBAL, &FreeGlobal>;

// Keeps the clipboard open for the scope.
class OpenedClipboard {
public:
    explicit OpenedClipboard(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
    ~OpenedClipboard() {
        if (open_) CloseClipboard();
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    explicit operator bool() const { return open_; }

private:
    bool open_;
};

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
    const int height = std::max(Scale(kTabHeight, dpi_), fontHeight);
    SendMessageW(tabs_.Hwnd(), TCM_SETITEMSIZE, 0, MAKELPARAM(0, height));
}

void ResultViews::Layout(int x, int y, int w, int h) {
    if (!tabs_) return;
    const Box box{x, y, w, h};
    tabs_.SetBox(box);
    const ResultPagesLayout pages = LayoutResultPages(box, dpi_);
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

void ResultViews::AppendLine(const std::string& utf8) {
    AppendLines(std::span<const std::string>(&utf8, 1));
}

void ResultViews::AppendLines(std::span<const std::string> utf8Lines) {
    if (utf8Lines.empty()) return;
    std::vector<std::string> added;
    std::vector<std::size_t> lengths;  // UTF-16
    added.reserve(utf8Lines.size());
    lengths.reserve(utf8Lines.size());
    std::size_t addedChars = 0;
    for (const std::string& line : utf8Lines) {
        added.push_back(WithCrLf(line));
        lengths.push_back(win::Widen(added.back()).size());
        addedChars += lengths.back() + 2;  // the line and the break before it
    }

    // The oldest lines go first, the log's own, then the added ones; the newest line stays.
    std::size_t lines = logLines_.size() + added.size();
    std::size_t chars = logChars_ + addedChars - (logLines_.empty() ? 2 : 0);
    std::size_t dropLines = 0, dropChars = 0, skipped = 0;
    while (lines > 1 && (lines > bounds_.lines || chars > bounds_.chars)) {
        std::size_t n = 0;
        if (dropLines < logLines_.size()) {
            n = logLines_[dropLines++] + 2;  // the line and the break after it
            dropChars += n;
        } else {
            n = lengths[skipped++] + 2;
        }
        chars -= n;
        --lines;
    }
    // Made room first, so that the append below leaves the caret and the view at the end.
    if (dropLines == logLines_.size() && dropLines > 0) {
        resultBox_.SelectAll();
        resultBox_.ReplaceSel({});
        logLines_.clear();
        logChars_ = 0;
    } else if (dropLines > 0) {
        resultBox_.Select(0, static_cast<int>(dropChars));
        resultBox_.ReplaceSel({});
        logLines_.erase(logLines_.begin(),
                        logLines_.begin() + static_cast<std::ptrdiff_t>(dropLines));
        logChars_ -= dropChars;
    }

    std::string text;
    for (std::size_t i = skipped; i < added.size(); ++i) {
        const bool first = logLines_.empty();
        if (!first) text += "\r\n";
        text += added[i];
        logLines_.push_back(lengths[i]);
        logChars_ += lengths[i] + (first ? 0 : 2);
    }
    resultBox_.Append(text);
}

void ResultViews::RemoveLastLine() {
    if (logLines_.empty()) return;
    const std::size_t length = logLines_.back() + (logLines_.size() > 1 ? 2 : 0);
    resultBox_.Select(static_cast<int>(logChars_ - length), static_cast<int>(logChars_));
    resultBox_.ReplaceSel({});
    logLines_.pop_back();
    logChars_ -= length;
}

void ResultViews::ShowStore(const ResultStore* store) {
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
        dataList_.AddColumn(store_->Columns()[col], Scale(kMinColumnWidth, dpi_));
    FitColumns();
    if (store_) {
        const std::size_t rows = std::min<std::size_t>(store_->RowCount(), INT_MAX);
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
    const std::size_t rows = std::min<std::size_t>(store_->RowCount(), INT_MAX);
    ListView_SetItemCountEx(dataList_.Hwnd(), static_cast<int>(rows),
                            LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    if (fittedRows_ < kWidthSampleRows && rows > fittedRows_) FitColumns();
}

void ResultViews::FitColumns() {
    if (!store_) return;
    const HWND list = dataList_.Hwnd();
    const std::size_t rows = std::min(store_->RowCount(), kWidthSampleRows);
    const int padding = Scale(kColumnPadding, dpi_);
    const int least = Scale(kMinColumnWidth, dpi_), most = Scale(kMaxColumnWidth, dpi_);
    auto measure = [&](const std::string& text) {
        std::wstring wide = win::Widen(text);
        if (wide.size() > kMeasuredChars) wide.resize(kMeasuredChars);
        return static_cast<int>(
            SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(wide.c_str())));
    };
    for (std::size_t col = 0; col < shownColumns_; ++col) {
        int width = measure(store_->Columns()[col]);
        for (std::size_t row = 0; row < rows && width < most; ++row)
            width = std::max(width, measure(store_->CellText(row, col)));
        dataList_.SetColumnWidth(static_cast<int>(col), std::clamp(width + padding, least, most));
    }
    fittedRows_ = rows;
}

void ResultViews::OnGetDispInfo(NMLVDISPINFOW& info) const {
    LVITEMW& item = info.item;
    if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
    item.pszText[0] = L'\0';
    if (!store_ || item.iItem < 0 || item.iSubItem < 0) return;
    const auto row = static_cast<std::size_t>(item.iItem);
    const auto col = static_cast<std::size_t>(item.iSubItem);
    // A store reset while the list still shows the old count answers nothing for the rows it
    // no longer has.
    if (row >= store_->RowCount() || col >= store_->ColumnCount()) return;
    const std::wstring text = win::Widen(store_->CellText(row, col));
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(item.cchTextMax - 1));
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
        tip_ = win::Widen(tabs_.PageCaption(static_cast<int>(nm.idFrom)));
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
            if (key.wVKey == 'C' && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0) {
                handled = true;
                CopySelection();
            }
            return 0;
        }
    }
    return 0;
}

HBRUSH ResultViews::OnCtlColor(HDC dc, HWND control) {
    const std::optional<LRESULT> brush = colours_.Handle(dc, control);
    return brush ? reinterpret_cast<HBRUSH>(*brush) : nullptr;
}

bool ResultViews::CopySelection() {
    if (!store_ || !dataList_) return false;
    const HWND list = dataList_.Hwnd();
    std::vector<std::size_t> rows;
    for (int i = ListView_GetNextItem(list, -1, LVNI_SELECTED); i >= 0;
         i = ListView_GetNextItem(list, i, LVNI_SELECTED)) {
        if (static_cast<std::size_t>(i) < store_->RowCount())
            rows.push_back(static_cast<std::size_t>(i));
    }
    if (rows.empty()) return false;

    const std::wstring text = win::Widen(BuildCopyText(*store_, rows));
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    UniqueGlobal memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!memory) return false;
    void* target = GlobalLock(memory.Get());
    if (!target) return false;
    std::memcpy(target, text.c_str(), bytes);
    GlobalUnlock(memory.Get());

    OpenedClipboard clipboard(list);
    if (!clipboard || !EmptyClipboard()) return false;
    if (!SetClipboardData(CF_UNICODETEXT, memory.Get())) return false;
    memory.Release();  // the clipboard owns it now
    return true;
}

}  // namespace app
