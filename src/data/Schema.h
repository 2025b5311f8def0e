#pragma once
// The kinds of object the catalog lists and the schema tree shows, shared by the data layer, the
// model and the dialogs.
#include <string>

namespace data {

enum class ObjectKind { kTable, kView, kIndex, kTrigger };

struct SchemaObject {
    std::string name;
    ObjectKind kind = ObjectKind::kTable;
};

}  // namespace data
