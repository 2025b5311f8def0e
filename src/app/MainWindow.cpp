#include "app/MainWindow.h"

#include <shellapi.h>
#include <windowsx.h>

#include <utility>

#include "app/UiText.h"
#include "app/WindowShadow.h"
#include "model/DropText.h"
#include "model/Layout.h"
#include "model/ModelText.h"
#include "win/Dpi.h"
#include "win/DroppedFiles.h"

namespace app {
namespace {

constexpr COLORREF kShadowColour = RGB(30, 30, 30);
constexpr int kShadowDesignSize = 10;

// The SQL box's text colour on white.
constexpr COLORREF kSqlTextColour = RGB(49, 0, 0);

void Place(HDWP& batch, HWND hwnd, const base::Box& box) {
    constexpr UINT kFlags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (batch) batch = DeferWindowPos(batch, hwnd, nullptr, box.x, box.y, box.w, box.h, kFlags);
    if (!batch) SetWindowPos(hwnd, nullptr, box.x, box.y, box.w, box.h, kFlags);
}

}  // namespace

MainWindow::MainWindow(ErrorSink& errors, ProgramPaths paths)
    : errors_(errors), workspace_(std::move(paths), view_) {
    menus_.stateOf = [this](Command c) { return workspace_.StateOf(c); };
    pump_.onTick = [this] { return onProgress ? onProgress() : void(); };
    const auto sqlText = [this] { return sqlBox_ ? std::optional(sqlBox_.Text()) : std::nullopt; };
    const auto tick = [this] { bench_.Tick(), pump_.Tick(); };
    workspace_.SetHooks({tick, [this] { return pump_.ConfirmStop(); }, sqlText});
    view_.onChanged = [this] { bench_.Show(); };
}

// Destroyed here, while the derived part still exists, so about to be destroyed runs.
MainWindow::~MainWindow() { Destroy(); }

bool MainWindow::Create(int showCmd) {
    win::WindowClass cls;
    cls.name = L"DorvelMainWindow";
    cls.background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    win::WindowSpec form;
    form.title = text::kMainCaption;
    // No WS_CLIPCHILDREN: the group frames paint only their border, so the window must paint
    // their inside.
    form.style = WS_OVERLAPPEDWINDOW;
    if (!CreateCentred(cls, form, model::kMainDesignWidth, model::kMainDesignHeight)) return false;

    OnCreationFinished();
    Raise(MainEvent::kCreationFinished);
    if (!Exists()) return false;
    Raise(MainEvent::kPositionChanged);  // no handler of its own
    if (!Exists()) return false;
    started_ = true;
    OnSize();
    if (!Exists()) return false;
    // A window without its shadow is still the whole program: a failure changes nothing else.
    (void)AttachShadow(Hwnd(), kShadowColour, win::Scale(kShadowDesignSize, dpi_));
    ShowWindow(Hwnd(), showCmd);
    UpdateWindow(Hwnd());
    return Exists();
}

LRESULT MainWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    const HWND control = reinterpret_cast<HWND>(lp);
    switch (msg) {
    case WM_CREATE: return OnCreate() ? 0 : -1;
    // Minimised gives an empty client area, which the layout takes as it is.
    case WM_SIZE: OnSize(); return 0;
    case WM_MOVE: if (started_) Raise(MainEvent::kPositionChanged); return 0;
    case WM_COMMAND:
        if (!bench_.OnControl(LOWORD(wp), HIWORD(wp)) && !bench_.OnRecent(LOWORD(wp)))
            OnCommand(LOWORD(wp), control);
        return 0;
    case kMsgStartUp: OnStartUp(); return 0;
    case kMsgShowCurrentRows: ShowCurrentRows(); return 0;
    case WM_NOTIFY: return OnNotify(*reinterpret_cast<const NMHDR*>(lp));
    case WM_TIMER: if (wp == kTimerSaveSql && !Running()) Save(model::SaveMoment::kTick); return 0;
    // Sent when a menu opens and, by TranslateAcceleratorW, before an item's key acts.
    case WM_INITMENU:
    case WM_INITMENUPOPUP:
        if (msg == WM_INITMENUPOPUP && reinterpret_cast<HMENU>(wp) == menus_.Recent())
            bench_.FillRecent(menus_.Recent());
        return menus_.Refresh(), 0;
    case WM_DROPFILES: OnDropFiles(reinterpret_cast<HDROP>(wp)); return 0;
    case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wp) != results_.DataList()) break;
        OnDataListMenu(lp == -1 ? std::nullopt : std::optional(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}));
        return 0;
    case WM_DPICHANGED: OnDpiChanged(HIWORD(wp), *reinterpret_cast<const RECT*>(lp)); return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        if (const auto brush = colours_.Handle(reinterpret_cast<HDC>(wp), control)) return *brush;
        if (const HBRUSH brush = results_.OnCtlColor(reinterpret_cast<HDC>(wp), control))
            return reinterpret_cast<LRESULT>(brush);
        break;
    case WM_ACTIVATE: if (LOWORD(wp) == WA_INACTIVE) focus_.Remember(Hwnd()); break;
    case WM_SETFOCUS: focus_.Restore(Hwnd(), sqlBox_.Hwnd()); return 0;
    case WM_SETCURSOR:
        if (!Running()) break;
        SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
        return TRUE;
    case WM_CLOSE: OnClose(); return 0;
    // Logging off would lose uncommitted changes as surely as closing: the same question, and
    // Cancel holds the session end. Never in the middle of a statement.
    case WM_QUERYENDSESSION: return !Running() && bench_.Settle() ? TRUE : FALSE;
    // The process may end without WM_DESTROY once the session ends.
    case WM_ENDSESSION: if (wp) Save(model::SaveMoment::kSessionEnd); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    }
    return Window::HandleMessage(msg, wp, lp);
}

