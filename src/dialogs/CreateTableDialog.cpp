/*
 * Dialog for designing a new table. The field editor (name, type, length, default and three check
 * boxes) and the list view both work on rows held in fields_. Save adds the editor's row or
 * changes the selected one, Delete removes one, and choosing a list row loads it back into the
 * editor. The chosen type decides whether the length box and the autoincrement box are enabled.
 * Create refuses a blank table name or an empty field list, runs the built CREATE TABLE through
 * execute_, and ends through EndCreated; every message goes to the error label.
 */
#include "dialogs/CreateTableDialog.h"

#include <commctrl.h>

#include <utility>

#include "dialogs/EditFilters.h"
#include "model/DialogLayout.h"
#include "model/DialogText.h"
#include "model/ErrorText.h"
#include "model/TextFilters.h"

namespace dialogs {
namespace {

// One list view column: its caption and its width before DPI scaling.
struct ColumnDesign {
    const char* caption;
    int width;
};
// ShowRows puts cell i of model::FieldCells under column i, so this order must be the order of
// those cells.
constexpr ColumnDesign kColumns[] = {{text::kColumnFieldName, 120},   {text::kColumnType, 60},
                                     {text::kColumnLength, 50},       {text::kColumnDefault, 120},
                                     {text::kColumnPrimaryKey, 40},   {text::kColumnNotNull, 40},
                                     {text::kColumnAutoIncrement, 40}};

constexpr int kTypeFontPx = 16;

// Strips spaces and tabs from both ends: "  INTEGER " becomes "INTEGER", and a string of only
// blanks becomes empty.
std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

}  // namespace

CreateTableDialog::CreateTableDialog(app::ErrorSink& errors, ExecuteFn execute, CreatedFn created)
    : DialogWindow(
          errors, {L"DorvelCreateTableDialog", text::kCreateTableCaption, model::kCreateTableSize}),
      execute_(std::move(execute)),
      created_(std::move(created)) {}

bool CreateTableDialog::BuildUnits() {
    const model::CreateTableLayout l = model::LayoutCreateTable(Dpi());
    const HWND self = Hwnd();
    typeFont_ = ComboFont(kTypeFontPx);
    // Check boxes with their text at the left, centred vertically.
    constexpr DWORD kCheck = win::CheckBox::kDefaultStyle | BS_LEFT | BS_VCENTER;
    // Each control is created in turn, stopping at the first that fails.
    const bool built =
        MakeLabel(tableLabel_, l.tableLabel, text::kTableNameLabel) &&
        MakeEdit(tableName_, kIdTableName, l.tableName) &&
        MakeErrorLabel(errorLabel_, l.errorLabel) &&
        MakeButton(createButton_, kIdCreate, l.createButton, text::kCreateButton) &&
        frame_.Create(self, 0, l.frame, Font()) &&
        MakeLabel(fieldLabel_, l.fieldLabel, text::kFieldNameLabel) &&
        MakeEdit(fieldName_, kIdFieldName, l.fieldName) &&
        MakeLabel(typeLabel_, l.typeLabel, text::kTypeLabel) &&
        typeBox_.Create(self, kIdType, l.typeBox, win::ComboBox::kEditable, typeFont_.Get()) &&
        MakeLabel(lengthLabel_, l.lengthLabel, text::kLengthLabel) &&
        MakeEdit(lengthBox_, kIdLength, l.lengthBox) &&
        MakeLabel(defaultLabel_, l.defaultLabel, text::kDefaultLabel) &&
        MakeEdit(defaultBox_, kIdDefault, l.defaultBox) &&
        primaryKey_.Create(self, kIdPrimaryKey, l.primaryKey, text::kPrimaryKeyBox, kCheck,
                           Font()) &&
        notNull_.Create(self, kIdNotNull, l.notNull, text::kNotNullBox, kCheck, Font()) &&
        autoIncrement_.Create(self, kIdAutoIncrement, l.autoIncrement, text::kAutoIncrementBox,
                              kCheck, Font()) &&
        MakeButton(deleteButton_, kIdDelete, l.deleteButton, text::kDeleteButton) &&
        MakeButton(saveButton_, kIdSave, l.saveButton, text::kSaveButton) &&
        fieldList_.Create(self, kIdFieldList, l.fieldList,
                          WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL, WS_EX_CLIENTEDGE,
                          Font());
    if (!built) return false;

    ApplyComboFont(typeBox_, typeFont_.Get());
    for (const char* item : model::kStoredTypeItems) typeBox_.AddItem(item);
    // Both start disabled; OnTypeChanged enables them once a type takes a length or allows
    // autoincrement.
    lengthBox_.Enable(false);
    autoIncrement_.Enable(false);
    // The length box keeps only what model::IsLengthChar and model::KeepLengthChars allow. If the
    // filter cannot be attached, building fails.
    if (!AttachTextFilter(lengthBox_.Hwnd(), {model::IsLengthChar, [](std::string_view t) {
                                                  return model::KeepLengthChars(t);
                                              }})) {
        return false;
    }
    fieldList_.SetExtendedStyle(LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    // Column widths are scaled to the window's DPI; ApplyLayout scales them again when the DPI
    // changes.
    for (const ColumnDesign& c : kColumns)
        fieldList_.AddColumn(c.caption, base::Scale(c.width, Dpi()));
    OnCreationFinished();
    return true;
}

// The type box offers the type names in place of its stored items: the two lists overlap
// (Integer/INTEGER, Varchar/VARCHAR, Text/TEXT), and any other type can still be typed.
void CreateTableDialog::OnCreationFinished() {
    // Cleared first so the stored items added in BuildUnits do not remain beside the type names.
    typeBox_.Clear();
    for (const char* name : model::kTypeNames) typeBox_.AddItem(name);
}

void CreateTableDialog::ApplyLayout() {
    const model::CreateTableLayout l = model::LayoutCreateTable(Dpi());
    typeFont_ = ComboFont(kTypeFontPx);
    PlaceUnits({{&tableLabel_, l.tableLabel},
                {&tableName_, l.tableName},
                {&errorLabel_, l.errorLabel},
                {&createButton_, l.createButton},
                {&frame_, l.frame},
                {&fieldLabel_, l.fieldLabel},
                {&fieldName_, l.fieldName},
                {&typeLabel_, l.typeLabel},
                {&typeBox_, l.typeBox},
                {&lengthLabel_, l.lengthLabel},
                {&lengthBox_, l.lengthBox},
                {&defaultLabel_, l.defaultLabel},
                {&defaultBox_, l.defaultBox},
                {&primaryKey_, l.primaryKey},
                {&notNull_, l.notNull},
                {&autoIncrement_, l.autoIncrement},
                {&deleteButton_, l.deleteButton},
                {&saveButton_, l.saveButton},
                {&fieldList_, l.fieldList}});
    ApplyComboFont(typeBox_, typeFont_.Get());
    // Column widths follow a DPI change just as the controls do.
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
        fieldList_.SetColumnWidth(i, base::Scale(kColumns[i].width, Dpi()));
    }
}

void CreateTableDialog::OnCommand(int id, int code, HWND) {
    switch (id) {
        case kIdType:
            // At CBN_SELCHANGE the edit field still shows the old text: read the chosen item.
            if (code == CBN_SELCHANGE) {
                const int current = typeBox_.Current();
                // With no item chosen, the box's own text is read instead.
                OnTypeChanged(current >= 0 ? typeBox_.ItemText(current) : typeBox_.Text());
            } else if (code == CBN_EDITCHANGE) {
                // A typed type goes through the same rules as a chosen one.
                OnTypeChanged(typeBox_.Text());
            }
            break;
        case kIdAutoIncrement:
            // An autoincrementing field is the primary key.
            if (code == BN_CLICKED && autoIncrement_.Checked()) primaryKey_.SetChecked(true);
            break;
        case kIdPrimaryKey:
            // Unchecking the primary key also unchecks autoincrement, so the rule above holds in
            // both directions.
            if (code == BN_CLICKED && !primaryKey_.Checked()) autoIncrement_.SetChecked(false);
            break;
        case kIdSave:
            if (code == BN_CLICKED) OnSave();
            break;
        case kIdDelete:
            if (code == BN_CLICKED) OnDelete();
            break;
        case kIdCreate:
            if (code == BN_CLICKED) OnCreate();
            break;
    }
}

LRESULT CreateTableDialog::OnNotify(const NMHDR& hdr) {
    // Notifications from other controls are ignored.
    if (hdr.hwndFrom != fieldList_.Hwnd()) return 0;
    if (hdr.code == NM_CLICK) {
        const auto& click = reinterpret_cast<const NMITEMACTIVATE&>(hdr);
        // iItem is negative when the click lands where there is no row.
        if (click.iItem >= 0) LoadRow(static_cast<std::size_t>(click.iItem));
    } else if (hdr.code == LVN_ITEMCHANGED) {
        // Keyboard selection too, so that the editor always shows the row that 保存 would change.
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(hdr);
        // A row is loaded only when it becomes selected; losing the selection and other state
        // changes do nothing.
        if (change.iItem >= 0 && (change.uNewState & LVIS_SELECTED) &&
            !(change.uOldState & LVIS_SELECTED)) {
            LoadRow(static_cast<std::size_t>(change.iItem));
        }
    }
    return 0;
}

void CreateTableDialog::OnTypeChanged(const std::string& type) {
    // Both boxes follow the type, and autoincrement is unchecked whenever the type does not allow
    // it, so a disabled box never stays ticked.
    lengthBox_.Enable(model::TypeTakesLength(type));
    const bool autoIncrement = model::TypeAllowsAutoIncrement(type);
    autoIncrement_.Enable(autoIncrement);
    if (!autoIncrement) autoIncrement_.SetChecked(false);
}

model::FieldSpec CreateTableDialog::EditorRow() const {
    model::FieldSpec f;
    f.name = fieldName_.Text();
    // Surrounding blanks are dropped so the type checks below see the bare name.
    f.type = Trimmed(typeBox_.Text());
    // A length left in the box from an earlier type that took one is not part of this type.
    if (model::TypeTakesLength(f.type)) f.length = Trimmed(lengthBox_.Text());
    f.defaultValue = defaultBox_.Text();
    f.primaryKey = primaryKey_.Checked();
    f.notNull = notNull_.Checked();
    // A tick counts only when the type allows autoincrement.
    f.autoIncrement = autoIncrement_.Checked() && model::TypeAllowsAutoIncrement(f.type);
    return f;
}

void CreateTableDialog::LoadRow(std::size_t row) {
    // A row index past the end is ignored.
    if (row >= fields_.Rows().size()) return;
    const model::FieldSpec& f = fields_.Rows()[row];
    fieldName_.SetText(f.name);
    typeBox_.SetText(f.type);
    // Sets the enabled state of the length and autoincrement boxes for the loaded type before
    // their values are filled in.
    OnTypeChanged(f.type);
    lengthBox_.SetText(f.length);
    defaultBox_.SetText(f.defaultValue);
    primaryKey_.SetChecked(f.primaryKey);
    notNull_.SetChecked(f.notNull);
    autoIncrement_.SetChecked(f.autoIncrement);
}

std::optional<std::size_t> CreateTableDialog::SelectedRow() const {
    const auto row =
        SendMessageW(fieldList_.Hwnd(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
    if (row < 0) return std::nullopt;
    return static_cast<std::size_t>(row);
}

void CreateTableDialog::ShowRows() {
    // The list is rebuilt from fields_ every time, so it shows fields_ as it currently is.
    fieldList_.DeleteAllItems();
    int row = 0;
    for (const model::FieldSpec& f : fields_.Rows()) {
        const auto cells = model::FieldCells(f);
        // Cell 0 creates the item, and the remaining cells fill its subitems in column order.
        fieldList_.InsertItem(row, cells[0]);
        for (int c = 1; c < static_cast<int>(cells.size()); ++c) {
            fieldList_.SetItemText(row, c, cells[static_cast<std::size_t>(c)]);
        }
        ++row;
    }
}

void CreateTableDialog::Say(const std::string& message) {
    errorLabel_.SetText(message);
}

void CreateTableDialog::OnSave() {
    // Save receives the editor's row and the selected row, if any, and decides between adding and
    // changing. Its message is shown whatever the outcome.
    const auto result = fields_.Save(EditorRow(), SelectedRow());
    Say(model::FieldList::MessageOf(result.outcome));
    if (result.outcome == model::FieldList::SaveOutcome::kAdded ||
        result.outcome == model::FieldList::SaveOutcome::kModified) {
        // The list is rebuilt without a selection, so the next 保存 of a new name adds a row
        // instead of renaming the one just saved.
        ShowRows();
    }
}

void CreateTableDialog::OnDelete() {
    // Delete receives the selected row, if any, and the typed field name.
    const auto result = fields_.Delete(SelectedRow(), fieldName_.Text());
    Say(model::FieldList::MessageOf(result.outcome));
    // Other outcomes leave the list unchanged; only their message is shown.
    if (result.outcome == model::FieldList::DeleteOutcome::kDeleted) ShowRows();
}

void CreateTableDialog::OnCreate() {
    const std::string table = tableName_.Text();
    // Checks run in order: a blank table name first, then an empty field list.
    if (base::IsBlank(table)) {
        Say(text::kTableNameEmpty);
        return;
    }
    if (fields_.Rows().empty()) {
        Say(text::kNoFields);
        return;
    }
    // The SQL is built from the table name as typed and every saved row. A failure is described in
    // the label, and the dialog stays open.
    const base::Result<void> done = execute_(model::BuildCreateTable(table, fields_.Rows()));
    if (!done) {
        Say(model::DescribeError(done.error()));
        return;
    }
    // The table name passed on is the text as typed, surrounding blanks included.
    EndCreated(table, created_);
}

}  // namespace dialogs
