#pragma once
// The start-up window: the menu bar, the schema tree in its frame on the left, the SQL box in
// its frame at the top right and the result tabs below it; the save timer and the file drop
// target. It owns the session on the user's database and carries out every command against it
// (MainCommands.cpp). Destroying it ends the program.
#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "app/CommandIds.h"
#include "app/Menus.h"
#include "app/ResultViews.h"
#include "app/SchemaTree.h"
#include "data/ConfigStore.h"
#include "data/SqliteLibrary.h"
#include "model/PopupKind.h"
#include "model/ResultStore.h"
#include "model/Session.h"
#include "model/SqlRunner.h"
#include "win/Controls.h"
#include "win/ErrorSink.h"
#include "win/Handles.h"
#include "win/Window.h"

namespace dialogs {
class DialogWindow;
}  // namespace dialogs

namespace app {

// Where the main window loads sqlite3.dll from and where it keeps Dorvel.db, which is also where
// a database typed as a bare file name lives. The program uses its own directory for both; tests
// keep Dorvel.db and their databases in a directory of their own so that they neither share nor
// leave behind remembered state.
struct ProgramPaths {
    std::string libraryDirectory;
    std::string settingsDirectory;
    static ProgramPaths OfProgram();
};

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
    // The SQL box's text colour on white.
    static constexpr COLORREF kSqlTextColour = RGB(49, 0, 0);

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
    int Dpi() const { return dpi_; }

    // "Dorvel3.15.2" without a database, "Dorvel3.15.2 - " and the path with one.
    void SetDatabaseCaption(const std::optional<std::string>& databasePath);

    SchemaTree& Tree() { return tree_; }
    win::Edit& SqlBox() { return sqlBox_; }
    ResultViews& Results() { return results_; }
    HWND TreeFrame() const { return treeFrame_.Hwnd(); }
    HWND SqlFrame() const { return sqlFrame_.Hwnd(); }
    model::Session& GetSession() { return session_; }
    // The rows the data list shows when no statement is running.
    const model::ResultStore& ShownRows() const { return shown_; }
    // A statement is running; input other than Esc is dropped meanwhile.
    bool Running() const { return running_; }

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
    // Replaces the popup menu of a right click on the tree: set, it is told the menu's kind and
    // no menu is shown.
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
    void OnSize(UINT type, int width, int height);
    void OnCommand(int id, HWND control);
    void OnNavigationKey(NavigationKey key);
    LRESULT OnNotify(const NMHDR& nm);
    void OnTimer(UINT_PTR id);
    void OnDropFiles(HDROP drop);
    void OnDpiChanged(int dpi, const RECT& suggested);
    void OnClose();
    void OnDestroy();
    bool OnSetCursor();
    std::optional<LRESULT> OnCtlColor(HDC dc, HWND control);
    void OnActivate(bool active);
    void OnSetFocus();

    void BuildFonts();
    void LayoutUnits(int clientW, int clientH);
    void OpenSettings();
    // Shows, once, what OpenSettings found that needs a message box.
    void ShowSettingsNotice();
    // The database to remember as the last one ("" for none), saved as soon as Dorvel.db lets.
    void RememberDatabase(const std::string& fullPath);
    // Saves what Dorvel.db does not hold yet: the last database, the SQL box's text. Never waits
    // on a tick (a locked Dorvel.db is tried again at the next one); the save at close waits
    // briefly, once, and a failure then is told in a message box.
    enum class SaveMoment { kTick, kClose, kSessionEnd };
    void SaveSettings(SaveMoment moment);
    void SaveSqlIfChanged() { SaveSettings(SaveMoment::kTick); }
    // A line in the result box: what the user must know but need not answer.
    void Note(const std::string& line);
    void Raise(MainEvent event);

    // MainCommands.cpp: the commands and the session behind them.
    void RunCommand(Command command);
    void OnStartUp();
    void OnConnect();
    void OnDisconnect();
    void OnRefresh();
    void OnExecute();
    void OnRollback();
    void OnCommit();
    void OnToggleTransaction();
    void OnEmptyTable();
    void OnDrop(model::ObjectKind kind);
    void OnCreateObject(model::ObjectKind kind);
    // Opens the popup that fits the current item at the given point, else at the pointer.
    void OnTreeRightButton(std::optional<POINT> at = std::nullopt);
    void ShowCurrentRows();

