#pragma once
// Asks for the name of an SQLite database file and connects to it through the connect callback,
// which creates the file when it does not exist.
#include <functional>
#include <string>

#include "base/Error.h"
#include "dialogs/DialogWindow.h"
#include "dialogs/EditFilters.h"

namespace dialogs {

class ConnectDialog final : public DialogWindow {
public:
    // Opens the typed name; gives the full path of the open database or the reason it failed.
    using ConnectFn = std::function<base::Result<std::string>(const std::string& typedName)>;

    ConnectDialog(app::ErrorSink& errors, ConnectFn connect);

    // 按钮1's click and Enter in the name box: refuses an empty name, else calls connect; on
    // success the dialog closes with IDOK, on failure it tells why and stays open.
    void Connect();
    // The path connect gave, once connected.
    const std::string& ConnectedPath() const { return connectedPath_; }

    // The name box's key-released handler. By default Enter (without Ctrl or Alt) connects and
    // is kept from the box; replace it before Create to handle key releases differently.
    KeyReleasedFn nameKeyReleased;

    win::Label& Notice() { return notice_; }                 // 标签1
    win::Label& NameLabel() { return nameLabel_; }           // 标签2
    win::Edit& NameBox() { return nameBox_; }                // 编辑框1
    win::Button& ConnectButton() { return connectButton_; }  // 按钮1

private:
    enum : int { kIdNameBox = 100, kIdConnect };

    bool BuildUnits() override;
    HWND FirstFocus() const override { return nameBox_.Hwnd(); }
    void ApplyLayout() override;
    void OnCommand(int id, int code, HWND control) override;
    bool OnNameKeyReleased(unsigned vk, unsigned modifiers);

    ConnectFn connect_;
    std::string connectedPath_;
    win::Label notice_, nameLabel_;
    win::Edit nameBox_;
    win::Button connectButton_;
};

}  // namespace dialogs
