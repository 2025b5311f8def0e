/*
 * Drives a ResultViews set of controls (a tab strip, a read-only log box and an owner-data list)
 * inside a UnitHost window, checking their styles, layout, the bounded log, the cells the list
 * reads from a store, range-based selection and copying. The fixture routes the host's
 * notifications and colour messages to the views, so every tab and list notification passes
 * through OnNotify as it would in the program, and each code is recorded on the way. A ResultStore
 * is filled by FillStore or by hand and handed to ShowStore. The list then asks for cells by row
 * and column. RowsGrew, ClearData and a further ShowStore change what it shows.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "UiTest.h"
#include "UnitHost.h"
#include "app/ResultViews.h"
#include "base/Text.h"
#include "model/ResultStore.h"

namespace {

using app::ResultViews;
using model::CellKind;

// Control ids handed to Create; the second set of views in the log tests uses 300 to 302, so it
// never shares ids with these in the same host.
constexpr int kTabsId = 200, kResultBoxId = 201, kDataListId = 202;

class ResultViewsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(host_.Create(owner_.Hwnd(), 700, 500));
        // Each notification is recorded before it reaches the views, so a test can check which
        // codes the host saw, as the column-click test does; the views' own result is returned
        // unchanged.
        host_.onNotify = [this](const NMHDR& nm, bool& handled) {
            codes_.push_back(nm.code);
            return views_.OnNotify(nm, handled);
        };
        // Without this forwarding the log box would be painted in the colours a read-only edit
        // asks for; OnCtlColor decides for each control and returns null for those it leaves
        // alone.
        host_.onCtlColor = [this](HDC dc, HWND control) { return views_.OnCtlColor(dc, control); };
        // The views are created under the host's window, so the host must exist first.
        ASSERT_TRUE(views_.Create(host_.Hwnd(), kTabsId, kResultBoxId, kDataListId, 96));
        // Layout gives the controls a place and size before any test measures a row rectangle or
        // clicks in one.
        views_.Layout(0, 0, 582, 300);
    }
    void TearDown() override {
        // Destroying the host also destroys the child controls the views made under it, before the
        // base class tears down.
        host_.Destroy();
        UiTest::TearDown();
    }

    // 3 columns, rows "1".."n" in the first, a NULL in the third column of every even row.
    void FillStore(int rows, int from = 0) {
        // Only a start of zero resets the columns. A later call appends further rows to the same
        // store, numbered on from from + 1, so FillStore(100, 100) adds ids 101 to 200.
        if (from == 0) store_.Reset({"id", "姓名", "备注"});
        for (int i = from; i < from + rows; ++i) {
            store_.Append(model::CellKind::kInteger, std::to_string(i + 1));
            store_.Append(model::CellKind::kText, "名" + std::to_string(i + 1));
            // The index i is zero-based, so FillStore(3) takes this branch for i = 0 and 2: list
            // rows 0 and 2 show null, and row 1 shows an empty cell.
            if (i % 2 == 0) {
                store_.Append(model::CellKind::kNull, {});
            } else {
                store_.Append(model::CellKind::kText, "");
            }
        }
    }
    std::string CellShown(int row, int col) const {
        // Room for 512 units, so the list can hand back at most 511 characters plus the
        // terminator; the long-cell test counts on this bound.
        wchar_t buffer[512] = {};
        ListView_GetItemText(views_.DataList(), row, col, buffer,
                             static_cast<int>(std::size(buffer)));
        return base::Narrow(buffer);
    }
    POINT RowPoint(int row) const {
        RECT rc{};
        // The point is the centre of the row's label rectangle in the first column. EXPECT is used
        // rather than ASSERT because gtest's ASSERT can only be used in a function returning void.
        EXPECT_TRUE(ListView_GetItemRect(views_.DataList(), row, &rc, LVIR_LABEL));
        return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }
    UnitHost host_;
    ResultViews views_;
    model::ResultStore store_;
    std::vector<UINT> codes_;
};

TEST_F(ResultViewsTest, StartsOnTheOutcomePageWithUnitsStyledAsDesigned) {
    const HWND tabs = views_.Tabs(), box = views_.ResultBox(), list = views_.DataList();
    // Exactly two tabs: the log page first, the data page second.
    ASSERT_EQ(TabCtrl_GetItemCount(tabs), 2);
    wchar_t caption[64] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = caption;
    item.cchTextMax = static_cast<int>(std::size(caption));
    ASSERT_TRUE(TabCtrl_GetItem(tabs, 0, &item));
    EXPECT_EQ(base::Narrow(caption), "执行结果");
    ASSERT_TRUE(TabCtrl_GetItem(tabs, 1, &item));
    EXPECT_EQ(base::Narrow(caption), "查询数据");
    EXPECT_EQ(views_.CurrentPage(), 0);
    EXPECT_TRUE(IsWindowVisible(box));
    EXPECT_FALSE(IsWindowVisible(list));
    // Tab skips the tab strip; the box and the list take the focus.
    EXPECT_FALSE(GetWindowLongPtrW(tabs, GWL_STYLE) & WS_TABSTOP);

    const LONG_PTR boxStyle = GetWindowLongPtrW(box, GWL_STYLE);
    EXPECT_TRUE(boxStyle & ES_MULTILINE);
    EXPECT_TRUE(boxStyle & ES_READONLY);
    EXPECT_TRUE(boxStyle & WS_TABSTOP);
    // Without ES_AUTOHSCROLL a multiline edit wraps long lines, and without scroll bars or a
    // border the box is plain text on the page.
    EXPECT_FALSE(boxStyle & (ES_AUTOHSCROLL | WS_HSCROLL | WS_VSCROLL | ES_NOHIDESEL | WS_BORDER));
    EXPECT_EQ(views_.LogText(), "");
    // Black on white although read-only edits ask for the dialog colours.
    {
        const HDC dc = GetDC(box);
        // A non-null result is the brush the box is painted with. The call also sets the text and
        // background colours on dc, which are read back below.
        EXPECT_NE(views_.OnCtlColor(dc, box), nullptr);
        EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
        EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
        // The tabs are left to default painting, which the null result tells the host.
        EXPECT_EQ(views_.OnCtlColor(dc, tabs), nullptr);
        ReleaseDC(box, dc);
    }

    const LONG_PTR listStyle = GetWindowLongPtrW(list, GWL_STYLE);
    // LVS_OWNERDATA means the list holds only a row count and asks for each cell through
    // LVN_GETDISPINFO, which OnNotify answers from the store.
    EXPECT_TRUE(listStyle & LVS_OWNERDATA);
    EXPECT_EQ(listStyle & LVS_TYPEMASK, LVS_REPORT);
    EXPECT_TRUE(listStyle & LVS_NOSORTHEADER);
    EXPECT_TRUE(listStyle & WS_TABSTOP);
    // Without LVS_SINGLESEL, several rows can be selected at once.
    EXPECT_FALSE(listStyle & (LVS_SHOWSELALWAYS | LVS_SINGLESEL | LVS_NOCOLUMNHEADER | WS_BORDER));
    EXPECT_FALSE(GetWindowLongPtrW(list, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    const DWORD ex = ListView_GetExtendedListViewStyle(list);
    EXPECT_TRUE(ex & LVS_EX_FULLROWSELECT);
    EXPECT_FALSE(ex & (LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES));
    // Nothing is shown until a store is given.
    EXPECT_EQ(ListView_GetItemCount(list), 0);
    EXPECT_EQ(Header_GetItemCount(ListView_GetHeader(list)), 0);
}

TEST_F(ResultViewsTest, ClickingATabShowsItsPageAndHidesTheOther) {
    const HWND tabs = views_.Tabs();
    RECT second{}, first{};
    ASSERT_TRUE(TabCtrl_GetItemRect(tabs, 1, &second));
    ASSERT_TRUE(TabCtrl_GetItemRect(tabs, 0, &first));
    // A real click, so the page change has to come from the notification the tab control sends,
    // not from a call.
    Click(tabs, {(second.left + second.right) / 2, (second.top + second.bottom) / 2});
    EXPECT_EQ(views_.CurrentPage(), 1);
    EXPECT_FALSE(IsWindowVisible(views_.ResultBox()));
    EXPECT_TRUE(IsWindowVisible(views_.DataList()));

    Click(tabs, {(first.left + first.right) / 2, (first.top + first.bottom) / 2});
    EXPECT_EQ(views_.CurrentPage(), 0);
    EXPECT_TRUE(IsWindowVisible(views_.ResultBox()));
    EXPECT_FALSE(IsWindowVisible(views_.DataList()));

    // ShowPage gives the same visible state without a click.
    views_.ShowPage(1);  // by the program
    EXPECT_FALSE(IsWindowVisible(views_.ResultBox()));
    EXPECT_TRUE(IsWindowVisible(views_.DataList()));
}

TEST_F(ResultViewsTest, PageUnitsFillTheTabsPageAtTheirDesignOffsets) {
    // With the tab control placed at (10, 20) and sized 582 by 162, the box sits 6 in and 32 down
    // at (16, 52), and the list sits 2 in and 24 down at (12, 44). Both end within 10 + 582 = 592
    // and 20 + 162 = 182.
    views_.Layout(10, 20, 582, 162);
    RECT box{}, list{};
    GetWindowRect(views_.ResultBox(), &box);
    GetWindowRect(views_.DataList(), &list);
    // Screen coordinates are mapped into the host's client area, where Layout places the controls.
    MapWindowPoints(nullptr, host_.Hwnd(), reinterpret_cast<POINT*>(&box), 2);
    MapWindowPoints(nullptr, host_.Hwnd(), reinterpret_cast<POINT*>(&list), 2);
    EXPECT_EQ(box.left, 16);
    EXPECT_EQ(box.top, 52);
    EXPECT_EQ(list.left, 12);
    EXPECT_EQ(list.top, 44);
    EXPECT_LE(box.right, 592);
    EXPECT_LE(box.bottom, 182);
}

TEST_F(ResultViewsTest, LogAddsLinesAtTheEndWithTheCaretFollowing) {
    views_.AppendLine("Code:0. Message:not an error. Row:0");
    views_.AppendLine("two\nlines");
    // Each line is joined to the one before by CRLF, an embedded line feed becomes CRLF, and no
    // break follows the last line.
    EXPECT_EQ(views_.LogText(), "Code:0. Message:not an error. Row:0\r\ntwo\r\nlines");
    DWORD start = 0, end = 0;
    // EM_GETSEL returns the end of the selection, where the caret is; when it equals the text
    // length, the caret sits after the newest line.
    SendMessageW(views_.ResultBox(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(end, static_cast<DWORD>(GetWindowTextLengthW(views_.ResultBox())));
}

TEST_F(ResultViewsTest, DefaultLogBoundKeepsTheNewestLinesAndSaysHowManyWent) {
    // The default line bound is read rather than written out, so the test follows it.
    const std::size_t bound = app::LogBounds{}.lines;
    for (std::size_t i = 0; i < bound + 3; ++i) views_.AppendLine("行 " + std::to_string(i));
    const std::string log = views_.LogText();
    // rfind at position 0 checks that the log starts with the notice, carrying the count of
    // dropped lines, followed by the oldest kept line.
    EXPECT_EQ(log.rfind("（已省略前面的 3 行）\r\n行 3\r\n", 0), 0u) << log.substr(0, 60);
    const std::string last = "行 " + std::to_string(bound + 2);
    ASSERT_GE(log.size(), last.size());
    EXPECT_EQ(log.substr(log.size() - last.size()), last);
    std::size_t breaks = 0;
    for (std::size_t p = log.find("\r\n"); p != std::string::npos; p = log.find("\r\n", p + 2))
        ++breaks;
    EXPECT_EQ(breaks, bound);  // the kept lines and the notice above them
}

// A second set of views with small bounds, so the character bound is reached cheaply.
TEST_F(ResultViewsTest, LogDropsOldLinesByCharactersButAlwaysKeepsTheNewest) {
    // At most five lines and 20 characters. The Chinese line counts as 4, its characters rather
    // than its UTF-8 bytes, as the running totals below show.
    ResultViews small(app::LogBounds{5, 20});
    ASSERT_TRUE(small.Create(host_.Hwnd(), 300, 301, 302, 96));
    small.AppendLine("aaaa");      // 4
    small.AppendLine("bbbbbb");    // 4 + 2 + 6 = 12
    small.AppendLine("中文中文");  // 12 + 2 + 4 = 18
    EXPECT_EQ(small.LogText(), "aaaa\r\nbbbbbb\r\n中文中文");
    small.AppendLine("dd");  // 22 > 20: "aaaa" goes
    EXPECT_EQ(small.LogText(), "（已省略前面的 1 行）\r\nbbbbbb\r\n中文中文\r\ndd");
    small.AppendLine(std::string(30, 'e'));  // longer than the bound: only it stays
    // The notice counts every line dropped so far: aaaa, then bbbbbb, the Chinese line and dd,
    // four in all. The notice is not counted in the 20 characters.
    EXPECT_EQ(small.LogText(), "（已省略前面的 4 行）\r\n" + std::string(30, 'e'));
    small.AppendLine("f");  // 30 + 2 + 1 > 20: the long line goes
    EXPECT_EQ(small.LogText(), "（已省略前面的 5 行）\r\nf");
    // f and six new lines make seven, but the line bound keeps only 2 to 6. Dropping f and 1
    // brings the total gone to 5 + 2 = 7.
    for (const char* line : {"1", "2", "3", "4", "5", "6"}) small.AppendLine(line);
    // five lines at most
    EXPECT_EQ(small.LogText(), "（已省略前面的 7 行）\r\n2\r\n3\r\n4\r\n5\r\n6");
}

// Many lines in one call: the same bounds and notice as line by line, with the caret at the end.
TEST_F(ResultViewsTest, AppendLinesAddsABatchWithinTheBounds) {
    // A line bound of 4, with a character bound too large to matter here.
    ResultViews small(app::LogBounds{4, 1000});
    ASSERT_TRUE(small.Create(host_.Hwnd(), 300, 301, 302, 96));
    // b and c arrive as one line that is shown on two rows of the box, and they count as one line
    // against the bound.
    small.AppendLines(std::vector<std::string>{"a", "b\nc"});
    EXPECT_EQ(small.LogText(), "a\r\nb\r\nc");
    small.AppendLines(std::vector<std::string>{"d", "e", "f"});  // "a" goes; "b\nc" is one line
    EXPECT_EQ(small.LogText(), "（已省略前面的 1 行）\r\nb\r\nc\r\nd\r\ne\r\nf");
    std::vector<std::string> many;
    for (int i = 0; i < 10; ++i) many.push_back(std::to_string(i));
    small.AppendLines(many);  // every kept line and the first six new ones go
    // Four kept lines plus ten new ones, of which only the last four fit. The four kept lines and
    // 0 to 5 go, ten more on top of the one already counted, giving 11.
    EXPECT_EQ(small.LogText(), "（已省略前面的 11 行）\r\n6\r\n7\r\n8\r\n9");
    // The newest line can be taken back, the notice before the kept lines notwithstanding.
    small.RemoveLastLine();
    // Only the newest line goes; the notice and its count stay.
    EXPECT_EQ(small.LogText(), "（已省略前面的 11 行）\r\n6\r\n7\r\n8");
    // After a removal, appending again leaves the caret at the end.
    small.AppendLine("9");
    DWORD start = 0, end = 0;
    SendMessageW(small.ResultBox(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(end, static_cast<DWORD>(GetWindowTextLengthW(small.ResultBox())));
}

TEST_F(ResultViewsTest, DataListAnswersEveryCellFromTheStore) {
    FillStore(3);
    // ShowStore makes one column per store column and sets the item count to the row count; cells
    // are fetched later, when the list asks for them.
    views_.ShowStore(&store_);
    const HWND list = views_.DataList();
    ASSERT_EQ(Header_GetItemCount(ListView_GetHeader(list)), 3);
    wchar_t caption[64] = {};
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT;
    col.pszText = caption;
    col.cchTextMax = static_cast<int>(std::size(caption));
    ASSERT_TRUE(ListView_GetColumn(list, 1, &col));
    EXPECT_EQ(base::Narrow(caption), "姓名");
    EXPECT_EQ(ListView_GetItemCount(list), 3);
    EXPECT_EQ(CellShown(0, 0), "1");
    EXPECT_EQ(CellShown(2, 1), "名3");
    // A NULL cell shows the word null and an empty text shows nothing, so the two can be told
    // apart.
    EXPECT_EQ(CellShown(0, 2), "null");
    EXPECT_EQ(CellShown(1, 2), "");
    // Each column width lies between 50 and 400 pixels.
    for (int c = 0; c < 3; ++c) {
        EXPECT_GE(ListView_GetColumnWidth(list, c), 50);
        EXPECT_LE(ListView_GetColumnWidth(list, c), 400);
    }

    // A long text widens its column up to the cap; a new store replaces the columns.
    model::ResultStore wide;
    wide.Reset({"x"});
    wide.Append(model::CellKind::kText, std::string(500, 'w'));
    // The new store replaces the old three columns. Its 500-character text measures wider than the
    // cap, so the column stops at 400.
    views_.ShowStore(&wide);
    EXPECT_EQ(Header_GetItemCount(ListView_GetHeader(list)), 1);
    EXPECT_EQ(ListView_GetColumnWidth(list, 0), 400);
    EXPECT_EQ(ListView_GetItemCount(list), 1);

    // ClearData empties both the columns and the rows.
    views_.ClearData();
    EXPECT_EQ(Header_GetItemCount(ListView_GetHeader(list)), 0);
    EXPECT_EQ(ListView_GetItemCount(list), 0);
}

// Each column is as wide as the list measures its caption or widest leading cell, plus padding,
// within 50 and 400 pixels; a store with the same rows shown again keeps the same widths.
TEST_F(ResultViewsTest, ColumnWidthsAreTheListsOwnMeasureOfCaptionAndCells) {
    views_.ShowPage(1);
    store_.Reset({"id", "一个很长的中文列名称", "v"});
    const std::vector<std::string> cells = {
        "7", "短", "1234567890123", "汉字和 Latin 混排的一段文字", "x", std::string(300, 'w')};
    // Six cells go into three columns row by row, making two rows.
    for (std::size_t i = 0; i < cells.size(); ++i) store_.Append(CellKind::kText, cells[i]);
    const HWND list = views_.DataList();
    // ListView_GetStringWidth measures with the list's own font, so the expectation follows
    // whatever font the list uses.
    auto measured = [&](const std::string& text) {
        return ListView_GetStringWidth(list, base::Widen(text).c_str());
    };
    auto expected = [&](int col) {
        int width = measured(store_.Columns()[static_cast<std::size_t>(col)]);
        for (std::size_t row = 0; row < store_.RowCount(); ++row)
            width = std::max(width, measured(store_.CellText(row, static_cast<std::size_t>(col))));
        // The widest text plus 16 pixels of padding, then clamped. The third column, holding 300
        // w's in its second row, stops at 400.
        return std::clamp(width + 16, 50, 400);
    };
    // Showing the same store twice must give the same widths, so nothing from the first round may
    // carry into the second.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        views_.ShowStore(&store_);
        for (int c = 0; c < 3; ++c) EXPECT_EQ(ListView_GetColumnWidth(list, c), expected(c)) << c;
    }
}

// A cell of megabytes (JSON, base64) is shown by its start: the list gets no more than its
// buffer holds, cut between characters, on one line, and its column is fitted from that start.
TEST_F(ResultViewsTest, ACellShowsItsStartOnOneLineHoweverLongItIs) {
    views_.ShowPage(1);
    const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
    // The tab, CR and LF each become a space on one line, giving the six units checked below.
    std::string big = "x\ty\r\nz";                  // six units once on one line
    while (big.size() < (std::size_t{4} << 20)) big += emoji;
    store_.Reset({"json", "n"});
    store_.Append(model::CellKind::kText, big);
    store_.Append(model::CellKind::kInteger, "1");
    // The length is given so the string keeps all three bytes, the NUL included.
    store_.Append(model::CellKind::kText, std::string("a\0b", 3));
    store_.Append(model::CellKind::kInteger, "2");

    struct Handed {
        int cchTextMax;
        std::wstring text;
    };
    std::vector<Handed> handed;
    // Replaces the fixture's hook. OnNotify fills the request first, then the text handed back for
    // row 0, column 0 is copied along with the room the list offered.
    host_.onNotify = [&](const NMHDR& nm, bool& handled) {
        const LRESULT result = views_.OnNotify(nm, handled);
        const auto& info = reinterpret_cast<const NMLVDISPINFOW&>(nm);
        if (nm.code == LVN_GETDISPINFOW && (info.item.mask & LVIF_TEXT) && info.item.iItem == 0 &&
            info.item.iSubItem == 0)
            handed.push_back({info.item.cchTextMax, info.item.pszText});
        return result;
    };
    views_.ShowStore(&store_);
    const HWND list = views_.DataList();
    // Painting makes the list ask for the visible cells, which the hook records.
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(ListView_GetColumnWidth(list, 0), 400);  // fitted, up to the cap

    ASSERT_FALSE(handed.empty());  // painted
    for (const Handed& h : handed) {
        ASSERT_GT(h.cchTextMax, 6);
        // The text and its terminator fit within cchTextMax.
        EXPECT_LT(h.text.size(), static_cast<std::size_t>(h.cchTextMax));
        EXPECT_EQ(h.text.substr(0, 6), L"x y  z");
        // Whole characters only: the text never ends in half a surrogate pair.
        ASSERT_FALSE(h.text.empty());
        // A high surrogate at the end would be half a character.
        EXPECT_FALSE(h.text.back() >= 0xD800 && h.text.back() <= 0xDBFF);
    }
    // 511 units of room hold the six and 252 pairs; a cut by units would split the 253rd.
    std::string shown = "x y  z";
    // 6 + 252 × 2 = 510 units. The 253rd pair would need units 511 and 512, more than the 511 of
    // room, so the whole pair is left out.
    for (int i = 0; i < 252; ++i) shown += emoji;
    EXPECT_EQ(CellShown(0, 0), shown);
    // The NUL is replaced by a visible mark, so the b after it is shown too.
    EXPECT_EQ(CellShown(1, 0), "a\xE2\x90\x80" "b");  // a NUL shows as a mark, not as the end
}

// Selecting all of a big result is one range: Shift+End from the first row and Ctrl+A never
// visit the rows one by one, and Ctrl+C copies them from the store, range by range.
TEST_F(ResultViewsTest, SelectingAndCopyingAMillionRows) {
    views_.ShowPage(1);
    // One range covers all million rows, as the last check shows, rather than one entry per row.
    constexpr int kRows = 1'000'000;
    store_.Reset({"id", "名"});
    for (int i = 1; i <= kRows; ++i) {
        store_.Append(model::CellKind::kInteger, std::to_string(i));
        store_.Append(model::CellKind::kText, "r");
    }
    views_.ShowStore(&store_);
    const HWND list = views_.DataList();
    SetFocus(list);
    // The click on row 0 sets the anchor that Shift+End extends from.
    Click(list, RowPoint(0));
    PressKey(list, VK_END, MOD_SHIFT);
    EXPECT_EQ(ListView_GetSelectedCount(list), static_cast<UINT>(kRows));
    EXPECT_TRUE(ListView_GetItemState(list, kRows - 1, LVIS_SELECTED) & LVIS_SELECTED);
    EXPECT_TRUE(ListView_GetItemState(list, kRows - 1, LVIS_FOCUSED) & LVIS_FOCUSED);
    // A top row within the last 100 means the list scrolled to the focused last row.
    EXPECT_GT(ListView_GetTopIndex(list), kRows - 100);  // the end is on show

    // The clipboard is emptied first, so an older text cannot pass the check.
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    PressKey(list, 'C', MOD_CONTROL);
    const std::string text = ClipboardText();
    // The copy starts with a line of captions, then one line per row, with cells split by tabs and
    // each line ending in CRLF.
    EXPECT_EQ(text.rfind("id\t名\r\n1\tr\r\n2\tr\r\n", 0), 0u) << text.substr(0, 30);
    const std::string last = "1000000\tr\r\n";
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
    std::size_t lines = 0;
    for (std::size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2))
        ++lines;
    // One line per row plus the line of captions.
    EXPECT_EQ(lines, static_cast<std::size_t>(kRows) + 1);

    // A plain key ends the big selection; Ctrl+A makes it again.
    PressKey(list, VK_HOME);
    // Home leaves only row 0 selected.
    EXPECT_EQ(ListView_GetSelectedCount(list), 1u);
    EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_SELECTED), 0);
    PressKey(list, 'A', MOD_CONTROL);
    EXPECT_EQ(ListView_GetSelectedCount(list), static_cast<UINT>(kRows));
    // Ctrl+A gives a single range covering every row.
    EXPECT_EQ(views_.Selection().Ranges().size(), 1u);
}

// The selecting keys and clicks of a list view, on the rows kept as ranges.
TEST_F(ResultViewsTest, KeysAndClicksSelectAsInAListView) {
    views_.ShowPage(1);
    FillStore(50);
    views_.ShowStore(&store_);
    const HWND list = views_.DataList();
    SetFocus(list);
    auto selected = [&] {
        std::vector<int> rows;
        for (int i = ListView_GetNextItem(list, -1, LVNI_SELECTED); i >= 0;
             i = ListView_GetNextItem(list, i, LVNI_SELECTED))
            rows.push_back(i);
        return rows;
    };
    // Clicking row 2 selects it alone and makes it the anchor.
    Click(list, RowPoint(2));
    EXPECT_EQ(selected(), std::vector<int>{2});
    PressKey(list, VK_DOWN);
    EXPECT_EQ(selected(), std::vector<int>{3});
    PressKey(list, VK_DOWN, MOD_SHIFT);
    PressKey(list, VK_DOWN, MOD_SHIFT);
    EXPECT_EQ(selected(), (std::vector<int>{3, 4, 5}));
    PressKey(list, VK_UP, MOD_SHIFT);
    EXPECT_EQ(selected(), (std::vector<int>{3, 4}));
    PressKey(list, VK_DOWN, MOD_CONTROL);  // the focus alone moves
    PressKey(list, VK_DOWN, MOD_CONTROL);
    EXPECT_EQ(selected(), (std::vector<int>{3, 4}));
    PressKey(list, VK_SPACE, MOD_CONTROL);  // and Ctrl+Space adds its row
    EXPECT_EQ(selected(), (std::vector<int>{3, 4, 6}));

    // Shift+click from the anchor, which Ctrl+Space moved to row 6.
    const POINT first = RowPoint(0);
    // Posted with MK_SHIFT, so the list takes it as a Shift+click; Pump lets both messages run
    // before the check.
    PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(first.x, first.y));
    PostMessageW(list, WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(first.x, first.y));
    Pump();
    EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // The clicked row takes the focus.
    EXPECT_TRUE(ListView_GetItemState(list, 0, LVIS_FOCUSED) & LVIS_FOCUSED);
    // The list draws what the ranges say: selected rows highlighted across the whole row.
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    auto colourAt = [&](int row, bool right) {
        RECT rc{};
        ListView_GetItemRect(list, row, &rc, LVIR_BOUNDS);
        const HDC dc = GetDC(list);
        // Samples the pixel 3 in from the row's left edge or 5 in from its right edge, halfway
        // down.
        const COLORREF c = GetPixel(dc, right ? rc.right - 5 : rc.left + 3, (rc.top + rc.bottom) / 2);
        ReleaseDC(list, dc);
        return c;
    };
    // Row 6 is selected and row 7 is not, so their colours differ. Each row has the same colour at
    // both ends, which shows the whole row is filled.
    EXPECT_NE(colourAt(6, false), colourAt(7, false));
    EXPECT_EQ(colourAt(6, true), colourAt(6, false));
    EXPECT_EQ(colourAt(7, true), colourAt(7, false));
    PressKey(list, VK_HOME);
    EXPECT_EQ(selected(), std::vector<int>{0});

    // The program's own changes go through the same ranges.
    ListView_SetItemState(list, -1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(ListView_GetSelectedCount(list), 50u);
    // Clearing one row from the all-rows selection leaves 49.
    ListView_SetItemState(list, 10, 0, LVIS_SELECTED);
    EXPECT_EQ(ListView_GetSelectedCount(list), 49u);
    EXPECT_FALSE(ListView_GetItemState(list, 10, LVIS_SELECTED) & LVIS_SELECTED);
    // ClearData drops the selection along with the rows.
    views_.ClearData();
    EXPECT_EQ(ListView_GetSelectedCount(list), 0u);
}

TEST_F(ResultViewsTest, RowsGrewKeepsTheScrollPositionAndSelection) {
    views_.ShowPage(1);
    FillStore(100);
    views_.ShowStore(&store_);
    const HWND list = views_.DataList();
    // Row 5 is selected and the view is scrolled so row 80 shows, giving a non-zero top row to
    // keep.
    ListView_SetItemState(list, 5, LVIS_SELECTED, LVIS_SELECTED);
    ListView_EnsureVisible(list, 80, FALSE);
    const int top = ListView_GetTopIndex(list);
    ASSERT_GT(top, 0);

    // Appends rows 101 to 200 to the same store, without resetting its columns.
    FillStore(100, 100);
    // RowsGrew gives the list the new count and must leave the top row and the selection where
    // they were.
    views_.RowsGrew();
    EXPECT_EQ(ListView_GetItemCount(list), 200);
    EXPECT_EQ(ListView_GetTopIndex(list), top);
    EXPECT_TRUE(ListView_GetItemState(list, 5, LVIS_SELECTED) & LVIS_SELECTED);
    // The last new row is read through to the store.
    EXPECT_EQ(CellShown(199, 0), "200");
}

TEST_F(ResultViewsTest, ClickingAColumnCaptionSortsNothing) {
    views_.ShowPage(1);
    FillStore(3);
    views_.ShowStore(&store_);
    const HWND header = ListView_GetHeader(views_.DataList());
    RECT rc{};
    ASSERT_TRUE(Header_GetItemRect(header, 0, &rc));
    // Only the codes the click produces are looked at.
    codes_.clear();
    Click(header, {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
    // No column click reaches the host, and the rows keep their order 1, 2, 3.
    for (UINT code : codes_) EXPECT_NE(code, static_cast<UINT>(LVN_COLUMNCLICK));
    EXPECT_EQ(CellShown(0, 0), "1");
    EXPECT_EQ(CellShown(2, 0), "3");
}

TEST_F(ResultViewsTest, CtrlCCopiesTheSelectedRowsWithCaptions) {
    views_.ShowPage(1);
    FillStore(3);
    views_.ShowStore(&store_);
    const HWND list = views_.DataList();
    Click(list, RowPoint(0));
    // Ctrl+click adds the third row, as the mouse does with Ctrl held.
    BYTE saved[256] = {}, held[256] = {};
    GetKeyboardState(saved);
    std::copy(std::begin(saved), std::end(saved), std::begin(held));
    held[VK_CONTROL] = held[VK_LCONTROL] = 0x80;
    SetKeyboardState(held);
    const POINT third = RowPoint(2);
    PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(third.x, third.y));
    PostMessageW(list, WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(third.x, third.y));
    Pump();
    SetKeyboardState(saved);
    ASSERT_EQ(ListView_GetSelectedCount(list), 2u);

    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    SetFocus(list);
    PressKey(list, 'C', MOD_CONTROL);
    // A line of captions comes first. Rows 0 and 2 come from even FillStore rows, so both carry
    // null in the third column.
    EXPECT_EQ(ClipboardText(), "id\t姓名\t备注\r\n1\t名1\tnull\r\n3\t名3\tnull\r\n");
}

TEST_F(ResultViewsTest, CopyWithoutSelectionLeavesTheClipboardAlone) {
    FillStore(2);
    views_.ShowStore(&store_);
    // No row is selected after ShowStore, so nothing is copied and false comes back; the same
    // holds once the store is cleared.
    EXPECT_FALSE(views_.CopySelection());
    views_.ClearData();
    EXPECT_FALSE(views_.CopySelection());
}

}  // namespace
