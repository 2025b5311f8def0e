/*
 * Runs the CSV import dialog. Any change to the file, the encoding, the separator or the header
 * box calls UpdatePreview. It reads up to kPreviewRows rows through model::PreviewCsv with the
 * settings from Settings() and rebuilds the preview's columns and rows. While a new table has no
 * name typed by the user, it also names the table after the file. OnImport checks the file, the
 * table name, a clash with an existing table and that the file reads, and only then stores job_
 * and ends with IDOK. appendTo_ chooses between appending to a fixed table and creating a new one.
 */
#include "dialogs/ImportCsvDialog.h"

#include <commctrl.h>

#include <utility>

#include "base/Text.h"
#include "model/CsvFile.h"
#include "model/DialogLayout.h"
#include "model/DialogText.h"
#include "model/ErrorText.h"
#include "win/Dpi.h"

namespace dialogs {
namespace {

// Pixel size handed to ComboFont for both combo boxes, asked for again on each layout.
constexpr int kComboFontPx = 14;
// Width of each preview column before scaling by Dpi().
constexpr int kPreviewColumnPx = 110;

// The choices of the encoding box, in its order; the first finds the encoding itself.
constexpr std::optional<model::TextEncoding> kEncodings[] = {
    std::nullopt, model::TextEncoding::kUtf8, model::TextEncoding::kGbk,
    model::TextEncoding::kUtf16Le};
// The separator box's choices; 0 finds it from the first lines.
constexpr char kSeparators[] = {0, ',', '\t', ';'};

// "D:\data\学生.csv" gives "学生".
std::string FileStem(const std::string& path) {
    // Both slash kinds are looked for, so "D:/data/a.csv" also gives "a".
    const std::size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A dot at position 0 is kept, so ".csv" stays ".csv" rather than becoming empty. Only the
    // last extension goes: "a.b.csv" gives "a.b".
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

}  // namespace

ImportCsvDialog::ImportCsvDialog(app::ErrorSink& errors, std::string table, ListTablesFn listTables,
                                 ChooseFileFn chooseFile)
    : DialogWindow(errors,
                   {L"DorvelImportCsvDialog", text::kImportCsvCaption, model::kImportCsvSize}),
      appendTo_(std::move(table)),
      listTables_(std::move(listTables)),
      chooseFile_(std::move(chooseFile)) {}

// Both combos start at entry 0, the detecting choice, with the header box checked. A table given
// to the constructor is shown and locked read-only.
bool ImportCsvDialog::BuildUnits() {
    const model::ImportCsvLayout l = model::LayoutImportCsv(Dpi());
    comboFont_ = ComboFont(kComboFontPx);
    const HFONT font = Font();
    constexpr DWORD kListStyle = WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_NOSORTHEADER;
    const bool built =
        MakeLabel(fileLabel_, l.fileLabel, text::kImportFileLabel) &&
        MakeEdit(file_, kIdFile, l.fileBox) &&
        MakeButton(browse_, kIdBrowse, l.browseButton, text::kBrowseButton) &&
        MakeLabel(encodingLabel_, l.encodingLabel, text::kImportEncodingLabel) &&
        encodings_.Create(Hwnd(), kIdEncodings, l.encodingBox, win::ComboBox::kDropDownList,
                          comboFont_.Get()) &&
        MakeLabel(separatorLabel_, l.separatorLabel, text::kImportSeparatorLabel) &&
        separators_.Create(Hwnd(), kIdSeparators, l.separatorBox, win::ComboBox::kDropDownList,
                           comboFont_.Get()) &&
        header_.Create(Hwnd(), kIdHeader, l.header, text::kImportHeader,
                       win::CheckBox::kDefaultStyle, font) &&
        MakeLabel(tableLabel_, l.tableLabel, text::kImportTableLabel) &&
        MakeEdit(table_, kIdTable, l.tableBox) &&
        preview_.Create(Hwnd(), kIdPreview, l.preview, kListStyle, WS_EX_CLIENTEDGE, font) &&
        MakeErrorLabel(errorLabel_, l.errorLabel) &&
        MakeButton(import_, kIdImport, l.importButton, text::kImportButton) &&
        MakeButton(cancel_, kIdCancel, l.cancelButton, text::kCancelButton);
    if (!built) return false;
    for (const char* name : text::kImportEncodings) encodings_.AddItem(name);
    for (const char* name : text::kImportSeparators) separators_.AddItem(name);
    ApplyComboFont(encodings_, comboFont_.Get());
    ApplyComboFont(separators_, comboFont_.Get());
    encodings_.SetCurrent(0);
    separators_.SetCurrent(0);
    header_.SetChecked(true);
    preview_.SetExtendedStyle(LVS_EX_GRIDLINES, LVS_EX_GRIDLINES);
    if (!appendTo_.empty()) {
        table_.SetText(appendTo_);
        table_.SetReadOnly(true);
    }
    return true;
}

void ImportCsvDialog::ApplyLayout() {
    const model::ImportCsvLayout l = model::LayoutImportCsv(Dpi());
    comboFont_ = ComboFont(kComboFontPx);
    PlaceUnits({{&fileLabel_, l.fileLabel},
                {&file_, l.fileBox},
                {&browse_, l.browseButton},
                {&encodingLabel_, l.encodingLabel},
                {&encodings_, l.encodingBox},
                {&separatorLabel_, l.separatorLabel},
                {&separators_, l.separatorBox},
                {&header_, l.header},
                {&tableLabel_, l.tableLabel},
                {&table_, l.tableBox},
                {&preview_, l.preview},
                {&errorLabel_, l.errorLabel},
                {&import_, l.importButton},
                {&cancel_, l.cancelButton}});
    ApplyComboFont(encodings_, comboFont_.Get());
    ApplyComboFont(separators_, comboFont_.Get());
}

// Index 0 and no selection (-1) leave encoding and separator as a default CsvSettings has them.
// Other indices pick from kEncodings and kSeparators, whose order must match
// text::kImportEncodings and text::kImportSeparators. For example, separator index 2 gives '\t'.
model::CsvSettings ImportCsvDialog::Settings() const {
    model::CsvSettings settings;
    const int encoding = encodings_.Current();
    if (encoding > 0 && encoding < static_cast<int>(std::size(kEncodings)))
        settings.encoding = kEncodings[encoding];
    const int separator = separators_.Current();
    if (separator > 0 && separator < static_cast<int>(std::size(kSeparators)))
        settings.separator = kSeparators[separator];
    settings.header = header_.Checked();
    return settings;
}

void ImportCsvDialog::UpdatePreview() {
    // Emptying the preview and the red label first means a blank path or a failed read leaves
    // nothing of the previous file shown.
    preview_.DeleteAllItems();
    preview_.DeleteAllColumns();
    errorLabel_.SetText({});
    const std::string path(base::TrimBlanks(file_.Text()));
    if (path.empty()) return;
    // A new table is named after the file until the user names it.
    if (appendTo_.empty() && !tableTyped_) {
        const std::string stem = FileStem(path);
        if (table_.Text() != stem) table_.SetText(stem);
    }
    // The settings are read from the boxes at each call, so a combo change is seen at once.
    const base::Result<model::CsvPreview> read = model::PreviewCsv(path, Settings(), kPreviewRows);
    if (!read) {
        errorLabel_.SetText(read.error().message);
        return;
    }
    const int width = win::Scale(kPreviewColumnPx, Dpi());
    for (const std::string& column : read->columns) preview_.AddColumn(column, width);
    for (std::size_t r = 0; r < read->rows.size(); ++r) {
        const std::vector<std::string>& cells = read->rows[r];
        // A row without cells still gets an empty item. Cells beyond the column count are dropped,
        // and missing ones stay blank.
        const int row = preview_.InsertItem(static_cast<int>(r), cells.empty() ? "" : cells[0]);
        for (std::size_t c = 1; c < cells.size() && c < read->columns.size(); ++c)
            preview_.SetItemText(row, static_cast<int>(c), cells[c]);
    }
}

void ImportCsvDialog::Browse() {
    // Without a chooser the button does nothing.
    if (!chooseFile_) return;
    if (const std::optional<std::string> chosen = chooseFile_(Hwnd())) {
        file_.SetText(*chosen);  // the edit's change reads the preview
    }
}

void ImportCsvDialog::OnImport() {
    const std::string path(base::TrimBlanks(file_.Text()));
    // When appending, the fixed name is used instead of the read-only box's text.
    const std::string table = appendTo_.empty() ? table_.Text() : appendTo_;
    if (path.empty()) return errorLabel_.SetText(text::kImportNoFile);
    if (base::IsBlank(table)) return errorLabel_.SetText(text::kImportNoTable);
    // Only a new table is checked against the existing names, and only when a listTables_ is
    // given. base::SameName decides a match. A failed listing is shown through
    // model::DescribeError and stops the import.
    if (appendTo_.empty() && listTables_) {
        const base::Result<std::vector<std::string>> tables = listTables_();
        if (!tables) return errorLabel_.SetText(model::DescribeError(tables.error()));
        for (const std::string& name : *tables) {
            if (base::SameName(name, table))
                return errorLabel_.SetText(text::kImportTableExists + table);
        }
    }
    // The file as it will be read: a failure is told here, before anything runs.
    if (const base::Result<model::CsvPreview> read = model::PreviewCsv(path, Settings(), 1); !read)
        return errorLabel_.SetText(read.error().message);
    // Settings() reads the same boxes as the check above. The last field is true only for a new
    // table.
    job_ = model::ImportJob{path, Settings(), table, appendTo_.empty()};
    End(IDOK);
}

void ImportCsvDialog::OnCommand(int id, int code, HWND) {
    if (id == kIdBrowse && code == BN_CLICKED) return Browse();
    if (id == kIdImport && code == BN_CLICKED) return OnImport();
    if (id == kIdCancel && code == BN_CLICKED) return End(IDCANCEL);
    if (id == kIdFile && code == EN_CHANGE) return UpdatePreview();
    if ((id == kIdEncodings || id == kIdSeparators) && code == CBN_SELCHANGE)
        return UpdatePreview();
    if (id == kIdHeader && code == BN_CLICKED) return UpdatePreview();
    // Only a change while the table box has focus counts as typing, so the name UpdatePreview
    // writes from the file never sets tableTyped_.
    if (id == kIdTable && code == EN_CHANGE && GetFocus() == table_.Hwnd()) tableTyped_ = true;
    if (id == IDOK) return OnImport();  // Enter, through the dialog manager
}

}  // namespace dialogs
