/*
 * Shows the query history in a report list and keeps shown_ in step with it row for row, so a list
 * index is also an index into shown_. Fill is the only place that reads the store. The search text
 * and the checkbox shape its query, and typing, toggling, deleting and clearing all call it again.
 * ChooseCurrent and DeleteSelected map selected rows back through shown_ to a statement or to ids.
 * Commands arrive through OnCommand; double-clicks and the Delete key arrive through OnNotify.
 */
#include "dialogs/HistoryDialog.h"

#include <commctrl.h>

#include <utility>

#include "model/DialogLayout.h"
#include "model/DialogText.h"
#include "model/RunSummary.h"
#include "win/Dpi.h"

namespace dialogs {

HistoryDialog::HistoryDialog(app::ErrorSink& errors, data::HistoryStore& history,
                             std::string database, ChosenFn chosen)
    : DialogWindow(errors, {L"DorvelHistoryDialog", text::kHistoryCaption, model::kHistorySize}),
      history_(history),
      database_(std::move(database)),
      chosen_(std::move(chosen)) {}

bool HistoryDialog::BuildUnits() {
    const model::HistoryLayout l = model::LayoutHistory(Dpi());
    if (!MakeLabel(searchLabel_, l.searchLabel, text::kHistorySearchLabel)) return false;
    if (!MakeEdit(search_, kIdSearch, l.searchBox)) return false;
    if (!thisDatabase_.Create(Hwnd(), kIdThisDatabase, l.thisDatabase, text::kHistoryThisDatabase,
                              win::CheckBox::kDefaultStyle, Font()))
        return false;
    // With no open database the box is unchecked and disabled, so Fill then searches every
    // database.
    thisDatabase_.SetChecked(!database_.empty());
    thisDatabase_.Enable(!database_.empty());
    // LVS_SHOWSELALWAYS keeps the chosen row visible while the search box has focus.
    constexpr DWORD kListStyle = WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS;
    if (!list_.Create(Hwnd(), kIdList, l.list, kListStyle, WS_EX_CLIENTEDGE, Font())) return false;
    list_.SetExtendedStyle(LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    const int dpi = Dpi();
    // Four columns, in the order Fill sets subitems 0 to 3.
    list_.AddColumn(text::kHistoryColumnTime, win::Scale(140, dpi));
    list_.AddColumn(text::kHistoryColumnDuration, win::Scale(70, dpi));
    list_.AddColumn(text::kHistoryColumnOutcome, win::Scale(90, dpi));
    list_.AddColumn(text::kHistoryColumnStatement, win::Scale(360, dpi));
    if (!MakeButton(delete_, kIdDelete, l.deleteButton, text::kHistoryDelete)) return false;
    if (!MakeButton(clear_, kIdClear, l.clearButton, text::kHistoryClear)) return false;
    // Runs after the checkbox state is set, because Fill reads it.
    Fill();
    return true;
}

void HistoryDialog::ApplyLayout() {
    const model::HistoryLayout l = model::LayoutHistory(Dpi());
    PlaceUnits({{&searchLabel_, l.searchLabel},
                {&search_, l.searchBox},
                {&thisDatabase_, l.thisDatabase},
                {&list_, l.list},
                {&delete_, l.deleteButton},
                {&clear_, l.clearButton}});
}

void HistoryDialog::Fill() {
    // An empty database string asks Search for entries of every database.
    const std::string database = thisDatabase_.Checked() ? database_ : std::string();
    base::Result<std::vector<data::HistoryEntry>> found =
        history_.Search(search_.Text(), database, kShownLimit);
    // The old rows go before the result is checked, so a failed read leaves both the list and
    // shown_ empty instead of showing stale rows.
    list_.DeleteAllItems();
    shown_.clear();
    if (!found) {
        errors_.Show(text::kHistoryCaption, text::kHistoryFailedRead + found.error().message);
        return;
    }
    shown_ = std::move(*found);
    // Row i is inserted at index i, which keeps list rows and shown_ in the same order.
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const data::HistoryEntry& e = shown_[i];
        const model::HistoryLine line =
            model::HistoryLineOf(e.started, e.durationMs, e.resultCode, e.rows, e.statement);
        const int row = list_.InsertItem(static_cast<int>(i), line.started);
        list_.SetItemText(row, 1, line.duration);
        list_.SetItemText(row, 2, line.outcome);
        list_.SetItemText(row, 3, line.statement);
    }
    // The first entry is selected and focused, so Enter picks it without a click.
    if (!shown_.empty())
        ListView_SetItemState(list_.Hwnd(), 0, LVIS_FOCUSED | LVIS_SELECTED,
                              LVIS_FOCUSED | LVIS_SELECTED);
}

void HistoryDialog::ChooseCurrent() {
    // Prefers the row that is both focused and selected, which is the keyboard's row when several
    // are selected. Otherwise it takes the first selected row. A row outside shown_ does nothing.
    const int row = ListView_GetNextItem(list_.Hwnd(), -1, LVNI_FOCUSED | LVNI_SELECTED);
    const int chosen = row >= 0 ? row : ListView_GetNextItem(list_.Hwnd(), -1, LVNI_SELECTED);
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= shown_.size()) return;
    const std::string statement = shown_[static_cast<std::size_t>(chosen)].statement;
    // chosen_ may be empty; the dialog closes with IDOK either way.
    if (chosen_) chosen_(statement);
    End(IDOK);
}

