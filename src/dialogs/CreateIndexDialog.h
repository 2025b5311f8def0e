#pragma once
// Creates an index on one column of a table: the table and the column are picked from lists,
// the name is typed.
#include <string>

#include "dialogs/DialogWindow.h"
#include "dialogs/TableColumnPicker.h"
#include "model/CreateIndexSql.h"

namespace dialogs {

class CreateIndexDialog final : public DialogWindow {
public:
    CreateIndexDialog(app::ErrorSink& errors, ListTablesFn listTables, ListColumnsFn listColumns,
                      ExecuteFn execute, CreatedFn created);

    win::Label& TableLabel() { return tableLabel_; }        // 创建索引窗口
    win::ComboBox& Tables() { return picker_.Tables(); }    // 组合框1
    win::Label& ColumnLabel() { return columnLabel_; }      // 创建索引窗口1
    win::ComboBox& Columns() { return picker_.Columns(); }  // 组合框2
    win::Label& NameLabel() { return nameLabel_; }          // 标签1
    win::Edit& Name() { return name_; }                     // 编辑框1
    win::Button& CreateButton() { return createButton_; }   // 按钮1
    // Says why a list could not be filled (SQLite's code and text); empty otherwise.
    win::Label& ErrorLabel() { return errorLabel_; }

private:
    enum : int { kIdTables = 100, kIdColumns, kIdName, kIdCreate };

    bool BuildUnits() override;
    HWND FirstFocus() const override { return picker_.Tables().Hwnd(); }
    void ApplyLayout() override;
    void OnCommand(int id, int code, HWND control) override;

    void OnCreate();

    TableColumnPicker picker_;
    ExecuteFn execute_;
    CreatedFn created_;
    win::UniqueFont comboFont_;

    win::Label tableLabel_;
    win::Label columnLabel_;
    win::Label nameLabel_;
    win::Edit name_;
    win::Button createButton_;
    win::Label errorLabel_;
};

}  // namespace dialogs