    // Opening: the one path for the dialog, the start-up reopen, the command line and a drop.
    base::Result<std::string> ConnectTo(const std::string& typed);
    base::Result<void> OpenDatabase(const std::string& fullPath, bool create);
    // A file given outside the dialog; a failure is told in a message box.
    void OpenFile(const std::string& path);
    void ShowOpenState();
    void ShowClosedState();
    // Asks what becomes of uncommitted changes before they would be lost; false: keep working.
    bool SettlePendingWrites();
    bool OnQueryEndSession();  // false keeps the session from ending

    // Running statements with the window kept alive and Esc heard. showLines: the report's lines
    // go to the log while the run goes on (the rest are ApplyReport's).
    model::RunReport RunWithProgress(std::string_view sql, bool showLines = true);
    bool OnRunProgress();
    // Esc would stop a write and with it roll back the transaction's earlier changes.
    bool ConfirmStop();
    // Lines in the log in one update, before the running note while it shows.
    void NoteLines(std::span<const std::string> lines);
    void DropProgressNote();
    // Runs a statement of the tree's menus as F8 runs the SQL box; false when the window is gone.
    bool RunFromMenu(const std::string& sql);
    void PumpWhileRunning();
    void ShowPendingRows();
    void ApplyReport(const model::RunReport& report);
    void ShowRowsOf(const model::SchemaObject& object);
    void HonourCloseRequest();

    void ListTree();
    // After a run, which may have changed the schema.
    void ListTreeAfter(const model::RunReport& report);
    bool Listed(const model::SchemaObject& object) const;
    void ClearRows();
    void UpdateCommands();
    std::string SqlToRun() const;
    base::Result<std::vector<std::string>> ListTables();

    ErrorSink& errors_;
    ProgramPaths paths_;
    data::SqliteLibrary db_;     // the connection object for the user's database
    model::Session session_{db_};
    data::ConfigStore config_;   // Dorvel.db
    bool settingsOpen_ = false;  // false: nothing is remembered in this run
    bool saveFailureNoted_ = false;
    bool closeSaveTried_ = false;
    std::string settingsNotice_;  // for a message box once the window is up
    std::string savedSql_;       // the SQL text as Dorvel.db holds it
    std::optional<std::string> lastDbToSave_;  // not in Dorvel.db yet
    std::string lastDb_;         // the database Dorvel.db remembered at start
    std::string startupFile_;
    bool quitOnDestroy_ = false;
    bool started_ = false;       // the start-up events have been raised
    int dpi_ = base::kDesignDpi;
    HWND focusBeforeDeactivation_ = nullptr;

    win::UniqueFont font_;     // frames
    win::UniqueFont sqlFont_;  // SQL框: 19 px bold
    win::ControlColours colours_;
    Menus menus_;
    SchemaTree tree_;
    win::Edit sqlBox_;
    ResultViews results_;
    win::GroupFrame treeFrame_;
    win::GroupFrame sqlFrame_;
    win::Timer saveTimer_;

    // The data list shows shown_, except while a query fills pending_; a run that succeeds
    // swaps the two, so a failed query leaves the list as it was.
    model::ResultStore shown_;
    model::ResultStore pending_;
    bool showingPending_ = false;
    std::vector<std::string> pendingColumns_;  // the captions on show while pending_ fills
    std::size_t pendingRows_ = 0;
    // The table or view whose rows are on show, re-read by 刷新表内容; none after a typed query.
    std::optional<model::SchemaObject> rowsSource_;
    std::vector<model::SchemaObject> listed_;  // the tree's last listing
    std::string dialogOutcome_;         // the outcome line of a dialog's statement

    bool running_ = false;
    bool cancelRequested_ = false;  // Esc while running
    bool closeRequested_ = false;   // stop-and-close chosen while running, honoured afterwards
    bool closeQuestionOpen_ = false;
    bool progressNoted_ = false;    // the running note is the log's last line
    std::optional<int> quitCode_;   // WM_QUIT taken off the queue while running
};

}  // namespace app
