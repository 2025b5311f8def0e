/*
 * Shows errors and questions as message boxes, owned by the set window only while IsWindow says it
 * still exists, otherwise by no window.
 */
#include "app/MessageBoxErrorSink.h"

#include "base/Text.h"

namespace app {

void MessageBoxErrorSink::Show(const std::string& title, const std::string& text) {
    const HWND owner = IsWindow(owner_) ? owner_ : nullptr;
    MessageBoxW(owner, base::Widen(text).c_str(), base::Widen(title).c_str(), MB_OK | MB_ICONERROR);
}

// Returns MessageBoxW's answer, such as IDYES, and adds the question icon to the caller's buttons.
int MessageBoxErrorSink::Ask(const std::string& title, const std::string& text, unsigned buttons) {
    const HWND owner = IsWindow(owner_) ? owner_ : nullptr;
    return MessageBoxW(owner, base::Widen(text).c_str(), base::Widen(title).c_str(),
                       buttons | MB_ICONQUESTION);
}

}  // namespace app
