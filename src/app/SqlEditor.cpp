/*
 * Builds the bold, read-only multi-line SQL box and reads its text for running: AtCaret returns
 * either the selected part or the whole text with the caret's position, and TextToRun keeps only
 * the text of that result.
 */
#include "app/SqlEditor.h"

#include <utility>

#include "base/Text.h"
#include "win/Dpi.h"

namespace app {

bool SqlEditor::Create(HWND parent, int id, int dpi) {
    constexpr DWORD kStyle = WS_VISIBLE | WS_TABSTOP | WS_HSCROLL | WS_VSCROLL | ES_LEFT |
                             ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN |
                             ES_READONLY;
    font_ = win::MakeFont(19, FW_BOLD, dpi);
    if (!Edit::Create(parent, id, {}, kStyle, 0, font_.Get())) return false;
    SetLimitText(0);
    return true;
}

void SqlEditor::SetDpi(int dpi) {
    font_ = win::MakeFont(19, FW_BOLD, dpi);
    SetFont(font_.Get());
}

std::string SqlEditor::TextToRun() const {
    Caret caret = AtCaret();
    return std::move(caret.text);
}

SqlEditor::Caret SqlEditor::AtCaret() const {
    const int length = GetWindowTextLengthW(hwnd_);
    // One extra unit for the terminator GetWindowTextW writes; the resize then keeps only the
    // units it reports copied.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd_, text.data(), length + 1)));
    DWORD start = 0, end = 0;
    SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    // The positions count UTF-16 units, so the selection is cut before the text becomes UTF-8.
    if (start < end && end <= text.size())
        return {base::Narrow(text.substr(start, end - start)), 0, true};
    Caret caret{base::Narrow(text), 0, false};
    // With no selection, end is the caret. For "é;" with the caret after "é", the UTF-16 position
    // 1 becomes the byte offset 2.
    caret.offset = base::Utf8OffsetOfUtf16(caret.text, end);
    return caret;
}

}  // namespace app
