#pragma once
// The create-trigger dialog's statement.
#include <string>

namespace dialogs {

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

// CREATE TRIGGER "tr" BEFORE UPDATE OF "c" ON "t" BEGIN <body>; END
// Names are quoted; the body is taken as typed, trailing blanks dropped, and ended with a
// semicolon when it has none, since SQLite ends every statement of a trigger body with one.
TriggerStatement BuildCreateTrigger(const TriggerSpec& request);

}  // namespace dialogs
