/*
 * Runs the data list's row commands against the workspace: editing the current row, inserting a
 * new one, and deleting the selected rows after one question. Edit and Insert build a row editor
 * whose callbacks write through the workspace, and Run shows it modally with open_ set, so
 * commands that arrive meanwhile return at once.
 */
#include "app/RowEdits.h"

#include <string>
#include <vector>

#include "app/UiText.h"

namespace app {

const model::EditableQuery* RowEdits::Editable() {
    const auto editable = workspace_.EditableRows();
    if (editable) return *editable;
    workspace_.NoteNotEditable();
    return nullptr;
}

// Takes the anchor only while it is still selected, else the lowest selected row: anchor 5 with
// rows 2 and 3 selected gives 2.
std::optional<std::size_t> RowEdits::CurrentRow() const {
    const model::RowSelection& selection = results_.Selection();
    if (const std::optional<std::size_t> anchor = selection.Anchor();
        anchor && selection.Contains(*anchor))
        return anchor;
    return selection.FirstFrom(0);
}

void RowEdits::Run(dialogs::RowEditorDialog& dialog, HWND owner) {
    if (!dialog.Create(owner)) return;
    // The rows stay readable behind the editor: the list scrolls, nothing else of the window acts.
    dialog.KeepReadable(results_.DataList());
    if (opened_) opened_(dialog);
    open_ = true;
    dialog.RunModal();
    open_ = false;
}

void RowEdits::Edit(HWND owner) {
    if (open_) return;  // a command that reached the window past the open editor
    const std::optional<std::size_t> row = CurrentRow();
    // A selected index at or past the shown row count opens nothing.
    if (!row || *row >= workspace_.RowsOnShow().RowCount()) return;
    const model::EditableQuery* query = Editable();
    if (!query) return;
    const std::size_t r = *row;
    dialogs::RowEditorDialog dialog(
        errors_, *query, workspace_.RowOnShow(r),
        [this, r](const auto& values) { return workspace_.UpdateRow(r, values); },
        [this, r]() -> std::expected<model::RowValues, std::string> {
            const model::RowWrite read = workspace_.ReloadShownRow(r);
            if (!read.Ok()) return std::unexpected(read.message);
            return workspace_.RowOnShow(r);
        },
        chooseFile);
    Run(dialog, owner);
}

void RowEdits::Insert(HWND owner) {
    if (open_) return;  // a command that reached the window past the open editor
    const model::EditableQuery* query = Editable();
    if (!query) return;
    // A new row starts with no values and has no reload callback.
    dialogs::RowEditorDialog dialog(
        errors_, *query, std::nullopt,
        [this](const auto& values) { return workspace_.InsertRow(values); }, nullptr,
        chooseFile);
    Run(dialog, owner);
}

void RowEdits::Delete() {
    if (open_) return;  // a command that reached the window past the open editor
    if (results_.Selection().Empty() || !Editable()) return;
    std::vector<std::size_t> rows;
    // Ranges are half-open: {1,3} and {7,8} give rows 1, 2 and 7, so the question counts 3.
    for (const model::RowRange& range : results_.Selection().Ranges())
        for (std::size_t r = range.begin; r < range.end; ++r) rows.push_back(r);
    const std::string question =
        text::kDeleteRowsBefore + std::to_string(rows.size()) + text::kDeleteRowsAfter;
    if (errors_.Ask(text::kDeleteRowsTitle, question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    const model::RowWrite deleted = workspace_.DeleteRows(rows);
    if (!deleted.Ok()) errors_.Show(text::kDeleteRowsTitle, deleted.message);
}

}  // namespace app
