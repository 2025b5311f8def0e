#pragma once
// 导出: where an export goes and how it is written. From the top down: the file (typed, or
// chosen through the standard Save dialog by 浏览…), the format, the encoding of CSV and TSV,
// whether a first line names the columns; 导出 and 取消. A file name that cannot be written to
// is said in the red label and the dialog stays.
#include <functional>
#include <optional>
#include <string>

#include "dialogs/DialogWindow.h"
#include "model/Export.h"

namespace dialogs {

// The file chosen in a Save dialog, starting from the name given; nothing when cancelled.
using ChooseSaveFileFn = std::function<std::optional<std::string>(
    HWND owner, const std::string& suggested, model::ExportFormat format)>;

// The standard Save dialog, filtered by the format's extension.
std::optional<std::string> ChooseExportFile(HWND owner, const std::string& suggested,
                                            model::ExportFormat format);

class ExportDialog final : public DialogWindow {
public:
    // Starts from the choice given; suggestedName is the file name 浏览… offers when the file
    // box is empty.
    ExportDialog(app::ErrorSink& errors, model::ExportChoice initial, std::string suggestedName,
                 ChooseSaveFileFn chooseFile);

    // What was chosen, the file made absolute; read after the dialog ended with IDOK.
    const model::ExportChoice& Choice() const { return choice_; }

    win::Edit& File() { return file_; }
    win::Button& BrowseButton() { return browse_; }
    win::ComboBox& Formats() { return formats_; }
    win::ComboBox& Encodings() { return encodings_; }
    win::CheckBox& Header() { return header_; }
    win::Button& ExportButton() { return export_; }
    win::Button& CancelButton() { return cancel_; }
    win::Label& ErrorLabel() { return errorLabel_; }

private:
    enum : int {
        kIdFile = 100,
        kIdBrowse,
        kIdFormat,
        kIdEncoding,
        kIdHeader,
        kIdExport,
        kIdCancel
    };

    bool BuildUnits() override;
    HWND FirstFocus() const override { return file_.Hwnd(); }
    void ApplyLayout() override;
    void OnCommand(int id, int code, HWND control) override;

    model::ExportFormat Format() const;
    // The encoding and the header line mean something for CSV and TSV only.
    void ShowFormat();
    void OnBrowse();
    void OnExport();

    model::ExportChoice choice_;
    std::string suggestedName_;
    ChooseSaveFileFn chooseFile_;
    win::UniqueFont comboFont_;

    win::Label fileLabel_;
    win::Edit file_;
    win::Button browse_;
    win::Label formatLabel_;
    win::ComboBox formats_;
    win::Label encodingLabel_;
    win::ComboBox encodings_;
    win::CheckBox header_;
    win::Label errorLabel_;
    win::Button export_;
    win::Button cancel_;
};

}  // namespace dialogs
