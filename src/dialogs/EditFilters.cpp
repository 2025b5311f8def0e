#include "dialogs/EditFilters.h"

#include <commctrl.h>

#include <bitset>
#include <utility>

#include "base/Text.h"
#include "model/TextFilters.h"
#include "win/Handles.h"
#include "win/Subclass.h"

namespace dialogs {
namespace {

unsigned HeldModifiers() {
    unsigned bits = 0;
    if (GetKeyState(VK_CONTROL) < 0) bits |= kModCtrl;
    if (GetKeyState(VK_SHIFT) < 0) bits |= kModShift;
    if (GetKeyState(VK_MENU) < 0) bits |= kModAlt;
    return bits;
}

std::wstring ClipboardText(HWND owner) {
    std::wstring text;
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(owner)) return text;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// Printable characters and line breaks are judged; the other control characters (Backspace,
// Ctrl+C/V/X/Z) are editing keys, and surrogate halves are parts of a character.
bool IsJudged(WPARAM ch) {
    if (ch >= 0xD800 && ch <= 0xDFFF) return false;
    return ch >= 0x20 || ch == L'\r' || ch == L'\n';
}

struct KeyReleasedState {
    KeyReleasedFn handler;
    // The keys whose press this edit has seen and whose release is still to come. A release
    // without its press belongs to a press elsewhere: the Enter that closed a message box, say,
    // whose release reaches the edit that has the focus again.
    std::bitset<256> pressed;
};

// A press reaches the edit itself, or only as the dialog manager's question about it: for Enter,
// Esc and Tab, IsDialogMessageW asks WM_GETDLGCODE with the message and keeps the key-down.
void NotePress(KeyReleasedState& state, UINT msg, WPARAM wp, LPARAM lp) {
    WPARAM vk = 0;
    if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) {
        vk = wp;
    } else if (msg == WM_GETDLGCODE && lp) {
        const auto& asked = *reinterpret_cast<const MSG*>(lp);
        if (asked.message != WM_KEYDOWN && asked.message != WM_SYSKEYDOWN) return;
        vk = asked.wParam;
    } else {
        return;
    }
    if (vk < state.pressed.size()) state.pressed.set(vk);
}

LRESULT KeyReleasedMessage(KeyReleasedState& state, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    NotePress(state, msg, wp, lp);
    switch (msg) {
        case WM_KILLFOCUS:
            // What is released elsewhere never comes back here.
            state.pressed.reset();
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            if (wp >= state.pressed.size() || !state.pressed.test(wp)) break;
            state.pressed.reset(wp);
            if (!state.handler) break;
            // The handler may close the dialog and so destroy this edit: touch nothing of it
            // afterwards unless it is still there.
            const bool passOn = state.handler(static_cast<unsigned>(wp), HeldModifiers());
            if (!IsWindow(hwnd)) return 0;
            if (!passOn) return 0;
            break;
        }
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

LRESULT TextFilterMessage(const TextFilter& filter, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CHAR:
            if (IsJudged(wp) && filter.acceptTyped &&
                !filter.acceptTyped(static_cast<char32_t>(wp))) {
                return 0;
            }
            break;
        case WM_PASTE:
            if (filter.pasted) {
                if (GetWindowLongPtrW(hwnd, GWL_STYLE) & ES_READONLY) return 0;
                const std::wstring text =
                    base::Widen(filter.pasted(base::Narrow(ClipboardText(hwnd))));
                SendMessageW(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
                return 0;
            }
            break;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

void CentreOneLine(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    int lineHeight = 0;
    {
        const win::WindowDc dc(hwnd);
        const auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
        const win::SelectedObject selected(
            dc.Get(), font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
        TEXTMETRICW tm{};
        GetTextMetricsW(dc.Get(), &tm);
        lineHeight = tm.tmHeight;
    }
    // Keep the edit's own side margins; move only the top and bottom.
    RECT rc{};
    SendMessageW(hwnd, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rc));
    const int height = client.bottom - client.top;
    rc.top = client.top + (height > lineHeight ? (height - lineHeight) / 2 : 0);
    rc.bottom = rc.top + lineHeight;
    SendMessageW(hwnd, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&rc));
    InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT OneLineMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_GETDLGCODE: {
            // A multi-line edit asks for every key; a one-line box lets the dialog have Tab,
            // Enter and Esc, which also keeps the edit from posting WM_CLOSE on Esc.
            const LRESULT code = DefSubclassProc(hwnd, msg, wp, lp);
            return code & ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE);
        }
        case WM_SIZE:
        case WM_SETFONT: {
            // The edit resets its formatting rectangle on both.
            const LRESULT result = DefSubclassProc(hwnd, msg, wp, lp);
            CentreOneLine(hwnd);
            return result;
        }
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace

bool AttachKeyReleased(HWND edit, KeyReleasedFn handler) {
    return win::AttachSubclass(edit, [state = KeyReleasedState{std::move(handler), {}}](
                                         HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) mutable {
        return KeyReleasedMessage(state, hwnd, msg, wp, lp);
    });
}

bool AttachTextFilter(HWND edit, TextFilter filter) {
    return win::AttachSubclass(
        edit, [filter = std::move(filter)](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
            return TextFilterMessage(filter, hwnd, msg, wp, lp);
        });
}

bool MakeOneLineBox(HWND edit) {
    const bool filtered =
        AttachTextFilter(edit, {[](char32_t c) { return !model::IsLineBreak(c); },
                                [](std::string_view text) { return model::JoinLines(text); }});
    if (!filtered || !win::AttachSubclass(edit, OneLineMessage)) return false;
    CentreOneLine(edit);
    return true;
}

}  // namespace dialogs
