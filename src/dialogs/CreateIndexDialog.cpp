/*
 * Dialog that creates an index on one column. TableColumnPicker fills the table box when the
 * dialog is built and refills the column box on each table choice. Each listing returns its
 * failure reason as text for the error label. OnCreate refuses, in this order, a failed listing,
 * no table, no column and a blank name. It then runs the built CREATE INDEX through execute_ and
 * ends through EndCreated with the typed name.
 */
#include "dialogs/CreateIndexDialog.h"

#include <utility>

#include "base/Text.h"
#include "model/DialogLayout.h"
#include "model/DialogText.h"
#include "model/ErrorText.h"

namespace dialogs {
namespace {

constexpr int kComboFontPx = 14;

}  // namespace

CreateIndexDialog::CreateIndexDialog(app::ErrorSink& errors, ListTablesFn listTables,
                                     ListColumnsFn listColumns, ExecuteFn execute,
                                     CreatedFn created)
    : DialogWindow(
          errors, {L"DorvelCreateIndexDialog", text::kCreateIndexCaption, model::kCreateIndexSize}),
      // The field box offers the chosen table's columns only, the first one chosen: an index
      // needs exactly one.
      picker_(std::move(listTables), std::move(listColumns),
              TableColumnPicker::FirstColumn::kChosen),
      execute_(std::move(execute)),
      created_(std::move(created)) {}

bool CreateIndexDialog::BuildUnits() {
    const model::CreateIndexLayout l = model::LayoutCreateIndex(Dpi());
    // Made before the combo boxes, which take it at creation, and held in comboFont_ for the
    // dialog's lifetime.
    comboFont_ = ComboFont(kComboFontPx);
    // The && chain stops at the first control that fails, and BuildUnits then returns false.
    const bool built = MakeLabel(tableLabel_, l.tableLabel, text::kIndexTableLabel) &&
                       picker_.CreateTableBox(Hwnd(), kIdTables, l.tableBox, comboFont_.Get()) &&
                       MakeLabel(columnLabel_, l.columnLabel, text::kIndexColumnLabel) &&
                       picker_.CreateColumnBox(Hwnd(), kIdColumns, l.columnBox,
                                               win::ComboBox::kDropDownList, comboFont_.Get()) &&
                       MakeLabel(nameLabel_, l.nameLabel, text::kIndexNameLabel) &&
                       MakeEdit(name_, kIdName, l.nameBox) &&
                       MakeButton(createButton_, kIdCreate, l.createButton, text::kCreateButton) &&
                       MakeErrorLabel(errorLabel_, l.errorLabel);
    if (!built) return false;
    picker_.ApplyFont(comboFont_.Get());
    // Fills the table box; the returned text is empty when listing worked, otherwise it gives the
    // reason.
    errorLabel_.SetText(picker_.ListTables());
    return true;
}

void CreateIndexDialog::ApplyLayout() {
    const model::CreateIndexLayout l = model::LayoutCreateIndex(Dpi());
    // A font sized for the new DPI, applied to both boxes once they are placed.
    comboFont_ = ComboFont(kComboFontPx);
    PlaceUnits({{&tableLabel_, l.tableLabel},
                {&picker_.Tables(), l.tableBox},
                {&columnLabel_, l.columnLabel},
                {&picker_.Columns(), l.columnBox},
                {&nameLabel_, l.nameLabel},
                {&name_, l.nameBox},
                {&createButton_, l.createButton},
                {&errorLabel_, l.errorLabel}});
    picker_.ApplyFont(comboFont_.Get());
}

void CreateIndexDialog::OnCommand(int id, int code, HWND) {
    // A newly chosen table refills the columns, and the label shows that listing's reason or
    // becomes empty.
    if (id == kIdTables && code == CBN_SELCHANGE) errorLabel_.SetText(picker_.OnTableChosen());
    if (id == kIdCreate && code == BN_CLICKED) OnCreate();
}

void CreateIndexDialog::OnCreate() {
    model::IndexSpec request{name_.Text(), picker_.Tables().CurrentText(),
                             picker_.Columns().CurrentText()};
    // A listing that failed stays the reason: without it there is nothing to choose from, and
    // "choose a field" would point the wrong way.
    if (!picker_.ListError().empty()) {
        errorLabel_.SetText(picker_.ListError());
        return;
    }
    const char* refusal = nullptr;
    // Current() below zero means no item is chosen.
    if (picker_.Tables().Current() < 0) {
        refusal = text::kIndexNoTable;
    } else if (picker_.Columns().Current() < 0) {
        refusal = text::kIndexNoColumn;
    } else if (base::IsBlank(request.name)) {
        refusal = text::kIndexNameEmpty;
    }
    if (refusal) {
        errors_.Show(text::kCreateIndexCaption, refusal);
        return;
    }
    // An error from execute_ is described and shown, and the dialog stays open for another try.
    const base::Result<void> done = execute_(model::BuildCreateIndex(request));
    if (!done) {
        errors_.Show(text::kCreateIndexCaption, model::DescribeError(done.error()));
        return;
    }
    // The name passed on is the text as typed, surrounding blanks included.
    EndCreated(request.name, created_);
}

}  // namespace dialogs
