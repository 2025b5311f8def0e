/*
 * Implements the dialog base. Create builds and shows the window at the system DPI, and RunModal
 * runs its own message loop until End sets ended_. HandleMessage routes commands, notifications,
 * closing, static-control colours and DPI changes to the virtual hooks. The modal_ flag decides
 * whether End destroys the window at once or leaves that to the loop, and afterClose_ holds the
 * creation callback until the window is gone. When a readable owner unit is set, DropForOwner
 * filters input to the owner instead of disabling it.
 */
#include "dialogs/DialogWindow.h"

#include <windowsx.h>

#include <utility>

#include "win/Dpi.h"
#include "win/MessageLoop.h"

namespace dialogs {

bool DialogWindow::Create(HWND owner) {
    // Resetting these lets the same object be created again. The result stays IDCANCEL unless End
    // sets another.
    owner_ = owner;
    ended_ = false;
    result_ = IDCANCEL;
    dpi_ = win::SystemDpi();
    font_ = win::MessageFont(dpi_);

    win::WindowClass cls;
    cls.name = frame_.className;
    win::WindowSpec form;
    form.title = frame_.caption;
    form.style = kDialogStyle;
    form.owner = owner;
    // If the window cannot be created, nothing else is built.
    if (!CreateCentred(cls, form, frame_.size.w, frame_.size.h)) return false;
    // No redraw is asked for, since the window is still hidden until ShowWindow.
    SendMessageW(Hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
    if (!BuildUnits()) {
        // A half-built dialog is destroyed, never shown.
        Destroy();
        return false;
    }
    ShowWindow(Hwnd(), SW_SHOW);
    if (const HWND first = FirstFocus()) SetFocus(first);
    return true;
}

int DialogWindow::RunModal() {
    // If Create failed, this returns IDCANCEL without looping.
    if (!Exists()) return IDCANCEL;
    modal_ = true;
    // With a readable unit the owner stays enabled, and DropForOwner filters its input instead.
    if (owner_ && !readable_) EnableWindow(owner_, FALSE);
    MSG msg{};
    // The loop also ends if the window is destroyed some other way.
    while (!ended_ && Exists()) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // Leave the quit for the program's own loop.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // -1 is a GetMessageW failure, which ends the loop.
        if (got == -1) break;
        if (readable_ && DropForOwner(msg)) continue;
        win::ProcessMessage(msg, owner_, nullptr);
    }
    if (owner_ && !readable_) EnableWindow(owner_, TRUE);
    modal_ = false;
    Destroy();
    // The result is copied before the callback runs. The callback is moved out by std::exchange
    // and called on that temporary, so it runs once and touches no member during or after the
    // call.
    const int result = result_;
    if (afterClose_) std::exchange(afterClose_, nullptr)();
    return result;
}

namespace {

bool IsMovingKey(WPARAM vk) {
    switch (vk) {
        case VK_UP: case VK_DOWN: case VK_LEFT: case VK_RIGHT:
        case VK_PRIOR: case VK_NEXT: case VK_HOME: case VK_END:
        // Shift and Ctrl count as moving keys, so their own presses reach the readable unit.
        case VK_SHIFT: case VK_CONTROL:
            return true;
    }
    return false;
}

}  // namespace

bool DialogWindow::DropForOwner(MSG& msg) const {
    if (msg.message == WM_MOUSEWHEEL || msg.message == WM_MOUSEHWHEEL) {
        // Wheel messages go to the focus window and carry screen coordinates. If the cursor is
        // over the readable unit, the message is sent there instead.
        const POINT at{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        if (WindowFromPoint(at) == readable_) msg.hwnd = readable_;
    }
    // Messages for windows outside the owner, the dialog's own units among them, pass untouched.
    if (!msg.hwnd || !owner_ || GetAncestor(msg.hwnd, GA_ROOT) != owner_) return false;
    if (msg.message == WM_DROPFILES) return true;
    const UINT m = msg.message;
    // Messages that are not input, such as painting, reach the owner, so it keeps drawing.
    if (!win::IsKeyboardInput(m) && !win::IsMouseInput(m)) return false;
    // Input to any owner unit other than the readable one is dropped.
    if (msg.hwnd != readable_) return true;
    switch (m) {
        // Scrolling and choosing rows; a double click or a right click would start a command.
        case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_LBUTTONUP:
        case WM_MOUSEWHEEL: case WM_MOUSEHWHEEL:
        case WM_NCMOUSEMOVE: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONUP: case WM_NCLBUTTONDBLCLK:
            return false;
        case WM_KEYDOWN: case WM_KEYUP:
            // For example, VK_DOWN passes and VK_RETURN is dropped.
            return !IsMovingKey(msg.wParam);
    }
    // Any other input to the readable unit, such as a left double click or the right button, is
    // dropped.
    return true;
}

void DialogWindow::EndCreated(const std::string& name, const CreatedFn& created) {
    if (modal_) {
        // The name and callback are copied into afterClose_, which RunModal calls after Destroy.
        if (created) afterClose_ = [created, name] { created(name); };
        End(IDOK);
        return;
    }
    // The callback may delete this dialog: copy what it needs and touch no member afterwards.
    const CreatedFn tell = created;
    End(IDOK);
    if (tell) tell(name);
}

void DialogWindow::End(int result) {
    result_ = result;
    ended_ = true;
    // When modal, setting ended_ lets the loop leave, and RunModal destroys the window.
    if (!modal_) Destroy();
}

LRESULT DialogWindow::OnNotify(const NMHDR&) {
    return 0;
}

LRESULT DialogWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_COMMAND: {
            const int id = LOWORD(wp);
            // IsDialogMessageW turns Esc into IDCANCEL. Enter gives IDOK, which nothing handles:
            // the dialogs have no default button.
            if (id == IDCANCEL) {
                End(IDCANCEL);
                return 0;
            }
            // A control's WM_COMMAND carries the notification code in the high word and the
            // control's handle in lParam.
            OnCommand(id, HIWORD(wp), reinterpret_cast<HWND>(lp));
            return 0;
        }
        case WM_NOTIFY:
            return OnNotify(*reinterpret_cast<const NMHDR*>(lp));
        case WM_CLOSE:
            End(IDCANCEL);
            return 0;
        case WM_CTLCOLORSTATIC:
            // Only labels registered through PaintAsLabel or PaintAsErrorLabel get a brush. Other
            // static controls fall to the default handling.
            if (const auto brush =
                    colours_.Handle(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp))) {
                return *brush;
            }
            break;
        case WM_DPICHANGED:
            // The high word of wParam is the new vertical DPI, and lParam points to the suggested
            // window rectangle.
            OnDpiChanged(HIWORD(wp), *reinterpret_cast<const RECT*>(lp));
            return 0;
    }
    return Window::HandleMessage(msg, wp, lp);
}

