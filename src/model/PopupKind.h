#pragma once
// Which popup menu fits a node of the schema tree; the main window maps each kind to its menu.
// The data list has a popup menu of its own.
#include "data/Schema.h"

namespace model {

using data::ObjectKind;

enum class PopupKind {
    None, Table, CreateTable, View, Index, CreateIndex, Trigger, CreateTrigger,
    DataList,  // the rows on show in 数据列表框, not a node of the tree
};

// An object node gets the object menu of its kind ("表", "视图", "索引", "触发器"), a category
// node the creation menu of its kind ("建表", "建索引", "建触发器"); views are not created from the
// tree, so the "视图" category has none.
constexpr PopupKind PopupFor(bool isCategory, ObjectKind kind) {
    switch (kind) {
        case ObjectKind::kTable:
            return isCategory ? PopupKind::CreateTable : PopupKind::Table;
        case ObjectKind::kView:
            return isCategory ? PopupKind::None : PopupKind::View;
        case ObjectKind::kIndex:
            return isCategory ? PopupKind::CreateIndex : PopupKind::Index;
        case ObjectKind::kTrigger:
            return isCategory ? PopupKind::CreateTrigger : PopupKind::Trigger;
    }
    return PopupKind::None;
}

}  // namespace model
