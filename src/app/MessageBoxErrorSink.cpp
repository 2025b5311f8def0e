#include "app/MessageBoxErrorSink.h"

#include "app/win/Text.h"

namespace app {

void MessageBoxErrorSink::Show(const std::string& title, const std::string& text) {
    const HWND owner = IsWindow(owner_) ? owner_ : nullptr;
    MessageBoxW(owner, win::Widen(text).c_str(), win::Widen(title).c_str(), MB_OK | MB_ICONERROR);
}

int MessageBoxErrorSink::Ask(const std::string& title, const std::string& text, unsigned buttons) {
    const HWND owner = IsWindow(owner_) ? owner_ : nullptr;
    return MessageBoxW(owner, win::Widen(text).c_str(), win::Widen(title).c_str(),
                       buttons | MB_ICONQUESTION);
}

}  // namespace app
