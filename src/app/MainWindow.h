#pragma once
// The start-up window: the menu bar, the schema tree in its frame on the left, the SQL box in
// its frame at the top right and the result tabs below it; the save timer and the file drop
// target. It shows the workspace and routes the user's commands to it (MainCommands.cpp), with
// the run pump keeping it alive while a statement runs. Destroying it ends the program.
#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <optional>
#include <string>

#include "app/CommandIds.h"
#include "app/DataIn.h"
#include "app/Exporter.h"
#include "app/Menus.h"
#include "app/PartFocus.h"
#include "app/ResultViews.h"
#include "app/RowEdits.h"
#include "app/RunPump.h"
#include "app/SchemaTree.h"
#include "app/SqlEditor.h"
#include "app/Workbench.h"
#include "app/WorkspaceView.h"
#include "model/PopupKind.h"
#include "model/Workspace.h"
#include "win/Controls.h"
#include "win/ErrorSink.h"
#include "win/Handles.h"
#include "win/Window.h"

namespace dialogs {
class DialogWindow;
}  // namespace dialogs

namespace app {

using model::ProgramPaths;

// The window's events in the order they are raised; reported through MainWindow::onEvent.
enum class MainEvent { kCreationFinished, kPositionChanged, kSizeChanged, kAboutToBeDestroyed };

class MainWindow final : public win::Window {
public:
    // Control ids of the units, above the command ids.
    enum ControlId : int {
        kIdTreeFrame = 1001,  // 数据库内容分组
        kIdTree,              // 数据库内容
        kIdSqlFrame,          // SQL框分组
        kIdSqlBox,            // SQL框
        kIdTabs,              // 结果选择夹
        kIdResultBox,         // 结果框
        kIdDataList,          // 数据列表框
    };
    // 时钟1: saves the SQL box's text every period when it has changed.
    static constexpr UINT_PTR kTimerSaveSql = 1;
    static constexpr UINT kSaveSqlPeriodMs = 5000;

    explicit MainWindow(ErrorSink& errors, ProgramPaths paths = ProgramPaths::OfProgram());
    ~MainWindow() override;

    // Creates the window centred on the primary display, raises creation finished, position
    // changed and size changed (each only while the window still exists), then shows it.
    bool Create(int showCmd);
    // The message loop ends (WM_QUIT) when the window is destroyed; the program's window only.
    void QuitOnDestroy(bool quit) { quitOnDestroy_ = quit; }
    // A database file named on the command line, opened once the window is up.
    void SetStartupFile(std::string path) { startupFile_ = std::move(path); }

    HACCEL Accelerators() const { return menus_.Accelerators(); }
    Menus& GetMenus() { return menus_; }

    // "Dorvel3.15.2" without a database, "Dorvel3.15.2 - " and the path with one.
    void SetDatabaseCaption(const std::optional<std::string>& path) { view_.ShowCaption(path); }

    SchemaTree& Tree() { return tree_; }
    win::Edit& SqlBox() { return sqlBox_; }
    ResultViews& Results() { return results_; }
    Workbench& Bench() { return bench_; }
    RowEdits& Rows() { return rowEdits_; }
    DataIn& DataInput() { return dataIn_; }
    Exporter& Exports() { return exporter_; }
    HWND TreeFrame() const { return treeFrame_.Hwnd(); }
    HWND SqlFrame() const { return sqlFrame_.Hwnd(); }
    model::Workspace& GetWorkspace() { return workspace_; }
    // A statement is running; input other than Esc is dropped meanwhile.
    bool Running() const { return workspace_.Running(); }

    // Raised after the window's own handling of each event.
    std::function<void(MainEvent)> onEvent;
    // Every command that is run (an enabled item, its key, or a popup menu), before it acts.
    std::function<void(Command)> onCommand;
    // The files-dropped event: one path, or each path followed by "\r\n". Raised after the
    // window has opened the first path as the database.
    std::function<void(const std::string&)> onFilesDropped;

    // For tests, which cannot step into a modal loop or a popup menu's tracking otherwise.
    // A dialog has been created and its modal loop is about to start.
    std::function<void(dialogs::DialogWindow&)> onDialogOpened;
    // Replaces the popup menu of a right click on the tree or the data list: set, it is told the
    // menu's kind and no menu is shown.
    std::function<void(model::PopupKind)> onPopup;
    // Each progress tick of a running statement, before the window looks at its messages.
    std::function<void()> onProgress;

private:
    // Work posted to run once the current message is handled: opening the start-up database
    // after the window is up, and reading a table's rows after the tree has finished its click.
    static constexpr UINT kMsgStartUp = WM_APP + 1;
    static constexpr UINT kMsgShowCurrentRows = WM_APP + 2;

    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnException(const char* what) override;

    bool OnCreate();
    void OnCreationFinished();
    void OnSize();
    void OnCommand(int id, HWND control);
    LRESULT OnNotify(const NMHDR& nm);
    void OnDropFiles(HDROP drop);
    void OnDpiChanged(int dpi, const RECT& suggested);
    void OnClose();
    void OnDestroy();

    // Places the units in the client area as it is now.
    void LayoutUnits();
    // Saves what Dorvel.db does not hold yet; a failure at close is told in a message box.
    void Save(model::SaveMoment moment);
    void Raise(MainEvent event);

    // MainCommands.cpp: the commands, the dialogs and the questions behind them.
    void RunCommand(Command command);
    void OnStartUp();
    void OnConnect();
    void OnCreateObject(model::ObjectKind kind);
    // Acts on the tree's current object when it is of the kind.
    void OnCurrent(model::ObjectKind kind,
                   void (model::Workspace::*act)(const model::SchemaObject&));
    // Opens the popup that fits the current item at the given point, else at the pointer.
    void OnTreeRightButton(std::optional<POINT> at);
    // The data list's popup menu: at a point in screen coordinates, else at the selection.
    void OnDataListMenu(std::optional<POINT> at);
    void ShowCurrentRows();
    // Creates the dialog on the window and runs it modally.
    template <class Dialog, class... Args>
    void OpenDialog(Args&&... args);

    ErrorSink& errors_;
    WorkspaceView view_{*this, workspace_, tree_, sqlBox_, results_, pump_};
    model::Workspace workspace_;
    std::string settingsNotice_;  // for a message box once the window is up
    std::string startupFile_;
    bool quitOnDestroy_ = false;
    bool started_ = false;  // the start-up events have been raised
    int dpi_ = base::kDesignDpi;
    PartFocus focus_;

    win::UniqueFont font_;  // frames
    win::ControlColours colours_;
    Menus menus_;
    SchemaTree tree_;
    SqlEditor sqlBox_;
    ResultViews results_;
    Workbench bench_{errors_, workspace_, sqlBox_};
    DataIn dataIn_{errors_, workspace_, tree_};
    Exporter exporter_{errors_, workspace_, tree_, results_};
    win::GroupFrame treeFrame_;
    win::GroupFrame sqlFrame_;
    win::Timer saveTimer_;
    RunPump pump_{errors_, workspace_, results_};
    RowEdits rowEdits_{errors_, workspace_, results_, onDialogOpened};
};

}  // namespace app
