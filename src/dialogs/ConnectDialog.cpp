/*
 * Dialog that takes a database name and connects through connect_. BuildUnits creates the notice,
 * label, name box and button from the DPI's layout, and ApplyLayout moves them when the DPI
 * changes. A click on the button and Enter in the name box both lead to Connect. On success
 * Connect keeps the returned path and ends the dialog with IDOK.
 */
#include "dialogs/ConnectDialog.h"

#include <utility>

#include "model/CreateTableSql.h"
#include "model/DialogLayout.h"
#include "model/DialogText.h"
#include "model/ErrorText.h"

namespace dialogs {

ConnectDialog::ConnectDialog(app::ErrorSink& errors, ConnectFn connect)
    : DialogWindow(errors, {L"DorvelConnectDialog", text::kConnectCaption, model::kConnectSize}),
      connect_(std::move(connect)) {
    // By default, key releases in the name box go to OnNameKeyReleased.
    nameKeyReleased = [this](unsigned vk, unsigned modifiers) {
        return OnNameKeyReleased(vk, modifiers);
    };
}

bool ConnectDialog::BuildUnits() {
    const model::ConnectLayout l = model::LayoutConnect(Dpi());
    // The notice wraps inside its label from the top; Chinese text breaks between characters.
    if (!notice_.Create(Hwnd(), 0, l.notice, text::kConnectNotice,
                        WS_VISIBLE | SS_LEFT | SS_NOPREFIX, Font())) {
        return false;
    }
    PaintAsLabel(notice_);
    if (!MakeLabel(nameLabel_, l.nameLabel, text::kConnectNameLabel)) return false;
    if (!MakeEdit(nameBox_, kIdNameBox, l.nameBox)) return false;
    if (!MakeButton(connectButton_, kIdConnect, l.connectButton, text::kConnectButton)) {
        return false;
    }
    // The handler is reached through the member, so a replacement set before Create counts.
    return AttachKeyReleased(nameBox_.Hwnd(), [this](unsigned vk, unsigned modifiers) {
        // Returning true lets the key through to the box; that is also what happens with no
        // handler set.
        return nameKeyReleased ? nameKeyReleased(vk, modifiers) : true;
    });
}

void ConnectDialog::ApplyLayout() {
    const model::ConnectLayout l = model::LayoutConnect(Dpi());
    PlaceUnits({{&notice_, l.notice},
                {&nameLabel_, l.nameLabel},
                {&nameBox_, l.nameBox},
                {&connectButton_, l.connectButton}});
}

void ConnectDialog::OnCommand(int id, int code, HWND) {
    if (id == kIdConnect && code == BN_CLICKED) Connect();
}

bool ConnectDialog::OnNameKeyReleased(unsigned vk, unsigned modifiers) {
    // Any other key, or Enter held with Ctrl or Alt, passes through. A plain Enter connects and
    // returns false, so the box never receives it.
    if (vk != VK_RETURN || (modifiers & (kModCtrl | kModAlt)) != 0) return true;
    Connect();
    return false;
}

void ConnectDialog::Connect() {
    const std::string name = nameBox_.Text();
    // A blank name is refused without calling connect_, and focus goes back to the box.
    if (base::IsBlank(name)) {
        errors_.Show(text::kConnectCaption, text::kConnectEmptyName);
        nameBox_.Focus();
        return;
    }
    base::Result<std::string> opened = connect_(name);
    if (!opened) {
        // The failure text and the described error are shown on two lines, and the dialog stays
        // open so another name can be tried.
        errors_.Show(text::kConnectCaption, std::string(text::kConnectFailed) + "\n" +
                                                model::DescribeError(opened.error()));
        nameBox_.Focus();
        return;
    }
    // The kept path is what connect_ returned, which may differ from the typed name.
    connectedPath_ = std::move(*opened);
    End(IDOK);
}

}  // namespace dialogs
