#pragma once
// The program's ErrorSink: message boxes over the owner window (none until it exists).
#include <windows.h>

#include "win/ErrorSink.h"

namespace app {

class MessageBoxErrorSink final : public ErrorSink {
public:
    void SetOwner(HWND owner) { owner_ = owner; }
    void Show(const std::string& title, const std::string& text) override;
    int Ask(const std::string& title, const std::string& text, unsigned buttons) override;

private:
    HWND owner_ = nullptr;
};

}  // namespace app
