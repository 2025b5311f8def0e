/*
 * Passes workspace events on to the main window's caption, schema tree, SQL editor, result views
 * and output pump. Every handler does nothing until the view is shown, except RunEnded.
 */
#include "app/WorkspaceView.h"

#include "app/UiText.h"

namespace app {

void WorkspaceView::ShowCaption(const std::optional<std::string>& databasePath) {
    window_.SetText(databasePath ? text::kMainCaptionWithDatabase + *databasePath
                                 : text::kMainCaption);
}

// When no database is open the tree is emptied and hidden, and the editor becomes read-only.
void WorkspaceView::DatabaseChanged() {
    if (!Shown()) return;
    const bool open = workspace_.IsOpen();
    ShowCaption(open ? std::optional<std::string>(workspace_.Path()) : std::nullopt);
    if (!open) tree_.Clear();
    tree_.Show(open);
    sqlBox_.SetReadOnly(!open);  // closed, the text stays for the next database
    if (onChanged) onChanged();
}

void WorkspaceView::CatalogListed(const std::vector<model::SchemaObject>& objects) {
    if (Shown()) tree_.List(objects);
}

void WorkspaceView::RowsReplaced(const model::ResultStore* rows) {
    if (!Shown()) return;
    if (rows) {
        results_.ShowStore(rows);
    } else {
        results_.ClearData();
    }
}

void WorkspaceView::RowsGrew() {
    if (Shown()) results_.RowsGrew();
}

void WorkspaceView::RowsEdited() {
    if (Shown()) results_.RowsEdited();
}

void WorkspaceView::LinesAdded(std::span<const std::string> lines) {
    if (Shown()) pump_.NoteLines(lines);
}

void WorkspaceView::PageChosen(model::ResultPage page) {
    if (!Shown()) return;
    results_.ShowPage(page == model::ResultPage::kData ? ResultViews::kDataPage
                                                       : ResultViews::kOutcomePage);
    if (onChanged) onChanged();
}

// The pump hears of the end of a run even while the view is not shown.
void WorkspaceView::RunEnded() {
    pump_.Ended();
}

}  // namespace app
