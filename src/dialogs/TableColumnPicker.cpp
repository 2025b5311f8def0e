/*
 * Holds the table and column combo boxes with the two listing callbacks. ListTables fills the
 * table box once; OnTableChosen empties and refills the column box on each choice. Failures are
 * kept in tablesError_ and listError_ and also returned for display.
 */
#include "dialogs/TableColumnPicker.h"

#include <utility>

#include "model/DialogText.h"
#include "model/ErrorText.h"

namespace dialogs {

TableColumnPicker::TableColumnPicker(ListTablesFn listTables, ListColumnsFn listColumns,
                                     FirstColumn first)
    : listTables_(std::move(listTables)), listColumns_(std::move(listColumns)), first_(first) {}

bool TableColumnPicker::CreateTableBox(HWND parent, int id, const win::Box& box, HFONT font) {
    return tables_.Create(parent, id, box, win::ComboBox::kDropDownList, font);
}

bool TableColumnPicker::CreateColumnBox(HWND parent, int id, const win::Box& box, DWORD style,
                                        HFONT font) {
    return columns_.Create(parent, id, box, style, font);
}

void TableColumnPicker::ApplyFont(HFONT font) {
    DialogWindow::ApplyComboFont(tables_, font);
    DialogWindow::ApplyComboFont(columns_, font);
}

// Without a callback nothing is listed and no error is set. A failure leaves the table box empty
// and records the message in both errors.
std::string TableColumnPicker::ListTables() {
    if (!listTables_) return {};
    const base::Result<std::vector<std::string>> tables = listTables_();
    if (!tables) {
        tablesError_ = text::kListTablesFailed + model::DescribeError(tables.error());
        listError_ = tablesError_;
        return listError_;
    }
    for (const std::string& table : *tables) tables_.AddItem(table);
    return {};
}

std::string TableColumnPicker::OnTableChosen() {
    // Clearing first means a failed or empty choice leaves no stale columns, and listError_ always
    // describes this listing.
    columns_.Clear();
    listError_.clear();
    const std::string table = tables_.CurrentText();
    if (table.empty() || !listColumns_) return {};
    auto columns = ColumnsNow(table);
    if (!columns) {
        listError_ = std::move(columns.error());
        return listError_;
    }
    for (const std::string& column : *columns) columns_.AddItem(column);
    // kChosen preselects the first column; kNone leaves the box without a selection.
    if (first_ == FirstColumn::kChosen && columns_.Count() > 0) columns_.SetCurrent(0);
    return {};
}

std::expected<std::vector<std::string>, std::string> TableColumnPicker::ColumnsNow(
    const std::string& table) const {
    // Calls listColumns_ unchecked; OnTableChosen tests it first, and other callers are expected
    // to check CanListColumns.
    base::Result<std::vector<std::string>> columns = listColumns_(table);
    if (!columns) {
        return std::unexpected(text::kListColumnsFailed + model::DescribeError(columns.error()));
    }
    return std::move(*columns);
}

}  // namespace dialogs
