#pragma once
// Data into the open database from files: 导入 CSV… from the tree's popup menus (the category 表
// makes a new table, a table is appended to) and 执行 SQL 文件… from the menu 工具. Both run in
// the workspace with the window kept alive, Esc or 停止 stopping them.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "app/SchemaTree.h"
#include "model/Workspace.h"
#include "win/ErrorSink.h"

namespace dialogs {
class DialogWindow;
}  // namespace dialogs

namespace app {

class DataIn {
public:
    DataIn(ErrorSink& errors, model::Workspace& workspace, SchemaTree& tree)
        : errors_(errors), workspace_(workspace), tree_(tree) {}

    // Opens 导入 CSV for the tree's current node and runs the import asked for.
    void ImportCsv(HWND owner);
    // Asks for an SQL file and runs it.
    void RunSqlFile(HWND owner);

    enum class FileKind { kCsv, kSql };
    // The file the user chooses to open; nothing when cancelled. The standard Open dialog
    // unless a test puts its own chooser here.
    std::function<std::optional<std::string>(HWND owner, FileKind kind)> chooseFile;
    // A dialog has been created and its modal loop is about to start (for tests).
    std::function<void(dialogs::DialogWindow&)> onDialogOpened;

private:
    std::optional<std::string> Choose(HWND owner, FileKind kind);

    ErrorSink& errors_;
    model::Workspace& workspace_;
    SchemaTree& tree_;
};

}  // namespace app
