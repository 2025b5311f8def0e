/*
 * Declares a DialogWindow subclass that keeps a model::FieldList next to its Win32 units and the
 * execute and created callbacks it is given. The base class drives it through BuildUnits,
 * ApplyLayout, OnCommand and OnNotify, and FirstFocus puts the focus on the table-name edit.
 * Public accessors hand out each unit by reference, so callers reach the controls directly.
 */
#pragma once
// Lets the user design a new table field by field and creates it with one CREATE TABLE.
#include <optional>
#include <string>

#include "dialogs/DialogWindow.h"
#include "model/CreateTableSql.h"

namespace dialogs {

class CreateTableDialog final : public DialogWindow {
public:
    // The error sink is kept by reference in the base class, so it must outlive the dialog.
    CreateTableDialog(app::ErrorSink& errors, ExecuteFn execute, CreatedFn created);

    // A reference into the dialog's own list. It shows later changes to fields_ and is invalid
    // once the dialog is destroyed.
    const model::FieldList& Fields() const { return fields_; }
    // The row selected in the field list, if any.
    std::optional<std::size_t> SelectedRow() const;

    win::Edit& TableName() { return tableName_; }              // 编辑框1
    win::Label& ErrorLabel() { return errorLabel_; }           // 错误标签
    win::Button& CreateButton() { return createButton_; }      // 按钮1 创建
    win::GroupFrame& Frame() { return frame_; }                // 分组框1
    win::Edit& FieldName() { return fieldName_; }              // 编辑框2
    win::ComboBox& TypeBox() { return typeBox_; }              // 组合框1
    win::Edit& LengthBox() { return lengthBox_; }              // 编辑框3
    win::Edit& DefaultBox() { return defaultBox_; }            // 编辑框4
    win::CheckBox& PrimaryKey() { return primaryKey_; }        // 选择框1 主键
    win::CheckBox& NotNull() { return notNull_; }              // 选择框2 非空
    win::CheckBox& AutoIncrement() { return autoIncrement_; }  // 选择框3 自增
    win::Button& DeleteButton() { return deleteButton_; }      // 按钮3 删除
    win::Button& SaveButton() { return saveButton_; }          // 按钮2 保存
    win::ListView& FieldListView() { return fieldList_; }      // 超级列表框1
    // 标签1 to 标签5.
    win::Label& TableLabel() { return tableLabel_; }
    win::Label& FieldLabel() { return fieldLabel_; }
    win::Label& TypeLabel() { return typeLabel_; }
    win::Label& LengthLabel() { return lengthLabel_; }
    win::Label& DefaultLabel() { return defaultLabel_; }

private:
    // The ids run on from 100 one by one, so kIdCreate is 101 and kIdFieldList is 111. Inserting a
    // name in the middle renumbers every id after it.
    enum : int {
        kIdTableName = 100,
        kIdCreate,
        kIdFieldName,
        kIdType,
        kIdLength,
        kIdDefault,
        kIdPrimaryKey,
        kIdNotNull,
        kIdAutoIncrement,
        kIdDelete,
        kIdSave,
        kIdFieldList
    };

    // If this returns false, DialogWindow::Create destroys the window and fails.
    bool BuildUnits() override;
    HWND FirstFocus() const override { return tableName_.Hwnd(); }
    void ApplyLayout() override;
    void OnCommand(int id, int code, HWND control) override;
    LRESULT OnNotify(const NMHDR& hdr) override;

    void OnCreationFinished();
    void OnTypeChanged(const std::string& type);
    void OnSave();
    void OnDelete();
    void OnCreate();
    void LoadRow(std::size_t row);
    model::FieldSpec EditorRow() const;
    void ShowRows();
    void Say(const std::string& message);

    ExecuteFn execute_;
    CreatedFn created_;
    model::FieldList fields_;
    // It is declared before the units, so it is destroyed after all of them.
    win::UniqueFont typeFont_;

    win::Label tableLabel_;
    win::Edit tableName_;
    win::Label errorLabel_;
    win::Button createButton_;
    win::GroupFrame frame_;
    win::Label fieldLabel_;
    win::Edit fieldName_;
    win::Label typeLabel_;
    win::ComboBox typeBox_;
    win::Label lengthLabel_;
    win::Edit lengthBox_;
    win::Label defaultLabel_;
    win::Edit defaultBox_;
    win::CheckBox primaryKey_, notNull_, autoIncrement_;
    win::Button deleteButton_, saveButton_;
    win::ListView fieldList_;
};

}  // namespace dialogs