void MainWindow::OnException(const char* what) {
    errors_.Show(text::kMainCaption, std::string(text::kInternalError) + what);
}

bool MainWindow::OnCreate() {
    const HWND hwnd = Hwnd();
    dpi_ = win::DpiOf(hwnd);  // no WM_DPICHANGED arrives at creation
    if (!menus_.Build() || !SetMenu(hwnd, menus_.Bar())) return false;
    font_ = win::MessageFont(dpi_);

    // Children are stacked in creation order, the first on top, and Tab follows that order:
    // the tree, the SQL box, then the result pages; the frames go last, beneath everything.
    if (!tree_.Create(hwnd, kIdTree, dpi_)) return false;
    if (!sqlBox_.Create(hwnd, kIdSqlBox, dpi_)) return false;
    colours_.Set(sqlBox_.Hwnd(), kSqlTextColour, RGB(255, 255, 255));
    if (!results_.Create(hwnd, kIdTabs, kIdResultBox, kIdDataList, dpi_)) return false;
    if (!bench_.Create(hwnd, dpi_)) return false;
    pump_.stopButton = bench_.StopButton();
    tree_.onCurrentChanged = [this](int how) {
        // Only the user's own moves read rows: a right click selects too, and reading a large
        // table just to open a menu on it would keep the user waiting. Posted, so the tree has
        // finished with its click before the rows are read.
        if (how == 0 || how == 1) PostMessageW(Hwnd(), kMsgShowCurrentRows, 0, 0);
    };
    tree_.onRightButton = [this] { OnTreeRightButton(std::nullopt); };
    tree_.onMenuKey = [this] {
        if (const std::optional<POINT> at = tree_.CurrentItemAnchor()) OnTreeRightButton(at);
    };
    if (!treeFrame_.Create(hwnd, kIdTreeFrame, {}, font_.Get())) return false;
    if (!sqlFrame_.Create(hwnd, kIdSqlFrame, {}, font_.Get())) return false;
    LayoutUnits();

    if (!saveTimer_.Start(hwnd, kTimerSaveSql, kSaveSqlPeriodMs)) return false;
    DragAcceptFiles(hwnd, TRUE);
    return true;
}

void MainWindow::OnCreationFinished() {
    settingsNotice_ = workspace_.OpenSettings();
    if (!workspace_.RememberedSql().empty()) sqlBox_.SetText(workspace_.RememberedSql());
    // The database is opened once the window is up, so a message box about it has a window
    // to stand over.
    PostMessageW(Hwnd(), kMsgStartUp, 0, 0);
}

