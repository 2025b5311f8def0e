#pragma once
// The table box and the column box of the index and trigger dialogs: the tables of the open
// database are listed once the dialog is built, and choosing one lists its columns. A listing
// that fails gives the message to show (the fixed text, then SQLite's code and text), never a
// shortened list. The owning dialog places the boxes, routes CBN_SELCHANGE here and shows the
// messages in its red label.
#include <windows.h>

#include <expected>
#include <string>
#include <vector>

#include "dialogs/DialogWindow.h"

namespace dialogs {

class TableColumnPicker {
public:
    // Whether a freshly listed column box starts on its first column or on none.
    enum class FirstColumn { kChosen, kNone };

    TableColumnPicker(ListTablesFn listTables, ListColumnsFn listColumns, FirstColumn first);

    // Each box on its own, so that the dialog keeps its creation (and tab) order.
    bool CreateTableBox(HWND parent, int id, const win::Box& box, HFONT font);
    bool CreateColumnBox(HWND parent, int id, const win::Box& box, DWORD style, HFONT font);
    // Gives both boxes the combo font and the item height that goes with it.
    void ApplyFont(HFONT font);

    // Fills the table box; "" when listed (or when there is nothing to list with).
    std::string ListTables();
    // For CBN_SELCHANGE of the table box: the column box offers the chosen table's columns.
    // "" when listed.
    std::string OnTableChosen();
    // The table's columns as they are now, or the message saying why they cannot be read.
    bool CanListColumns() const { return static_cast<bool>(listColumns_); }
    std::expected<std::vector<std::string>, std::string> ColumnsNow(const std::string& table) const;

    // Why the tables could not be listed; "" when they were.
    const std::string& TablesError() const { return tablesError_; }
    // The last listing's failure, of the tables or of a table's columns; "" when it succeeded.
    const std::string& ListError() const { return listError_; }

    win::ComboBox& Tables() { return tables_; }
    const win::ComboBox& Tables() const { return tables_; }
    win::ComboBox& Columns() { return columns_; }
    const win::ComboBox& Columns() const { return columns_; }

private:
    ListTablesFn listTables_;
    ListColumnsFn listColumns_;
    FirstColumn first_;
    std::string tablesError_;
    std::string listError_;
    win::ComboBox tables_;
    win::ComboBox columns_;
};

}  // namespace dialogs
