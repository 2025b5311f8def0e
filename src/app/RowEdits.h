#pragma once
// The data list's row commands: 编辑行 (Enter, a double click, the popup) opens the row editor on
// the current row, 新增行 (Insert) on an empty row, 删除行 (Delete) asks once how many rows go and
// deletes them. Rows that cannot be edited get one line in the log that says why.
#include <windows.h>

#include <functional>
#include <optional>

#include "app/ResultViews.h"
#include "dialogs/RowEditorDialog.h"
#include "model/Workspace.h"
#include "win/ErrorSink.h"

namespace app {

class RowEdits {
public:
    using OpenedFn = std::function<void(dialogs::DialogWindow&)>;
    // opened: the main window's hook, told of each editor before its modal loop.
    RowEdits(ErrorSink& errors, model::Workspace& workspace, ResultViews& results,
             const OpenedFn& opened)
        : errors_(errors), workspace_(workspace), results_(results), opened_(opened) {}

    void Edit(HWND owner);
    void Insert(HWND owner);
    void Delete();

    // The files a blob is read from or saved to; the standard dialogs unless replaced (tests).
    dialogs::ChooseBlobFileFn chooseFile;

private:
    // The editable rows' description, or nothing after noting why they cannot be edited.
    const model::EditableQuery* Editable();
    // The row the command is for: the current row when it is selected, else the first selected.
    std::optional<std::size_t> CurrentRow() const;
    void Run(dialogs::RowEditorDialog& dialog, HWND owner);

    ErrorSink& errors_;
    model::Workspace& workspace_;
    ResultViews& results_;
    const OpenedFn& opened_;
    bool open_ = false;  // an editor is running
};

}  // namespace app
