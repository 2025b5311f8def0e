/*
 * Builds the create-trigger dialog's units, reads them back into a TriggerSpec, checks it, turns
 * it into one CREATE TRIGGER statement and runs it through the execute callback. A
 * TableColumnPicker owns the table and column boxes. The picker's table and column loading gives
 * the text the error label shows. The event and timing boxes are filled in the order of kEvents
 * and kTimings, so a box's index maps straight to the enum. OnCreate stops at the first failed
 * check with a message in the label, and only a successful execution closes the dialog through
 * EndCreated.
 */
#include "dialogs/CreateTriggerDialog.h"

#include <optional>
#include <utility>

#include "base/Text.h"
#include "dialogs/EditFilters.h"
#include "model/DialogLayout.h"
#include "model/DialogText.h"
#include "model/ErrorText.h"

namespace dialogs {
namespace {

// This is a height at 96 DPI. ComboFont builds it for the dialog's DPI, and ApplyLayout rebuilds
// it at each DPI change.
constexpr int kComboFontPx = 14;

// Item order of the event and timing boxes; the index is the choice.
constexpr model::TriggerSpec::Event kEvents[] = {model::TriggerSpec::Event::kInsert,
                                                 model::TriggerSpec::Event::kUpdate,
                                                 model::TriggerSpec::Event::kDelete};
// Request maps timing index 0 to kBefore and 1 to kAfter. This must match the item order added in
// BuildUnits.
constexpr model::TriggerSpec::Timing kTimings[] = {model::TriggerSpec::Timing::kBefore,
                                                   model::TriggerSpec::Timing::kAfter};

}  // namespace

CreateTriggerDialog::CreateTriggerDialog(app::ErrorSink& errors, ListTablesFn listTables,
                                         ListColumnsFn listColumns, ExecuteFn execute,
                                         CreatedFn created)
    : DialogWindow(errors, {L"DorvelCreateTriggerDialog", text::kCreateTriggerCaption,
                            model::kCreateTriggerSize}),
      // The column box offers the chosen table's columns without choosing one: a column
      // belongs only to an UPDATE trigger, and the box starts on 添加.
      picker_(std::move(listTables), std::move(listColumns), TableColumnPicker::FirstColumn::kNone),
      execute_(std::move(execute)),
      created_(std::move(created)) {}

bool CreateTriggerDialog::BuildUnits() {
    // The boxes come from the layout for the DPI the base class chose in Create.
    const model::CreateTriggerLayout l = model::LayoutCreateTrigger(Dpi());
    const HWND self = Hwnd();
    // comboFont_ owns the font. The raw HFONT below stays valid only while comboFont_ holds it.
    comboFont_ = ComboFont(kComboFontPx);
    const HFONT comboFont = comboFont_.Get();
    // The && chain stops at the first unit that fails, and the creation order is the tab order.
    const bool built =
        MakeLabel(nameLabel_, l.nameLabel, text::kTriggerNameLabel) &&
        MakeEdit(name_, kIdName, l.nameBox) &&
        MakeButton(createButton_, kIdCreate, l.createButton, text::kCreateButton) &&
        frame_.Create(self, 0, l.frame, Font()) &&
        MakeLabel(whenLabel_, l.whenLabel, text::kWhenTableLabel) &&
        picker_.CreateTableBox(self, kIdTables, l.tableBox, comboFont) &&
        picker_.CreateColumnBox(self, kIdColumn, l.columnBox, win::ComboBox::kEditable,
                                comboFont) &&
        event_.Create(self, kIdEvent, l.eventBox, win::ComboBox::kDropDownList, comboFont) &&
        timing_.Create(self, kIdTiming, l.timingBox, win::ComboBox::kDropDownList, comboFont) &&
        MakeLabel(sqlLabel_, l.sqlLabel, text::kExecuteSqlLabel) &&
        body_.Create(self, kIdBody, l.bodyBox, kOneLineBoxStyle, 0, Font()) &&
        MakeErrorLabel(errorLabel_, l.errorLabel);
    // The body edit then rejects typed line breaks and joins pasted lines, so the SQL body stays
    // on one line.
    if (!built || !MakeOneLineBox(body_.Hwnd())) return false;
    picker_.ApplyFont(comboFont);
    // ApplyComboFont also sets the item height to match the font.
    for (win::ComboBox* box : {&event_, &timing_}) ApplyComboFont(*box, comboFont);
    // The order must match kEvents, because the selected index is looked up there.
    for (const char* item : {text::kEventInsert, text::kEventUpdate, text::kEventDelete}) {
        event_.AddItem(item);
    }
    for (const char* item : {text::kTimingBefore, text::kTimingAfter}) timing_.AddItem(item);
    // Selecting index 0 in both boxes makes a fresh dialog mean INSERT and BEFORE.
    event_.SetCurrent(0);
    timing_.SetCurrent(0);
    // A failed table listing shows up in the error label as soon as the dialog opens.
    errorLabel_.SetText(picker_.ListTables());
    return true;
}

void CreateTriggerDialog::ApplyLayout() {
    const model::CreateTriggerLayout l = model::LayoutCreateTrigger(Dpi());
    // Assigning replaces the font built for the old DPI.
    comboFont_ = ComboFont(kComboFontPx);
    PlaceUnits({{&nameLabel_, l.nameLabel},
                {&name_, l.nameBox},
                {&createButton_, l.createButton},
                {&frame_, l.frame},
                {&whenLabel_, l.whenLabel},
                {&picker_.Tables(), l.tableBox},
                {&picker_.Columns(), l.columnBox},
                {&event_, l.eventBox},
                {&timing_, l.timingBox},
                {&sqlLabel_, l.sqlLabel},
                {&body_, l.bodyBox},
                {&errorLabel_, l.errorLabel}});
    // This must follow PlaceUnits, which gives every unit, combo boxes included, the message font.
    picker_.ApplyFont(comboFont_.Get());
    for (win::ComboBox* box : {&event_, &timing_}) ApplyComboFont(*box, comboFont_.Get());
}

void CreateTriggerDialog::OnCommand(int id, int code, HWND) {
    // Choosing a table reloads the column box, and the label shows whatever the picker reports.
    if (id == kIdTables && code == CBN_SELCHANGE) errorLabel_.SetText(picker_.OnTableChosen());
    if (id == kIdCreate && code == BN_CLICKED) OnCreate();
}

model::TriggerSpec CreateTriggerDialog::Request() const {
    model::TriggerSpec request;
    request.name = name_.Text();
    request.table = picker_.Tables().CurrentText();
    // The column box is editable, so Text() gives typed text as well as a chosen item. A blank
    // column leaves request.column empty.
    const std::string column = picker_.Columns().Text();
    if (!base::IsBlank(column)) request.column = column;
    request.body = body_.Text();
    const int event = event_.Current(), timing = timing_.Current();
    // A value outside the table falls back to INSERT. For example, -1 when nothing is selected
    // gives INSERT, and 1 gives kUpdate.
    request.event = event >= 0 && event < 3 ? kEvents[event] : model::TriggerSpec::Event::kInsert;
    request.timing =
        timing >= 0 && timing < 2 ? kTimings[timing] : model::TriggerSpec::Timing::kBefore;
    return request;
}

// The column is checked against the table as it is now, not against the list offered: the
// column box takes typed text, and the list may be out of date or have failed.
bool CreateTriggerDialog::CheckColumn(const model::TriggerSpec& request) {
    // Only an UPDATE trigger with a column is checked, and only when columns can be listed. An
    // INSERT or DELETE column is passed on, so BuildCreateTrigger can drop it and set
    // columnIgnored.
    if (request.event != model::TriggerSpec::Event::kUpdate ||
        model::TriggerColumn(request).empty() || !picker_.CanListColumns()) {
        return true;
    }
    // The columns are fetched again here, not read from the box's items.
    const auto columns = picker_.ColumnsNow(request.table);
    if (!columns) {
        errorLabel_.SetText(columns.error());
        return false;
    }
    if (const std::optional<std::string> refusal = model::RefuseTriggerColumn(request, *columns)) {
        errorLabel_.SetText(*refusal);
        return false;
    }
    return true;
}

void CreateTriggerDialog::OnCreate() {
    const model::TriggerSpec request = Request();
    // The checks run in a fixed order: name, body, table, then column. Only the first failure is
    // shown.
    if (base::IsBlank(request.name)) {
        errorLabel_.SetText(text::kTriggerNameEmpty);
        return;
    }
    if (base::IsBlank(request.body)) {
        errorLabel_.SetText(text::kTriggerBodyEmpty);
        return;
    }
    // A negative Current() means no table is selected.
    if (picker_.Tables().Current() < 0) {
        // Without a listing there was nothing to choose: its failure stays the reason.
        const std::string& failed = picker_.TablesError();
        errorLabel_.SetText(failed.empty() ? std::string(text::kTriggerNoTable) : failed);
        return;
    }
    if (!CheckColumn(request)) return;
    const model::TriggerStatement statement = model::BuildCreateTrigger(request);
    // This clears any earlier message, or warns that the column was left out, before the statement
    // runs.
    errorLabel_.SetText(statement.columnIgnored ? text::kTriggerColumnIgnored : "");
    const base::Result<void> done = execute_(statement.sql);
    if (!done) {
        std::string message = model::DescribeError(done.error());
        // On failure the warning is kept ahead of SQLite's message, joined by a full-width
        // semicolon.
        if (statement.columnIgnored)
            message = std::string(text::kTriggerColumnIgnored) + "；" + message;
        errorLabel_.SetText(message);
        return;
    }
    // The dialog closes with IDOK, and created is told the trigger name only after it is gone.
    EndCreated(request.name, created_);
}

}  // namespace dialogs
