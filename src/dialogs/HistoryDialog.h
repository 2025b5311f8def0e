#pragma once
// The window 查询历史: the statements run, newest first, filtered as one types and by database;
// Enter or a double-click hands the chosen statement back and closes; Delete removes the chosen
// entries; 清空历史 asks first.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/HistoryStore.h"
#include "dialogs/DialogWindow.h"

namespace dialogs {

class HistoryDialog final : public DialogWindow {
public:
    // Entries shown at most.
    static constexpr std::size_t kShownLimit = 1000;
    // Told the chosen statement before the dialog closes.
    using ChosenFn = std::function<void(const std::string& statement)>;

    // database: the open database's full path ("" for none: every database is shown).
    HistoryDialog(app::ErrorSink& errors, data::HistoryStore& history, std::string database,
                  ChosenFn chosen);

    // Reads the entries again for the search text and the database choice.
    void Fill();
    // Hands the current entry back and closes; nothing without one.
    void ChooseCurrent();
    // Removes the selected entries.
    void DeleteSelected();
    // Asks, then removes every entry.
    void ClearAll();

    win::Edit& SearchBox() { return search_; }
    win::CheckBox& ThisDatabase() { return thisDatabase_; }
    win::ListView& List() { return list_; }
    win::Button& ClearButton() { return clear_; }
    const std::vector<data::HistoryEntry>& Shown() const { return shown_; }

private:
    enum : int { kIdSearch = 100, kIdThisDatabase, kIdList, kIdDelete, kIdClear };

    bool BuildUnits() override;
    HWND FirstFocus() const override { return search_.Hwnd(); }
    void ApplyLayout() override;
    void OnCommand(int id, int code, HWND control) override;
    LRESULT OnNotify(const NMHDR& hdr) override;

    data::HistoryStore& history_;
    std::string database_;
    ChosenFn chosen_;
    std::vector<data::HistoryEntry> shown_;
    win::Label searchLabel_;
    win::Edit search_;
    win::CheckBox thisDatabase_;
    win::ListView list_;
    win::Button delete_, clear_;
};

}  // namespace dialogs
