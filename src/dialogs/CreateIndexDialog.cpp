#include "dialogs/CreateIndexDialog.h"

#include <utility>
#include <vector>

#include "model/CreateTableSql.h"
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
    : DialogWindow(errors),
      listTables_(std::move(listTables)),
      listColumns_(std::move(listColumns)),
      execute_(std::move(execute)),
      created_(std::move(created)) {}

bool CreateIndexDialog::Create(HWND owner) {
    return CreateFrame(owner, L"DorvelCreateIndexDialog", text::kCreateIndexCaption,
                       model::kCreateIndexSize.w, model::kCreateIndexSize.h);
}

bool CreateIndexDialog::BuildUnits() {
    const model::CreateIndexLayout l = model::LayoutCreateIndex(Dpi());
    comboFont_ = ComboFont(kComboFontPx);
    const bool built = MakeLabel(tableLabel_, l.tableLabel, text::kIndexTableLabel) &&
                       tables_.Create(Hwnd(), kIdTables, l.tableBox, win::ComboBox::kDropDownList,
                                      comboFont_.Get()) &&
                       MakeLabel(columnLabel_, l.columnLabel, text::kIndexColumnLabel) &&
                       columns_.Create(Hwnd(), kIdColumns, l.columnBox,
                                       win::ComboBox::kDropDownList, comboFont_.Get()) &&
                       MakeLabel(nameLabel_, l.nameLabel, text::kIndexNameLabel) &&
                       MakeEdit(name_, kIdName, l.nameBox) &&
                       MakeButton(createButton_, kIdCreate, l.createButton, text::kCreateButton) &&
                       MakeErrorLabel(errorLabel_, l.errorLabel);
    if (!built) return false;
    ApplyComboFont(tables_, comboFont_.Get());
    ApplyComboFont(columns_, comboFont_.Get());
    OnCreationFinished();
    return true;
}

void CreateIndexDialog::OnCreationFinished() {
    if (!listTables_) return;
    const base::Result<std::vector<std::string>> tables = listTables_();
    if (!tables) {
        ShowListError(text::kListTablesFailed + model::DescribeError(tables.error()));
        return;
    }
    for (const std::string& table : *tables) tables_.AddItem(table);
}

void CreateIndexDialog::ShowListError(std::string message) {
    listError_ = std::move(message);
    errorLabel_.SetText(listError_);
}

void CreateIndexDialog::ApplyLayout() {
    const model::CreateIndexLayout l = model::LayoutCreateIndex(Dpi());
    comboFont_ = ComboFont(kComboFontPx);
    PlaceUnits({{&tableLabel_, l.tableLabel},
                {&tables_, l.tableBox},
                {&columnLabel_, l.columnLabel},
                {&columns_, l.columnBox},
                {&nameLabel_, l.nameLabel},
                {&name_, l.nameBox},
                {&createButton_, l.createButton},
                {&errorLabel_, l.errorLabel}});
    ApplyComboFont(tables_, comboFont_.Get());
    ApplyComboFont(columns_, comboFont_.Get());
}

void CreateIndexDialog::OnCommand(int id, int code, HWND) {
    if (id == kIdTables && code == CBN_SELCHANGE) OnTableChosen();
    if (id == kIdCreate && code == BN_CLICKED) OnCreate();
}

// The field box offers the chosen table's columns only, the first one chosen: an index needs
// exactly one.
void CreateIndexDialog::OnTableChosen() {
    columns_.Clear();
    ShowListError({});
    const std::string table = tables_.CurrentText();
    if (table.empty() || !listColumns_) return;
    const base::Result<std::vector<std::string>> columns = listColumns_(table);
    if (!columns) {
        ShowListError(text::kListColumnsFailed + model::DescribeError(columns.error()));
        return;
    }
    for (const std::string& column : *columns) columns_.AddItem(column);
    if (columns_.Count() > 0) columns_.SetCurrent(0);
}

void CreateIndexDialog::OnCreate() {
    model::IndexSpec request{name_.Text(), tables_.CurrentText(), columns_.CurrentText()};
    // A listing that failed stays the reason: without it there is nothing to choose from, and
    // "choose a field" would point the wrong way.
    if (!listError_.empty()) {
        errorLabel_.SetText(listError_);
        return;
    }
    const char* refusal = nullptr;
    if (tables_.Current() < 0) {
        refusal = text::kIndexNoTable;
    } else if (columns_.Current() < 0) {
        refusal = text::kIndexNoColumn;
    } else if (base::IsBlank(request.name)) {
        refusal = text::kIndexNameEmpty;
    }
    if (refusal) {
        errors_.Show(text::kCreateIndexCaption, refusal);
        return;
    }
    const base::Result<void> done = execute_(model::BuildCreateIndex(request));
    if (!done) {
        errors_.Show(text::kCreateIndexCaption, model::DescribeError(done.error()));
        return;
    }
    EndCreated(request.name, created_);
}

}  // namespace dialogs
