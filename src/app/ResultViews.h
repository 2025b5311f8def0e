#pragma once
// The result tabs 结果选择夹 of the main window with their two pages: the log 结果框 on
// "执行结果" and the virtual data list 数据列表框 on "查询数据". All three are children of the
// owner, the two page units lying over the tab control's page area, so the owner gets their
// notifications and passes them to OnNotify.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cstddef>
#include <deque>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/CommandIds.h"
#include "model/RowSelection.h"
#include "win/Controls.h"
#include "win/Handles.h"

namespace model {
class ResultStore;
}  // namespace model

namespace app {

// How much the log keeps: at most this many lines and UTF-16 characters, the oldest lines going
// first. The newest line always stays, however long. Once lines have gone, a first line above
// the kept ones says how many (it is not counted in the bounds).
struct LogBounds {
    std::size_t lines = 2000;
    std::size_t chars = std::size_t{1} << 20;
};

class ResultViews {
public:
    static constexpr int kOutcomePage = 0;  // "执行结果"
    static constexpr int kDataPage = 1;     // "查询数据"
    // Column widths are fitted to the caption and this many leading rows.
    static constexpr std::size_t kWidthSampleRows = 200;

    explicit ResultViews(LogBounds bounds = {}) : bounds_(bounds) {}
    ResultViews(const ResultViews&) = delete;
    ResultViews& operator=(const ResultViews&) = delete;

    // Page "执行结果" on show; the log empty; the data list without columns or rows.
    bool Create(HWND parent, int tabsId, int resultBoxId, int dataListId, int dpi);
    // The tab control's box in the parent's client coordinates; the pages' units follow it.
    void Layout(int x, int y, int w, int h);
    // Rebuilds fonts, tab height and column widths; the owner calls Layout afterwards.
    void SetDpi(int dpi);

    // A change by the program; hides the other page's units and shows this page's.
    void ShowPage(int page);
    int CurrentPage() const { return tabs_.Current(); }
    // The next page (step 1) or the previous one (step -1), round; the keyboard's way to the
    // pages. The focus goes along when it was in the unit of the page that goes.
    void StepPage(int step);
    // The unit of the page on show, where the keyboard goes to reach the page.
    HWND PageUnit() const;

    // Adds a line at the end of the log (line breaks inside it are kept) with the caret and the
    // view following it; drops the oldest lines beyond the bounds.
    void AppendLine(const std::string& utf8);
    // The same for several lines in one update of the log.
    void AppendLines(std::span<const std::string> lines);
    // Takes the newest line out of the log again (a note that is no longer true).
    void RemoveLastLine();
    std::string LogText() const { return resultBox_.Text(); }

    // Shows this store's columns and rows (null: nothing). The list never copies cell texts: it
    // asks the store while painting, so the store must outlive its showing (or be replaced with
    // ShowStore/ClearData first) and must not lose rows without ShowStore being called again.
    void ShowStore(const model::ResultStore* store);
    // The shown store gained rows: updates the row count, keeping scroll position and selection.
    void RowsGrew();
    // Rows of the shown store were edited in place, or left or came back into view: repaints
    // and takes the new count; the selection goes when the count changed.
    void RowsEdited();
    void ClearData() { ShowStore(nullptr); }

    // For WM_NOTIFY from the tabs, their tooltips or the data list. It checks the sender
    // itself, so the owner may offer it any notification (handled says whether it was ours).
    LRESULT OnNotify(const NMHDR& nm, bool& handled);
    // For WM_CTLCOLORSTATIC/WM_CTLCOLOREDIT: the brush for the result box, null when the
    // control is not ours.
    HBRUSH OnCtlColor(HDC dc, HWND control);

    // Puts the selected rows, with the captions first, on the clipboard as tab-separated
    // text (what Ctrl+C does in the list). False when nothing is selected or the clipboard
    // could not be written.
    bool CopySelection();
    // Selects every row (Ctrl+A in the list).
    void SelectAll();
    // Where a popup menu opened by the keyboard goes: below the focused row when it is in
    // view, else the list's top left corner; in screen coordinates.
    POINT SelectionAnchor() const;
    // The data list's selected rows, kept as ranges.
    const model::RowSelection& Selection() const { return selection_; }

    HWND Tabs() const { return tabs_.Hwnd(); }
    HWND ResultBox() const { return resultBox_.Hwnd(); }
    HWND DataList() const { return dataList_.Hwnd(); }

private:
    // The list's keys that stand for commands: Enter and a double-click on a row (编辑行),
    // Insert (新增行) and Delete (删除行).
    void PostCommand(Command command) const;
    void BuildFonts();
    void ApplyTabHeight();
    void FitColumns();
    void OnGetDispInfo(NMLVDISPINFOW& info) const;

    int dpi_ = 96;
    win::UniqueFont tabFont_;
    win::UniqueFont resultFont_;
    win::UniqueFont listFont_;
    win::TabControl tabs_;
    win::Edit resultBox_;
    win::ListView dataList_;
    win::ControlColours colours_;

    const model::ResultStore* store_ = nullptr;
    model::RowSelection selection_;  // the data list's; the list asks it for each row's state
    std::size_t shownColumns_ = 0;
    std::size_t fittedRows_ = 0;  // rows the column widths were fitted to
    // Texts measured for the column widths in the list's font, and their widths; emptied when
    // it holds this many, or the font changes.
    static constexpr std::size_t kKeptTextWidths = 8192;
    std::unordered_map<std::wstring, int> textWidths_;

    LogBounds bounds_;
    std::deque<std::size_t> logLines_;  // UTF-16 length of each log line, oldest first
    std::size_t logChars_ = 0;          // UTF-16 length of those lines, separators included
    std::size_t droppedLines_ = 0;      // lines dropped so far, told in the first line
    std::size_t noticeChars_ = 0;       // UTF-16 length of that first line and its break

    std::wstring tip_;  // the tab tip being shown; the tooltip reads it after OnNotify returns
};

}  // namespace app
