#pragma once
// 导入 CSV: the file, its encoding and separator, whether its first line names the columns, the
// table to import into (a new one, named here, or the one chosen in the tree, fixed), and a
// preview of the first rows as the import will read them. 导入 closes it with the job; the
// import itself runs afterwards in the main window, where Esc can stop it.
#include <functional>
#include <optional>
#include <string>

#include "dialogs/DialogWindow.h"
#include "model/CsvImportRun.h"

namespace dialogs {

// The file the user chooses to open; nothing when cancelled.
using ChooseFileFn = std::function<std::optional<std::string>(HWND owner)>;

class ImportCsvDialog final : public DialogWindow {
public:
    // Rows the preview shows at most.
    static constexpr std::size_t kPreviewRows = 20;

    // table: the table to append to, or "" for a new table, whose name must not be taken.
    ImportCsvDialog(app::ErrorSink& errors, std::string table, ListTablesFn listTables,
                    ChooseFileFn chooseFile);

    // The import asked for, once 导入 closed the dialog.
    const std::optional<model::ImportJob>& Job() const { return job_; }

    // Reads the preview again for the file and the choices.
    void UpdatePreview();
    // Checks the choices and closes with the job; a refusal goes to the red label.
    void OnImport();

    win::Edit& FileBox() { return file_; }
    win::Button& BrowseButton() { return browse_; }
    win::ComboBox& Encodings() { return encodings_; }
    win::ComboBox& Separators() { return separators_; }
    win::CheckBox& Header() { return header_; }
    win::Edit& TableBox() { return table_; }
    win::ListView& Preview() { return preview_; }
    win::Label& ErrorLabel() { return errorLabel_; }
    win::Button& ImportButton() { return import_; }
    win::Button& CancelButton() { return cancel_; }

private:
    enum : int {
        kIdFile = 100,
        kIdBrowse,
        kIdEncodings,
        kIdSeparators,
        kIdHeader,
        kIdTable,
        kIdPreview,
        kIdImport,
        kIdCancel
    };

    bool BuildUnits() override;
    HWND FirstFocus() const override { return file_.Hwnd(); }
    void ApplyLayout() override;
    void OnCommand(int id, int code, HWND control) override;

    model::CsvSettings Settings() const;
    void Browse();

    std::string appendTo_;
    ListTablesFn listTables_;
    ChooseFileFn chooseFile_;
    std::optional<model::ImportJob> job_;
    bool tableTyped_ = false;  // the user typed a name: a new file no longer names the table
    win::UniqueFont comboFont_;

    win::Label fileLabel_, encodingLabel_, separatorLabel_, tableLabel_;
    win::Edit file_;
    win::Button browse_;
    win::ComboBox encodings_, separators_;
    win::CheckBox header_;
    win::Edit table_;
    win::ListView preview_;
    win::Label errorLabel_;
    win::Button import_, cancel_;
};

}  // namespace dialogs