void HistoryDialog::DeleteSelected() {
    std::vector<std::int64_t> ids;
    // Each call searches after the previous row, starting from -1, and a result of -1 ends the
    // walk over every selected row.
    for (int row = -1; (row = ListView_GetNextItem(list_.Hwnd(), row, LVNI_SELECTED)) >= 0;) {
        if (static_cast<std::size_t>(row) < shown_.size())
            ids.push_back(shown_[static_cast<std::size_t>(row)].id);
    }
    if (ids.empty()) return;
    // A failed delete is reported, and the list is read again anyway so it shows what the store
    // now holds.
    if (const base::Result<void> deleted = history_.Delete(ids); !deleted)
        errors_.Show(text::kHistoryCaption, text::kHistoryFailedRead + deleted.error().message);
    Fill();
}

void HistoryDialog::ClearAll() {
    // MB_DEFBUTTON2 makes No the default, so pressing Enter on the question does not clear.
    if (errors_.Ask(text::kHistoryCaption, text::kHistoryClearQuestion,
                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    // As with deleting, a failure is reported and the list is reread either way.
    if (const base::Result<void> cleared = history_.Clear(); !cleared)
        errors_.Show(text::kHistoryCaption, text::kHistoryFailedRead + cleared.error().message);
    Fill();
}

void HistoryDialog::OnCommand(int id, int code, HWND) {
    // Every keystroke in the search box reads the store again.
    if (id == kIdSearch && code == EN_CHANGE) return Fill();
    if (id == kIdThisDatabase && code == BN_CLICKED) return Fill();
    if (id == kIdDelete && code == BN_CLICKED) return DeleteSelected();
    if (id == kIdClear && code == BN_CLICKED) return ClearAll();
    if (id == IDOK) return ChooseCurrent();  // Enter, through the dialog manager
}

LRESULT HistoryDialog::OnNotify(const NMHDR& hdr) {
    if (hdr.hwndFrom == list_.Hwnd()) {
        if (hdr.code == NM_DBLCLK) {
            ChooseCurrent();
            return 0;
        }
        // The header heads the NMLVKEYDOWN the list sends with LVN_KEYDOWN, so the cast is made
        // only for that code.
        if (hdr.code == LVN_KEYDOWN &&
            reinterpret_cast<const NMLVKEYDOWN&>(hdr).wVKey == VK_DELETE) {
            DeleteSelected();
            return 0;
        }
    }
    // Every other notification goes to the base class.
    return DialogWindow::OnNotify(hdr);
}

}  // namespace dialogs