void DialogWindow::OnException(const char* what) {
    errors_.Show(Text(), std::string("内部错误：") + what);
}

void DialogWindow::OnDpiChanged(int dpi, const RECT& suggested) {
    dpi_ = dpi;
    font_ = win::MessageFont(dpi_);
    SendMessageW(Hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
    // The window is resized to the suggested rectangle before ApplyLayout places the units for the
    // new DPI.
    SetWindowPos(Hwnd(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ApplyLayout();
    InvalidateRect(Hwnd(), nullptr, TRUE);
}

win::UniqueFont DialogWindow::ComboFont(int heightPx96) const {
    return win::MakeFont(heightPx96, FW_NORMAL, dpi_);
}

void DialogWindow::ApplyComboFont(win::ComboBox& box, HFONT font) {
    box.SetFont(font);
    TEXTMETRICW tm{};
    {
        // The scope releases the DC and the font selection before the message is sent.
        const win::WindowDc dc(box.Hwnd());
        const win::SelectedObject selected(dc.Get(), font);
        GetTextMetricsW(dc.Get(), &tm);
    }
    // For example, a font 19 pixels tall gives items 20 pixels high. wParam 0 sets the height of
    // the list items.
    SendMessageW(box.Hwnd(), CB_SETITEMHEIGHT, 0, tm.tmHeight + 1);
}

void DialogWindow::PaintAsLabel(const win::Control& label) {
    colours_.Set(label.Hwnd(), RGB(0, 0, 0), RGB(255, 255, 255));
}

void DialogWindow::PaintAsErrorLabel(const win::Control& label) {
    colours_.Set(label.Hwnd(), RGB(255, 0, 0), RGB(255, 255, 255));
}

bool DialogWindow::MakeLabel(win::Label& label, const win::Box& box, const std::string& text) {
    // One line, vertically centred.
    if (!label.Create(Hwnd(), 0, box, text, WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX,
                      font_.Get())) {
        return false;
    }
    PaintAsLabel(label);
    return true;
}

bool DialogWindow::MakeErrorLabel(win::Label& label, const win::Box& box) {
    // The label starts empty. SS_ENDELLIPSIS cuts a message too long for the box with an ellipsis.
    if (!label.Create(Hwnd(), 0, box, {},
                      WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX | SS_ENDELLIPSIS,
                      font_.Get())) {
        return false;
    }
    PaintAsErrorLabel(label);
    return true;
}

bool DialogWindow::MakeEdit(win::Edit& edit, int id, const win::Box& box) {
    // WS_EX_CLIENTEDGE gives the edit a sunken border.
    return edit.Create(Hwnd(), id, box, win::Edit::kDefaultStyle, WS_EX_CLIENTEDGE, font_.Get());
}

bool DialogWindow::MakeButton(win::Button& button, int id, const win::Box& box,
                              const std::string& text) {
    return button.Create(Hwnd(), id, box, text, win::Button::kDefaultStyle, font_.Get());
}

void DialogWindow::PlaceUnits(std::initializer_list<std::pair<win::Control*, win::Box>> units) const {
    for (const auto& [unit, box] : units) {
        // This sends the message font to combo boxes too, so callers apply ApplyComboFont after
        // PlaceUnits.
        unit->SetFont(Font());
        unit->SetBox(box);
    }
}

}  // namespace dialogs
