/*
 * Assembles the CREATE TRIGGER text piece by piece, with each keyword ending in one blank so the
 * next piece can be appended directly. The trigger, column and table names are quoted with
 * data::QuoteIdentifier.
 */
#include "dialogs/CreateTriggerSql.h"

#include <string_view>

#include "data/SqlText.h"

namespace dialogs {

TriggerStatement BuildCreateTrigger(const TriggerSpec& request) {
    using Event = TriggerSpec::Event;
    TriggerStatement out;
    std::string& sql = out.sql;
    sql = "CREATE TRIGGER " + data::QuoteIdentifier(request.name) + " ";
    sql += request.timing == TriggerSpec::Timing::kBefore ? "BEFORE " : "AFTER ";
    switch (request.event) {
        case Event::kInsert:
            sql += "INSERT ";
            break;
        case Event::kUpdate:
            sql += "UPDATE ";
            if (!request.column.empty()) sql += "OF " + data::QuoteIdentifier(request.column) + " ";
            break;
        // "DELETE" carries no blank of its own and "ON " starts without one.
        case Event::kDelete:
            sql += "DELETE ";
            break;
    }
    // For example, a DELETE trigger with column "c" gets no OF clause, and columnIgnored becomes
    // true.
    out.columnIgnored = request.event != Event::kUpdate && !request.column.empty();
    sql += "ON " + data::QuoteIdentifier(request.table) + " BEGIN ";

    std::string_view body = request.body;
    const auto last = body.find_last_not_of(" \t\r\n");
    // An all-blank body becomes empty. For example, "SELECT 1;  \n" becomes "SELECT 1;".
    body = last == std::string_view::npos ? std::string_view() : body.substr(0, last + 1);
    sql += body;
    // An empty body still gets a semicolon, giving "BEGIN ; END ". A body already ending in ';'
    // gets no second one.
    if (body.empty() || body.back() != ';') sql += ";";
    sql += " END ";
    return out;
}

}  // namespace dialogs
