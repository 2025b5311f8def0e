#pragma once
// Where the main window's units go for a given client size and DPI. Design values are pixels at
// 96 DPI; they appear only here, and each is scaled once.
#include <algorithm>

#include "base/Geometry.h"

namespace model {

using base::Box;
using base::kDesignDpi;
using base::Scale;

// The outer size the main window is created with, title bar and frame included.
inline constexpr int kMainDesignWidth = 854;
inline constexpr int kMainDesignHeight = 513;

// The units of the two result pages, in the main window's client coordinates.
struct ResultPagesLayout {
    Box resultBox;  // 结果框 on the page "执行结果"
    Box dataList;   // 数据列表框 on the page "查询数据"
};

// The tool strip in the band between the SQL frame and the result tabs: the transaction state and
// the last run on the first line with the stop button at its right, the choice of result sets
// below them.
struct ToolStripLayout {
    Box state;
    Box stats;
    Box stop;
    Box setsLabel;
    Box sets;  // the combo box, its drop-down list included
};

// Every unit of the main window in client coordinates. The design nests the tree in its frame,
// the SQL box in its frame and the two lists in their pages; Win32 keeps them all children of
// the window (a group box forwards no notifications), so the nesting is resolved here.
struct MainLayout {
    Box treeFrame;  // 数据库内容分组
    Box tree;       // 数据库内容
    Box sqlFrame;   // SQL框分组
    Box sqlBox;     // SQL框
    Box tabs;       // 结果选择夹
    ResultPagesLayout pages;
    Box band;  // between the SQL frame and the result tabs
    ToolStripLayout strip;
};

namespace detail {
constexpr int NonNegative(int v) {
    return v < 0 ? 0 : v;
}

// A child at its design offset inside the parent box, stretched to the parent's size minus the
// design margins on the right and at the bottom.
constexpr Box Inside(const Box& parent, int left, int top, int right, int bottom, int dpi) {
    const int x = Scale(left, dpi), y = Scale(top, dpi);
    return {parent.x + x, parent.y + y, NonNegative(parent.w - x - Scale(right, dpi)),
            NonNegative(parent.h - y - Scale(bottom, dpi))};
}
}  // namespace detail

// The lists fill their page below the tab strip, at the design offsets (6,32 and 2,24).
constexpr ResultPagesLayout LayoutResultPages(const Box& tabs, int dpi) {
    return {detail::Inside(tabs, 6, 32, 8, 8, dpi), detail::Inside(tabs, 2, 24, 4, 4, dpi)};
}

constexpr ToolStripLayout LayoutToolStrip(const Box& band, int dpi) {
    using detail::NonNegative;
    const auto s = [dpi](int v) { return Scale(v, dpi); };
    const int right = band.x + band.w;
    ToolStripLayout l;
    l.stop = {NonNegative(right - s(76)), band.y + s(8), s(68), s(26)};
    l.state = {band.x + s(8), band.y + s(13), s(170), s(20)};
    l.stats = {band.x + s(186), band.y + s(13), NonNegative(l.stop.x - s(8) - band.x - s(186)),
               s(20)};
    l.setsLabel = {band.x + s(8), band.y + s(52), s(52), s(20)};
    l.sets = {band.x + s(64), band.y + s(48), NonNegative(right - s(8) - band.x - s(64)), s(240)};
    return l;
}

// Keeps the design arrangement: the tree frame down the full height on the left, the SQL frame
// at the top right with its design height, the result tabs from their design top to the bottom
// right. Left and top offsets stay as designed; widths and heights follow the client area and
// never go negative (a minimised window has a 0 x 0 client area).
constexpr MainLayout LayoutMain(int clientW, int clientH, int dpi) {
    using detail::NonNegative;
    const int left = Scale(1, dpi), top = Scale(-2, dpi), treeW = Scale(231, dpi);
    const int right = Scale(234, dpi), sqlH = Scale(226, dpi), tabsTop = Scale(312, dpi);
    MainLayout l;
    l.treeFrame = {left, top, treeW, NonNegative(clientH - top)};
    l.tree = detail::Inside(l.treeFrame, 6, 14, 8, 8, dpi);
    l.sqlFrame = {right, top, NonNegative(clientW - right), sqlH};
    l.sqlBox = detail::Inside(l.sqlFrame, 8, 13, 8, 8, dpi);
    l.tabs = {right, tabsTop, NonNegative(clientW - right), NonNegative(clientH - tabsTop)};
    l.pages = LayoutResultPages(l.tabs, dpi);
    l.band = {right, top + sqlH, l.sqlFrame.w, tabsTop - top - sqlH};
    l.strip = LayoutToolStrip(l.band, dpi);
    return l;
}

}  // namespace model
