/*
 * Runs the export dialog. BuildUnits makes the controls, fills the format and encoding lists from
 * the two tables below and shows the starting choice. ApplyLayout places everything again from the
 * layout for the current Dpi(). OnCommand sends a format change to ShowFormat and the three
 * buttons to OnBrowse, OnExport and End. OnExport copies the checked path and the current
 * selections into choice_ only when the path passes, so Choice() holds the starting values until
 * then. ChooseExportFile is the standard Save dialog that fits ChooseSaveFileFn.
 */
#include "dialogs/ExportDialog.h"

#include <commdlg.h>

#include <utility>

#include "base/Text.h"
#include "model/DialogLayout.h"
#include "model/DialogText.h"

namespace dialogs {
namespace {

using model::ExportFormat;

// Pixel size handed to ComboFont for both combo boxes. ApplyLayout asks for the font again, so the
// combos follow each new layout.
constexpr int kComboFontPx = 14;

// One entry per export format: the name the list shows, the extension the Save dialog adds when
// none is typed, and the filter string it offers.
struct FormatFacts {
    const char* name;
    const wchar_t* extension;
    const wchar_t* filter;
};
// In the order of ExportFormat and of the list.
constexpr FormatFacts kFormats[] = {
    {"CSV", L"csv", text::kExportFilterCsv},
    {"TSV", L"tsv", text::kExportFilterTsv},
    {"JSON", L"json", text::kExportFilterJson},
    {"SQL", L"sql", text::kExportFilterSql},
};
// In the order of OutputEncoding.
constexpr const char* kEncodings[] = {text::kEncodingUtf8Bom, text::kEncodingUtf8,
                                      text::kEncodingGbk};

}  // namespace

std::optional<std::string> ChooseExportFile(HWND owner, const std::string& suggested,
                                            ExportFormat format) {
    // Indexing by the enum value relies on kFormats following ExportFormat's order. Format()
    // relies on the same order in reverse.
    const FormatFacts& facts = kFormats[static_cast<int>(format)];
    std::wstring file = base::Widen(suggested);
    // The buffer GetSaveFileNameW writes the chosen path into: the suggested name padded with
    // zeros. nMaxFile tells the dialog its size.
    file.resize(MAX_PATH * 4, L'\0');
    const std::wstring title = base::Widen(text::kExportCaption);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = facts.filter;
    // Index 1 picks the first, and only, filter pair of the format.
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrTitle = title.c_str();
    ofn.lpstrDefExt = facts.extension;
    // Asks before overwriting an existing file, requires the folder to exist, and hides the
    // read-only box.
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
    // Cancelling and failing both give nothing, and the caller leaves the file box as it was.
    if (!GetSaveFileNameW(&ofn)) return std::nullopt;
    // Cuts the zero padding back to the chosen path's length before narrowing.
    file.resize(wcslen(file.c_str()));
    return base::Narrow(file);
}

ExportDialog::ExportDialog(app::ErrorSink& errors, model::ExportChoice initial,
                           std::string suggestedName, ChooseSaveFileFn chooseFile)
    : DialogWindow(errors, {L"DorvelExportDialog", text::kExportCaption, model::kExportSize}),
      choice_(std::move(initial)),
      suggestedName_(std::move(suggestedName)),
      chooseFile_(std::move(chooseFile)) {}

// The && chain stops at the first control that cannot be made and returns false. The lists are
// filled only once every control exists. The SetCurrent casts rely on ExportFormat and
// OutputEncoding following the order of kFormats and kEncodings.
bool ExportDialog::BuildUnits() {
    const model::ExportLayout l = model::LayoutExport(Dpi());
    comboFont_ = ComboFont(kComboFontPx);
    const bool built = MakeLabel(fileLabel_, l.fileLabel, text::kExportFileLabel) &&
                       MakeEdit(file_, kIdFile, l.fileBox) &&
                       MakeButton(browse_, kIdBrowse, l.browseButton, text::kBrowseButton) &&
                       MakeLabel(formatLabel_, l.formatLabel, text::kExportFormatLabel) &&
                       formats_.Create(Hwnd(), kIdFormat, l.formatBox, win::ComboBox::kDropDownList,
                                       comboFont_.Get()) &&
                       MakeLabel(encodingLabel_, l.encodingLabel, text::kExportEncodingLabel) &&
                       encodings_.Create(Hwnd(), kIdEncoding, l.encodingBox,
                                         win::ComboBox::kDropDownList, comboFont_.Get()) &&
                       header_.Create(Hwnd(), kIdHeader, l.header, text::kIncludeHeader,
                                      win::CheckBox::kDefaultStyle, Font()) &&
                       MakeErrorLabel(errorLabel_, l.errorLabel) &&
                       MakeButton(export_, kIdExport, l.exportButton, text::kExportButton) &&
                       MakeButton(cancel_, kIdCancel, l.cancelButton, text::kCancelButton);
    if (!built) return false;
    ApplyComboFont(formats_, comboFont_.Get());
    ApplyComboFont(encodings_, comboFont_.Get());
    for (const FormatFacts& f : kFormats) formats_.AddItem(f.name);
    for (const char* e : kEncodings) encodings_.AddItem(e);
    file_.SetText(choice_.path);
    formats_.SetCurrent(static_cast<int>(choice_.options.format));
    encodings_.SetCurrent(static_cast<int>(choice_.encoding));
    header_.SetChecked(choice_.options.header);
    // Greys out the encoding and header at once when the starting format is JSON or SQL.
    ShowFormat();
    return true;
}

// Recomputes every rectangle for the current Dpi() and replaces the combo font, so both combos are
// handed the new font after being placed.
void ExportDialog::ApplyLayout() {
    const model::ExportLayout l = model::LayoutExport(Dpi());
    comboFont_ = ComboFont(kComboFontPx);
    PlaceUnits({{&fileLabel_, l.fileLabel},
                {&file_, l.fileBox},
                {&browse_, l.browseButton},
                {&formatLabel_, l.formatLabel},
                {&formats_, l.formatBox},
                {&encodingLabel_, l.encodingLabel},
                {&encodings_, l.encodingBox},
                {&header_, l.header},
                {&errorLabel_, l.errorLabel},
                {&export_, l.exportButton},
                {&cancel_, l.cancelButton}});
    ApplyComboFont(formats_, comboFont_.Get());
    ApplyComboFont(encodings_, comboFont_.Get());
}

void ExportDialog::OnCommand(int id, int code, HWND) {
    // A selection change carries a code other than BN_CLICKED, so the return below skips the
    // button checks for it.
    if (id == kIdFormat && code == CBN_SELCHANGE) ShowFormat();
    if (code != BN_CLICKED) return;
    if (id == kIdBrowse) OnBrowse();
    if (id == kIdExport) OnExport();
    if (id == kIdCancel) End(IDCANCEL);
}

ExportFormat ExportDialog::Format() const {
    const int chosen = formats_.Current();
    // No selection (-1) counts as CSV. Index 2 gives ExportFormat's third value, JSON in kFormats'
    // order.
    return chosen < 0 ? ExportFormat::kCsv : static_cast<ExportFormat>(chosen);
}

void ExportDialog::ShowFormat() {
    // Disabled controls are still read by OnExport, so for JSON and SQL their last values go into
    // choice_ unchanged.
    const bool delimited = Format() == ExportFormat::kCsv || Format() == ExportFormat::kTsv;
    encodings_.Enable(delimited);
    header_.Enable(delimited);
}

void ExportDialog::OnBrowse() {
    const std::string typed = file_.Text();
    // A blank box starts the Save dialog from suggestedName_, otherwise from the typed text. A
    // chosen file replaces the box and clears an earlier error; cancelling leaves both.
    const std::optional<std::string> chosen =
        chooseFile_(Hwnd(), base::IsBlank(typed) ? suggestedName_ : typed, Format());
    if (!chosen) return;
    file_.SetText(*chosen);
    errorLabel_.SetText({});
}

void ExportDialog::OnExport() {
    // ExportTargetPath decides whether the typed name can be written to and gives the path to
    // keep. On refusal its message goes to the red label, focus returns to the file box, and the
    // dialog stays open with choice_ untouched.
    const base::Result<std::string> path = model::ExportTargetPath(file_.Text());
    if (!path) {
        errorLabel_.SetText(path.error().message);
        file_.Focus();
        return;
    }
    choice_.path = *path;
    choice_.options.format = Format();
    choice_.options.header = header_.Checked();
    const int encoding = encodings_.Current();
    // No encoding selected falls back to UTF-8 with BOM, the first entry of kEncodings.
    choice_.encoding = encoding < 0 ? model::OutputEncoding::kUtf8Bom
                                    : static_cast<model::OutputEncoding>(encoding);
    End(IDOK);
}

}  // namespace dialogs
