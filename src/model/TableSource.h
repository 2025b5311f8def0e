#pragma once
// Every row of a table or view for an export, read from SQLite while the file is written, so
// that a table of any size takes the same little memory.
#include <string>

#include "model/Export.h"
#include "model/Session.h"

namespace model {

class TableSource final : public ExportSource {
public:
    TableSource(Session& session, const std::string& name)
        : session_(session), sql_(SelectAllSql(name)) {}
    base::Result<void> Read(RowVisitor& visitor) override {
        return session_.ReadRows(sql_, visitor);
    }

private:
    Session& session_;
    std::string sql_;
};

}  // namespace model
