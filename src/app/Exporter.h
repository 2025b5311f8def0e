#pragma once
// Data out of the main window: the rows on show or a table or view of the tree exported to a
// file through the dialog 导出 (with the question when GBK cannot encode every character), an
// object's CREATE statement and the selected rows as INSERT statements onto the clipboard.
#include <windows.h>

#include <functional>
#include <optional>

#include "app/CommandIds.h"
#include "app/ResultViews.h"
#include "app/SchemaTree.h"
#include "dialogs/ExportDialog.h"
#include "model/Workspace.h"
#include "win/ErrorSink.h"

namespace app {

class Exporter {
public:
    Exporter(ErrorSink& errors, model::Workspace& workspace, SchemaTree& tree, ResultViews& results)
        : errors_(errors), workspace_(workspace), tree_(tree), results_(results) {}

    // kCmdExportResult, kCmdExportObject, kCmdCopyCreate, kCmdCopyInsert; owner owns the dialog
    // and the clipboard, opened hears of each dialog before its modal loop (for tests).
    void Run(Command command, HWND owner,
             const std::function<void(dialogs::DialogWindow&)>& opened);

    // The Save dialog behind 浏览…; tests put their own here.
    dialogs::ChooseSaveFileFn chooseFile = dialogs::ChooseExportFile;

private:
    void Export(const std::optional<model::SchemaObject>& object, HWND owner,
                const std::function<void(dialogs::DialogWindow&)>& opened);
    // GBK chosen and some character not in it: the user picks UTF-8 with a byte order mark
    // (true, choice changed), the dialog again (false, again set) or nothing (false).
    bool SettleGbk(const std::optional<model::SchemaObject>& object, model::ExportChoice& choice,
                   bool& again);
    void CopyCreate(HWND owner);
    void CopyInsert(HWND owner);

    ErrorSink& errors_;
    model::Workspace& workspace_;
    SchemaTree& tree_;
    ResultViews& results_;
    model::ExportChoice last_;  // the dialog starts from the last format, encoding and header
};

}  // namespace app
