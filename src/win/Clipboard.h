#pragma once
// Text onto the clipboard as CF_UNICODETEXT, built a piece at a time so that a large copy is
// never held whole in a second form.
#include <windows.h>

#include <cstddef>
#include <string_view>

#include "win/Handles.h"

namespace win {

void FreeGlobal(HGLOBAL h);
using UniqueGlobal = Unique<HGLOBAL, &FreeGlobal>;

// UTF-16 text for the clipboard, converted piece by piece into one growing block of global
// memory.
class GlobalText {
public:
    bool Append(std::string_view utf8);
    // The block, ending with a NUL; the caller owns it.
    UniqueGlobal Take() { return std::move(memory_); }

private:
    bool Reserve(std::size_t chars);

    UniqueGlobal memory_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// Puts the text on the clipboard, replacing what was there; false when the clipboard could not
// be had. The text is used up.
bool SetClipboardText(HWND owner, GlobalText& text);
bool SetClipboardText(HWND owner, std::string_view utf8);

}  // namespace win
