#pragma once
// Creates a trigger from a row that reads as a sentence: when table, column, event, timing,
// execute SQL; the body is typed below it.
#include <string>

#include "dialogs/DialogWindow.h"
#include "dialogs/TableColumnPicker.h"
#include "model/CreateTriggerSql.h"

namespace dialogs {

class CreateTriggerDialog final : public DialogWindow {
public:
    CreateTriggerDialog(app::ErrorSink& errors, ListTablesFn listTables, ListColumnsFn listColumns,
                        ExecuteFn execute, CreatedFn created);

    // What the units hold now, as the statement builder takes it.
    model::TriggerSpec Request() const;

    win::Label& NameLabel() { return nameLabel_; }         // 标签1
    win::Edit& Name() { return name_; }                    // 编辑框1
    win::Button& CreateButton() { return createButton_; }  // 按钮1
    win::GroupFrame& Frame() { return frame_; }            // 分组框1
    win::Label& WhenLabel() { return whenLabel_; }         // 标签2
    win::ComboBox& Tables() { return picker_.Tables(); }   // 组合框1
    win::ComboBox& Column() { return picker_.Columns(); }  // 组合框2
    win::ComboBox& Event() { return event_; }              // 组合框3
    win::ComboBox& Timing() { return timing_; }            // 组合框4
    win::Label& SqlLabel() { return sqlLabel_; }           // 标签3
    win::Edit& Body() { return body_; }                    // 编辑框2
    win::Label& ErrorLabel() { return errorLabel_; }       // 错误标签

private:
    enum : int { kIdName = 100, kIdCreate, kIdTables, kIdColumn, kIdEvent, kIdTiming, kIdBody };

    bool BuildUnits() override;
    HWND FirstFocus() const override { return name_.Hwnd(); }
    void ApplyLayout() override;
    void OnCommand(int id, int code, HWND control) override;

    void OnCreate();
    // The UPDATE trigger's column checked against the table as it is now; false when refused.
    bool CheckColumn(const model::TriggerSpec& request);

    TableColumnPicker picker_;
    ExecuteFn execute_;
    CreatedFn created_;
    win::UniqueFont comboFont_;

    win::Label nameLabel_;
    win::Edit name_;
    win::Button createButton_;
    win::GroupFrame frame_;
    win::Label whenLabel_;
    win::ComboBox event_, timing_;
    win::Label sqlLabel_;
    win::Edit body_;
    win::Label errorLabel_;
};

}  // namespace dialogs
