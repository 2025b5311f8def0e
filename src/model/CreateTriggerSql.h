#pragma once
// The create-trigger dialog's statement.
#include <optional>
#include <string>
#include <vector>

namespace model {

struct TriggerSpec {
    enum class Event { kInsert, kUpdate, kDelete };
    enum class Timing { kBefore, kAfter };
    std::string name, table, column, body;
    Event event = Event::kInsert;
    Timing timing = Timing::kBefore;
};

struct TriggerStatement {
    std::string sql;
    // A column was given for an INSERT or DELETE trigger; SQLite admits "OF" only after UPDATE,
    // so it was left out.
    bool columnIgnored = false;
};

// The column as the statement names it: the typed text without the blanks around it ("c " is
// column c; SQLite would take "c " as another name). Empty when none was typed.
std::string TriggerColumn(const TriggerSpec& request);

// CREATE TRIGGER "tr" BEFORE UPDATE OF "c" ON "t" BEGIN <body>; END
// Names are quoted, the column trimmed as TriggerColumn says; the body is taken as typed,
// trailing blanks dropped, and ended with a semicolon when it has none, since SQLite ends every
// statement of a trigger body with one.
TriggerStatement BuildCreateTrigger(const TriggerSpec& request);

// SQLite checks no name after UPDATE OF, so a misspelt column makes a trigger that never fires.
// The refusal ("表中没有字段 c") when an UPDATE trigger names a column that tableColumns lacks,
// compared as SQLite compares names; nullopt when the column is there, none is named, or the
// event takes no column.
std::optional<std::string> RefuseTriggerColumn(const TriggerSpec& request,
                                               const std::vector<std::string>& tableColumns);

}  // namespace model
