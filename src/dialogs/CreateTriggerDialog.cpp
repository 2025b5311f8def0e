#include "dialogs/CreateTriggerDialog.h"

#include <optional>
#include <utility>
#include <vector>

#include "dialogs/EditFilters.h"
#include "model/CreateTableSql.h"
#include "model/DialogLayout.h"
#include "model/DialogText.h"
#include "model/ErrorText.h"

namespace dialogs {
namespace {

constexpr int kComboFontPx = 14;

// Item order of the event and timing boxes; the index is the choice.
constexpr model::TriggerSpec::Event kEvents[] = {model::TriggerSpec::Event::kInsert,
                                                 model::TriggerSpec::Event::kUpdate,
                                                 model::TriggerSpec::Event::kDelete};
constexpr model::TriggerSpec::Timing kTimings[] = {model::TriggerSpec::Timing::kBefore,
                                                   model::TriggerSpec::Timing::kAfter};

}  // namespace

CreateTriggerDialog::CreateTriggerDialog(app::ErrorSink& errors, ListTablesFn listTables,
                                         ListColumnsFn listColumns, ExecuteFn execute,
                                         CreatedFn created)
    : DialogWindow(errors),
      listTables_(std::move(listTables)),
      listColumns_(std::move(listColumns)),
      execute_(std::move(execute)),
      created_(std::move(created)) {}

bool CreateTriggerDialog::Create(HWND owner) {
    return CreateFrame(owner, L"DorvelCreateTriggerDialog", text::kCreateTriggerCaption,
                       model::kCreateTriggerSize.w, model::kCreateTriggerSize.h);
}

bool CreateTriggerDialog::BuildUnits() {
    const model::CreateTriggerLayout l = model::LayoutCreateTrigger(Dpi());
    const HWND self = Hwnd();
    comboFont_ = ComboFont(kComboFontPx);
    const HFONT comboFont = comboFont_.Get();
    const bool built =
        MakeLabel(nameLabel_, l.nameLabel, text::kTriggerNameLabel) &&
        MakeEdit(name_, kIdName, l.nameBox) &&
        MakeButton(createButton_, kIdCreate, l.createButton, text::kCreateButton) &&
        frame_.Create(self, 0, l.frame, Font()) &&
        MakeLabel(whenLabel_, l.whenLabel, text::kWhenTableLabel) &&
        tables_.Create(self, kIdTables, l.tableBox, win::ComboBox::kDropDownList, comboFont) &&
        column_.Create(self, kIdColumn, l.columnBox, win::ComboBox::kEditable, comboFont) &&
        event_.Create(self, kIdEvent, l.eventBox, win::ComboBox::kDropDownList, comboFont) &&
        timing_.Create(self, kIdTiming, l.timingBox, win::ComboBox::kDropDownList, comboFont) &&
        MakeLabel(sqlLabel_, l.sqlLabel, text::kExecuteSqlLabel) &&
        body_.Create(self, kIdBody, l.bodyBox, kOneLineBoxStyle, 0, Font()) &&
        MakeErrorLabel(errorLabel_, l.errorLabel);
    if (!built || !MakeOneLineBox(body_.Hwnd())) return false;
    for (win::ComboBox* box : {&tables_, &column_, &event_, &timing_}) {
        ApplyComboFont(*box, comboFont);
    }
    for (const char* item : {text::kEventInsert, text::kEventUpdate, text::kEventDelete}) {
        event_.AddItem(item);
    }
    for (const char* item : {text::kTimingBefore, text::kTimingAfter}) timing_.AddItem(item);
    event_.SetCurrent(0);
    timing_.SetCurrent(0);
    OnCreationFinished();
    return true;
}

void CreateTriggerDialog::OnCreationFinished() {
    if (!listTables_) return;
    const base::Result<std::vector<std::string>> tables = listTables_();
    if (!tables) {
        tablesError_ = text::kListTablesFailed + model::DescribeError(tables.error());
        errorLabel_.SetText(tablesError_);
        return;
    }
    for (const std::string& table : *tables) tables_.AddItem(table);
}

void CreateTriggerDialog::ApplyLayout() {
    const model::CreateTriggerLayout l = model::LayoutCreateTrigger(Dpi());
    comboFont_ = ComboFont(kComboFontPx);
    PlaceUnits({{&nameLabel_, l.nameLabel},
                {&name_, l.nameBox},
                {&createButton_, l.createButton},
                {&frame_, l.frame},
                {&whenLabel_, l.whenLabel},
                {&tables_, l.tableBox},
                {&column_, l.columnBox},
                {&event_, l.eventBox},
                {&timing_, l.timingBox},
                {&sqlLabel_, l.sqlLabel},
                {&body_, l.bodyBox},
                {&errorLabel_, l.errorLabel}});
    for (win::ComboBox* box : {&tables_, &column_, &event_, &timing_}) {
        ApplyComboFont(*box, comboFont_.Get());
    }
}

void CreateTriggerDialog::OnCommand(int id, int code, HWND) {
    if (id == kIdTables && code == CBN_SELCHANGE) OnTableChosen();
    if (id == kIdCreate && code == BN_CLICKED) OnCreate();
}

// The column box offers the chosen table's columns without choosing one: a column belongs
// only to an UPDATE trigger, and the box starts on 添加.
void CreateTriggerDialog::OnTableChosen() {
    column_.Clear();
    errorLabel_.SetText("");
    const std::string table = tables_.CurrentText();
    if (table.empty() || !listColumns_) return;
    const base::Result<std::vector<std::string>> columns = listColumns_(table);
    if (!columns) {
        errorLabel_.SetText(text::kListColumnsFailed + model::DescribeError(columns.error()));
        return;
    }
    for (const std::string& column : *columns) column_.AddItem(column);
}

model::TriggerSpec CreateTriggerDialog::Request() const {
    model::TriggerSpec request;
    request.name = name_.Text();
    request.table = tables_.CurrentText();
    const std::string column = column_.Text();
    if (!base::IsBlank(column)) request.column = column;
    request.body = body_.Text();
    const int event = event_.Current(), timing = timing_.Current();
    request.event = event >= 0 && event < 3 ? kEvents[event] : model::TriggerSpec::Event::kInsert;
    request.timing =
        timing >= 0 && timing < 2 ? kTimings[timing] : model::TriggerSpec::Timing::kBefore;
    return request;
}

void CreateTriggerDialog::OnCreate() {
    const model::TriggerSpec request = Request();
    if (base::IsBlank(request.name)) {
        errorLabel_.SetText(text::kTriggerNameEmpty);
        return;
    }
    if (base::IsBlank(request.body)) {
        errorLabel_.SetText(text::kTriggerBodyEmpty);
        return;
    }
    if (tables_.Current() < 0) {
        // Without a listing there was nothing to choose: its failure stays the reason.
        errorLabel_.SetText(tablesError_.empty() ? std::string(text::kTriggerNoTable)
                                                 : tablesError_);
        return;
    }
    // The column is checked against the table as it is now, not against the list offered:
    // the column box takes typed text, and the list may be out of date or have failed.
    if (request.event == model::TriggerSpec::Event::kUpdate &&
        !model::TriggerColumn(request).empty() && listColumns_) {
        const base::Result<std::vector<std::string>> columns = listColumns_(request.table);
        if (!columns) {
            errorLabel_.SetText(text::kListColumnsFailed + model::DescribeError(columns.error()));
            return;
        }
        if (const std::optional<std::string> refusal =
                model::RefuseTriggerColumn(request, *columns)) {
            errorLabel_.SetText(*refusal);
            return;
        }
    }
    const model::TriggerStatement statement = model::BuildCreateTrigger(request);
    errorLabel_.SetText(statement.columnIgnored ? text::kTriggerColumnIgnored : "");
    const base::Result<void> done = execute_(statement.sql);
    if (!done) {
        std::string message = model::DescribeError(done.error());
        if (statement.columnIgnored)
            message = std::string(text::kTriggerColumnIgnored) + "；" + message;
        errorLabel_.SetText(message);
        return;
    }
    EndCreated(request.name, created_);
}

}  // namespace dialogs
