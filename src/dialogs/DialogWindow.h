#pragma once
// Base of the four dialogs: a fixed-frame window centred on the primary display, closed by Esc,
// the close button or End(); modeless after Create(owner), modal through RunModal().
#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "base/Error.h"
#include "model/DialogLayout.h"
#include "win/Controls.h"
#include "win/ErrorSink.h"
#include "win/Handles.h"
#include "win/Window.h"

namespace dialogs {

// What the creation dialogs need from the open database, given by the main window.
// Runs one built statement; the error carries SQLite's result code and text.
using ExecuteFn = std::function<base::Result<void>(const std::string& sql)>;
// Told the name of the object just created, after the dialog has closed.
using CreatedFn = std::function<void(const std::string& name)>;
// The tables of the open database (the table list statement, kTableListSql). A listing that
// fails, at the start or part-way, gives SQLite's code and text, never a shortened list.
using ListTablesFn = std::function<base::Result<std::vector<std::string>>()>;
// The columns of a table, in their order; an error when SQLite cannot read them (a virtual
// table whose module is missing, a locked database).
using ListColumnsFn =
    std::function<base::Result<std::vector<std::string>>(const std::string& table)>;

// A normal title bar with close and minimise buttons, a frame that cannot be resized.
inline constexpr DWORD kDialogStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

class DialogWindow : public win::Window {
public:
    // What tells the dialogs apart before their units: window class, caption, design outer size.
    struct Frame {
        const wchar_t* className;
        const char* caption;
        model::OuterSize size;
    };

    DialogWindow(app::ErrorSink& errors, const Frame& frame) : errors_(errors), frame_(frame) {}

    // Creates the hidden window at the design outer size, then calls BuildUnits(), then shows
    // it and puts the focus on FirstFocus().
    bool Create(HWND owner);

    // Disables the owner, runs the messages until End(), then enables the owner before the
    // dialog goes, so activation returns to it. Gives End's result; IDCANCEL when closed.
    int RunModal();
    // Before RunModal: the owner stays enabled for one of its units, which the user may go on
    // scrolling and reading (the left button, the wheel, the keys that move); every other input
    // to the owner is dropped, so nothing else of it acts while the dialog runs.
    void KeepReadable(HWND unit) { readable_ = unit; }
    // Closes the dialog: at once when modeless, when the loop returns when modal.
    void End(int result);
    int Result() const { return result_; }

    // Gives a combo box its font and the item height that goes with it: one pixel more than
    // the font gives.
    static void ApplyComboFont(win::ComboBox& box, HFONT font);

    int Dpi() const { return dpi_; }

    // Closes with IDOK after a successful creation and then tells created the new object's
    // name, once the dialog is gone (at once when modeless, after the loop when modal).
    void EndCreated(const std::string& name, const CreatedFn& created);

protected:
    // Creates every unit in the tab order; gives false when a unit could not be created.
    virtual bool BuildUnits() = 0;
    // The unit that has the focus when the dialog opens.
    virtual HWND FirstFocus() const = 0;
    // Puts every unit at its box for Dpi() and sends it its font; runs at a DPI change.
    virtual void ApplyLayout() = 0;
    virtual void OnCommand(int id, int code, HWND control) = 0;
    virtual LRESULT OnNotify(const NMHDR& hdr);

    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnException(const char* what) override;

    // Gives each unit the dialog's font and moves it to its box: the common part of ApplyLayout.
    void PlaceUnits(std::initializer_list<std::pair<win::Control*, win::Box>> units) const;

    // The message font of the dialog's DPI.
    HFONT Font() const { return font_.Get(); }
    // A plain font of the given character height for combo boxes (see ApplyComboFont).
    win::UniqueFont ComboFont(int heightPx96) const;

    // Labels: black on white; error labels: red on white.
    void PaintAsLabel(const win::Control& label);
    void PaintAsErrorLabel(const win::Control& label);

    // Common unit creation in one place so every dialog gets the same styles.
    bool MakeLabel(win::Label& label, const win::Box& box, const std::string& text);
    bool MakeErrorLabel(win::Label& label, const win::Box& box);
    bool MakeEdit(win::Edit& edit, int id, const win::Box& box);
    bool MakeButton(win::Button& button, int id, const win::Box& box, const std::string& text);

    app::ErrorSink& errors_;

private:
    void OnDpiChanged(int dpi, const RECT& suggested);
    // True for input to the owner that must not act while the dialog runs; the wheel over the
    // readable unit is sent there.
    bool DropForOwner(MSG& msg) const;

    Frame frame_;
    int dpi_ = 96;
    int result_ = IDCANCEL;
    bool modal_ = false;
    bool ended_ = false;
    HWND readable_ = nullptr;
    std::function<void()> afterClose_;
    HWND owner_ = nullptr;
    win::UniqueFont font_;
    win::ControlColours colours_;
};

}  // namespace dialogs
