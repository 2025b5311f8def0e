#pragma once
// Behaviours that the dialogs add to edit boxes by subclassing them. Each subclass frees its own
// state when the edit is destroyed.
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace dialogs {

// Modifier bits of a key-released handler.
inline constexpr unsigned kModCtrl = 1, kModShift = 2, kModAlt = 4;

// Receives (virtual-key code, modifier bits) on every key release in the edit whose press the
// edit saw too (itself or through the dialog manager); false keeps the release from the edit. A
// release without its press, such as the Enter that dismissed a message box, is not handled. The
// handler may close the dialog that holds the edit.
using KeyReleasedFn = std::function<bool(unsigned vk, unsigned modifiers)>;
bool AttachKeyReleased(HWND edit, KeyReleasedFn handler);

// Typed printable characters and line breaks that acceptTyped refuses are dropped; the other
// control characters (Backspace, Ctrl+C/V/X/Z) pass. Pasted text (WM_PASTE, so Ctrl+V, Shift+Insert
// and the context menu) is replaced by pasted(text) before it goes in.
struct TextFilter {
    std::function<bool(char32_t)> acceptTyped;
    std::function<std::string(std::string_view)> pasted;
};
bool AttachTextFilter(HWND edit, TextFilter filter);

// Style of an edit box that shows one line vertically centred in a box taller than a line: a
// multi-line edit, because only those honour a formatting rectangle, that neither wraps nor
// scrolls vertically. Use with MakeOneLineBox.
inline constexpr DWORD kOneLineBoxStyle =
    WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_AUTOHSCROLL;
// Keeps the edit's one line at its vertical middle, keeps line breaks out (typed or pasted),
// and makes Tab, Enter and Esc act as in a single-line box.
bool MakeOneLineBox(HWND edit);

}  // namespace dialogs
