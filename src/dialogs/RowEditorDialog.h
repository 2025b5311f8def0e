#pragma once
// The row editor "编辑行": one labelled field per column from the top down with its declared
// type and a NULL box, in a panel that scrolls when the columns are many; a blob by its size,
// replaced from a file or saved to one. 保存 writes through the workspace and closes; a refusal
// shows SQLite's text in the red label and keeps everything typed; a row changed since it was
// read can be read again (重新读取). For a new row the fields start empty, each with its
// column's default as a grey hint.
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/DialogWindow.h"
#include "dialogs/ScrollPanel.h"
#include "model/RowForm.h"
#include "model/Workspace.h"

namespace dialogs {

// Writes the fields (nullopt: left alone).
using SaveRowFn =
    std::function<model::RowWrite(const std::vector<std::optional<model::SqlValue>>& values)>;
// The row as it is now, or why it cannot be had.
using ReloadRowFn = std::function<std::expected<model::RowValues, std::string>()>;
// A file to read a blob from (save = false) or to write one to; nullopt when none was chosen.
using ChooseBlobFileFn = std::function<std::optional<std::string>(HWND owner, bool save)>;

// The standard Open or Save As dialog.
std::optional<std::string> ChooseBlobFile(HWND owner, bool save);

class RowEditorDialog final : public DialogWindow {
public:
    // row: the row as read, or nullopt for a new row (then reload is not used).
    RowEditorDialog(app::ErrorSink& errors, const model::EditableQuery& query,
                    std::optional<model::RowValues> row, SaveRowFn save, ReloadRowFn reload,
                    ChooseBlobFileFn chooseFile);
    ~RowEditorDialog() override;

    struct Field {
        win::Label label, type;
        win::Edit box;  // the value, or a blob's size (read-only)
        win::CheckBox null;
        win::Button load, save;  // a blob's
        model::FormField form;
        model::FieldEdit edit;
    };
    std::size_t FieldCount() const { return fields_.size(); }
    Field& FieldAt(std::size_t i) { return *fields_[i]; }
    ScrollPanel& Panel() { return panel_; }
    win::Label& ErrorLabel() { return errorLabel_; }
    win::Button& ReloadButton() { return reloadButton_; }
    win::Button& SaveButton() { return saveButton_; }
    win::Button& CancelButton() { return cancelButton_; }

private:
    enum : int { kIdSave = 100, kIdCancel, kIdReload, kIdFirstField = 1000 };
    static constexpr int kIdsPerField = 4;  // box, NULL, load, save

    bool BuildUnits() override;
    HWND FirstFocus() const override;
    void ApplyLayout() override;
    void OnCommand(int id, int code, HWND control) override;

    bool BuildField(std::size_t index);
    // Puts the fields' values on show, untouched; keepTouched leaves the fields typed in.
    void ShowValues(const std::vector<model::FormField>& forms, bool keepTouched);
    void OnFieldCommand(std::size_t index, int part, int code);
    void OnSave();
    void OnReload();
    void LoadBlob(Field& field);
    void SaveBlob(Field& field);

    model::EditableQuery query_;
    std::optional<model::RowValues> row_;
    SaveRowFn save_;
    ReloadRowFn reload_;
    ChooseBlobFileFn chooseFile_;
    bool filling_ = false;  // the dialog itself sets the fields' text

    ScrollPanel panel_;
    std::vector<std::unique_ptr<Field>> fields_;
    win::Label errorLabel_;
    win::Button reloadButton_;
    win::Button saveButton_;
    win::Button cancelButton_;
};

}  // namespace dialogs
