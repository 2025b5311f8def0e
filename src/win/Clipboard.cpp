/*
 * Builds UTF-16 clipboard text in one growable moveable global block and hands that block to the
 * clipboard. GlobalText::Append converts each UTF-8 piece, grows the block through Reserve and
 * keeps it NUL-terminated after every piece. SetClipboardText takes the block out of the
 * GlobalText before opening the clipboard, so the text is used up whether or not the copy
 * succeeds.
 */
#include "win/Clipboard.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/Text.h"

namespace win {
namespace {

// Keeps the clipboard open for the scope.
class OpenedClipboard {
public:
    explicit OpenedClipboard(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
    ~OpenedClipboard() {
        if (open_) CloseClipboard();
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    explicit operator bool() const { return open_; }

private:
    bool open_;
};

}  // namespace

void FreeGlobal(HGLOBAL h) {
    GlobalFree(h);
}

bool GlobalText::Append(std::string_view utf8) {
    const std::wstring wide = base::Widen(utf8);
    // The +1 leaves room for the terminating NUL. Even empty input on a fresh object allocates one
    // character, so "" still puts an empty string on the clipboard.
    if (!Reserve(size_ + wide.size() + 1)) return false;
    auto* chars = static_cast<wchar_t*>(GlobalLock(memory_.Get()));
    if (!chars) return false;
    std::memcpy(chars + size_, wide.data(), wide.size() * sizeof(wchar_t));
    size_ += wide.size();
    chars[size_] = L'\0';
    GlobalUnlock(memory_.Get());
    return true;
}

bool GlobalText::Reserve(std::size_t chars) {
    if (chars <= capacity_) return true;
    // Growth is at least half again. For example, size_ 10 plus 5 new characters asks for 16; with
    // capacity_ 12 the new capacity is max(16, 18) = 18.
    const std::size_t capacity = std::max(chars, capacity_ + capacity_ / 2);
    const std::size_t bytes = capacity * sizeof(wchar_t);
    if (!memory_) {
        memory_.Reset(GlobalAlloc(GMEM_MOVEABLE, bytes));
        if (!memory_) return false;
    } else {
        const HGLOBAL grown = GlobalReAlloc(memory_.Get(), bytes, GMEM_MOVEABLE);
        if (!grown) return false;
        // After a successful GlobalReAlloc the old handle is dropped without being freed, and the
        // returned one is adopted.
        memory_.Release();
        memory_.Reset(grown);
    }
    capacity_ = capacity;
    return true;
}

bool SetClipboardText(HWND owner, GlobalText& text) {
    // When opening or emptying fails, the taken block is freed as memory goes out of scope.
    UniqueGlobal memory = text.Take();
    if (!memory) return false;
    OpenedClipboard clipboard(owner);
    if (!clipboard || !EmptyClipboard()) return false;
    if (!SetClipboardData(CF_UNICODETEXT, memory.Get())) return false;
    memory.Release();  // the clipboard owns it now
    return true;
}

bool SetClipboardText(HWND owner, std::string_view utf8) {
    GlobalText text;
    return text.Append(utf8) && SetClipboardText(owner, text);
}

}  // namespace win