void MainWindow::Save(model::SaveMoment moment) {
    // The result box is going with the window; what is lost must be said where it is seen.
    if (const base::Result<void> saved = workspace_.Save(moment); !saved)
        errors_.Show(text::kMainCaption, text::kConfigSaveFailed + saved.error().message);
}

void MainWindow::OnSize() {
    if (!started_) return;  // creation raises its own size changed after creation finished
    LayoutUnits();
    Raise(MainEvent::kSizeChanged);
}

void MainWindow::LayoutUnits() {
    RECT client{};
    GetClientRect(Hwnd(), &client);
    const model::MainLayout l = model::LayoutMain(client.right, client.bottom, dpi_);
    HDWP batch = BeginDeferWindowPos(5);
    Place(batch, treeFrame_.Hwnd(), l.treeFrame);
    Place(batch, tree_.Hwnd(), l.tree);
    Place(batch, sqlFrame_.Hwnd(), l.sqlFrame);
    Place(batch, sqlBox_.Hwnd(), l.sqlBox);
    if (batch) EndDeferWindowPos(batch);
    results_.Layout(l.tabs.x, l.tabs.y, l.tabs.w, l.tabs.h);
    bench_.Layout(l.strip);
}

void MainWindow::OnCommand(int id, HWND control) {
    if (!control && IsNavigationKey(id)) {
        const auto key = static_cast<NavigationKey>(id);
        if (!Running()) focus_.Navigate(key, results_, tree_.Hwnd(), sqlBox_.Hwnd());
        return;
    }
    if (control || !IsCommand(id)) return;  // no unit has a bound command event
    const Command command = static_cast<Command>(id);
    // Asked now, whoever sent it: a grayed item is inert by its key too, and nothing starts
    // inside a running statement (only a posted command can get here then).
    if (!workspace_.StateOf(command).enabled) return;
    if (onCommand) onCommand(command);
    if (!Exists()) return;
    RunCommand(command);
    bench_.Show();
    pump_.HonourClose(Hwnd());
}

LRESULT MainWindow::OnNotify(const NMHDR& nm) {
    bool handled = false;
    const LRESULT result = nm.hwndFrom == tree_.Hwnd() ? tree_.OnNotify(nm, handled)
                                                       : results_.OnNotify(nm, handled);
    if (handled) return result;
    return Window::HandleMessage(WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
}

void MainWindow::OnDropFiles(HDROP drop) {
    std::string dropped, first;
    {
        const win::DroppedFiles files(drop);
        if (files.Paths().empty() || Running()) return;
        dropped = model::BuildDropText(files.Paths());
        first = files.Paths().front();
    }  // the shell's drop is finished before the handler runs
    bench_.OpenFile(first);
    if (!Exists()) return;
    if (onFilesDropped) onFilesDropped(dropped);
}

void MainWindow::OnDpiChanged(int dpi, const RECT& suggested) {
    dpi_ = dpi;
    font_ = win::MessageFont(dpi_);
    treeFrame_.SetFont(font_.Get());
    sqlFrame_.SetFont(font_.Get());
    sqlBox_.SetDpi(dpi);
    tree_.SetDpi(dpi);
    results_.SetDpi(dpi);
    bench_.SetDpi(dpi);
    (void)AttachShadow(Hwnd(), kShadowColour, win::Scale(kShadowDesignSize, dpi));
    SetWindowPos(Hwnd(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    LayoutUnits();
}

void MainWindow::OnClose() {
    if (Running()) return pump_.AskToClose();
    if (!bench_.Settle()) return;
    // Saved while the window still stands, so that a failure is told over it.
    Save(model::SaveMoment::kClose);
    if (Exists()) Destroy();
}

void MainWindow::OnDestroy() {
    Save(model::SaveMoment::kClose);  // nothing when OnClose has saved already
    Raise(MainEvent::kAboutToBeDestroyed);
    saveTimer_.Stop();
    DragAcceptFiles(Hwnd(), FALSE);
    SetMenu(Hwnd(), nullptr);  // the menus stay owned by menus_
    // What is still uncommitted goes: a close has asked, a teardown has nobody to ask.
    workspace_.CloseQuietly();
    started_ = false;
    if (quitOnDestroy_) PostQuitMessage(0);
}

void MainWindow::Raise(MainEvent event) {
    if (onEvent) onEvent(event);
}

}  // namespace app
