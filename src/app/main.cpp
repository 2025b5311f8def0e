// The program: process-wide set-up, the main window, the message loop.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <string>

#include "app/MainWindow.h"
#include "app/MessageBoxErrorSink.h"
#include "app/UiText.h"
#include "base/Text.h"
#include "win/Gdiplus.h"
#include "win/MessageLoop.h"

namespace {

// The first argument after the program's name, if any: a database file to open.
std::string FileFromCommandLine() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv) return {};
    std::string file = argc > 1 ? base::Narrow(argv[1]) : std::string();
    LocalFree(argv);
    return file;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCmd) {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_TAB_CLASSES |
                     ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES;
    InitCommonControlsEx(&controls);
    // GDI+ (the window shadow) for the whole run: started here once, not again per window.
    const win::GdiplusUse gdiplus;

    app::MessageBoxErrorSink errors;
    app::MainWindow window(errors);
    window.QuitOnDestroy(true);
    window.SetStartupFile(FileFromCommandLine());
    if (!window.Create(showCmd)) {
        MessageBoxW(nullptr, base::Widen(text::kStartFailed).c_str(),
                    base::Widen(text::kStartFailedTitle).c_str(), MB_OK | MB_ICONERROR);
        return 1;
    }
    errors.SetOwner(window.Hwnd());
    return win::RunMessageLoop(window.Hwnd(), window.Accelerators());
}
