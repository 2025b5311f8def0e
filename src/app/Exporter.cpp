/*
 * Run dispatches the four data-out commands. Export loops on the dialog while SettleGbk asks for
 * it again, then hands the final choice to the workspace. last_ carries format, encoding and
 * header from one export to the next, with the path cleared each time. The clipboard commands take
 * the tree's current node or the data list's selection ranges, and they write to the clipboard
 * only when the workspace returns some text.
 */
#include "app/Exporter.h"

#include <string>

#include "app/UiText.h"
#include "model/DialogText.h"
#include "model/ErrorText.h"
#include "model/ModelText.h"
#include "win/Clipboard.h"

namespace app {

using model::ObjectKind;

void Exporter::Run(Command command, HWND owner,
                   const std::function<void(dialogs::DialogWindow&)>& opened) {
    switch (command) {
        case kCmdExportResult:
            // Nothing happens when no columns are on show, for example before any query.
            if (workspace_.RowsOnShow().ColumnCount() > 0) Export(std::nullopt, owner, opened);
            return;
        case kCmdExportObject: {
            std::optional<model::SchemaObject> object = tree_.CurrentObject(ObjectKind::kTable);
            // A table is preferred; a view is the fallback.
            if (!object) object = tree_.CurrentObject(ObjectKind::kView);
            if (object) Export(object, owner, opened);
            return;
        }
        case kCmdCopyCreate:
            return CopyCreate(owner);
        case kCmdCopyInsert:
            return CopyInsert(owner);
        default:
            return;
    }
}

void Exporter::Export(const std::optional<model::SchemaObject>& object, HWND owner,
                      const std::function<void(dialogs::DialogWindow&)>& opened) {
    // With no object, the rows on show are exported, and their source, if any, names the file; a
    // result without a source gets the fixed query-result name.
    const std::optional<model::SchemaObject>& source = object ? object : workspace_.RowsSource();
    const std::string suggested = source ? source->name : std::string(text::kQueryResultName);
    model::ExportChoice choice = last_;
    choice.path.clear();
    // The loop runs again only when the GBK question is answered No. The dialog then reopens with
    // the choice just made.
    for (bool again = true; again;) {
        again = false;
        dialogs::ExportDialog dialog(errors_, choice, suggested, chooseFile);
        if (!dialog.Create(owner)) return;
        if (opened) opened(dialog);
        if (dialog.RunModal() != IDOK) return;
        // Stored before the GBK check, so the next export starts from this choice even if this one
        // is cancelled.
        choice = last_ = dialog.Choice();
        if (!SettleGbk(object, choice, again)) continue;
        workspace_.Export(object, choice);
        return;
    }
}

bool Exporter::SettleGbk(const std::optional<model::SchemaObject>& object,
                         model::ExportChoice& choice, bool& again) {
    const model::ExportFormat format = choice.options.format;
    // Only CSV and TSV written as GBK are checked; every other format or encoding passes straight
    // through.
    if (choice.encoding != model::OutputEncoding::kGbk ||
        (format != model::ExportFormat::kCsv && format != model::ExportFormat::kTsv))
        return true;
    const std::optional<model::GbkFinding> found = workspace_.CheckExportGbk(object, choice);
    if (!found) return false;  // stopped or failed: the log says which
    // Every character fits GBK: export as chosen.
    if (found->count == 0) return true;
    const int answer = errors_.Ask(text::kExportCaption,
                                   text::kGbkLacksBefore + std::to_string(found->count) +
                                       text::kGbkLacksMiddle + found->first + text::kGbkLacksAfter,
                                   MB_YESNOCANCEL | MB_ICONWARNING);
    // Yes changes this export only; last_ was assigned separately and keeps GBK for the next
    // dialog.
    if (answer == IDYES) {
        choice.encoding = model::OutputEncoding::kUtf8Bom;
        return true;
    }
    // No reopens the dialog; Cancel ends the export.
    again = answer == IDNO;
    return false;
}

void Exporter::CopyCreate(HWND owner) {
    const std::optional<SchemaTree::Node> node = tree_.Current();
    // Only a single object, not a category node, and only with a database open.
    if (!node || node->isCategory || !workspace_.IsOpen()) return;
    const base::Result<std::string> created =
        workspace_.CreateStatementOf({node->name, node->kind});
    // A failure and an empty statement are both reported; only real text reaches the clipboard.
    if (!created) {
        errors_.Show(text::kMainCaption,
                     text::kCreateStatementFailed + model::DescribeError(created.error()));
    } else if (created->empty()) {
        errors_.Show(text::kMainCaption, text::kNoCreateStatement);
    } else {
        win::SetClipboardText(owner, *created);
    }
}

void Exporter::CopyInsert(HWND owner) {
    // The selection goes over as ranges, so a large selection is not expanded row by row here.
    const std::string inserts = workspace_.InsertStatements(results_.Selection().Ranges());
    if (!inserts.empty()) win::SetClipboardText(owner, inserts);
}

}  // namespace app
