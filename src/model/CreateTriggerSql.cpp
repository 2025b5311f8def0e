/*
 * Builds the CREATE TRIGGER statement from the dialog's spec and checks an UPDATE trigger's column
 * against the table's columns. Both use TriggerColumn, so the column that is checked and the
 * column that is written are the same trimmed text.
 */
#include "model/CreateTriggerSql.h"

#include <string_view>

#include "data/SqlText.h"
#include "model/CreateTableSql.h"
#include "model/DialogText.h"

namespace model {

std::string TriggerColumn(const TriggerSpec& request) {
    return std::string(base::TrimBlanks(request.column));
}

TriggerStatement BuildCreateTrigger(const TriggerSpec& request) {
    using Event = TriggerSpec::Event;
    TriggerStatement out;
    std::string& sql = out.sql;
    const std::string column = TriggerColumn(request);
    sql = "CREATE TRIGGER " + data::QuoteIdentifier(request.name) + " ";
    sql += request.timing == TriggerSpec::Timing::kBefore ? "BEFORE " : "AFTER ";
    switch (request.event) {
        case Event::kInsert:
            sql += "INSERT ";
            break;
        case Event::kUpdate:
            sql += "UPDATE ";
            // OF is added only when a column remains after trimming.
            if (!column.empty()) sql += "OF " + data::QuoteIdentifier(column) + " ";
            break;
        // "DELETE" carries no blank of its own and "ON " starts without one.
        case Event::kDelete:
            sql += "DELETE ";
            break;
    }
    // Only UPDATE writes the column, so a column typed for any other event is reported back
    // through columnIgnored.
    out.columnIgnored = request.event != Event::kUpdate && !column.empty();
    sql += "ON " + data::QuoteIdentifier(request.table) + " BEGIN ";

    std::string_view body = request.body;
    // Only trailing blanks are cut. An all-blank body becomes empty, and the statement then ends
    // with "BEGIN ; END ".
    const auto last = body.find_last_not_of(" \t\r\n");
    body = last == std::string_view::npos ? std::string_view() : body.substr(0, last + 1);
    sql += body;
    if (body.empty() || body.back() != ';') sql += ";";
    sql += " END ";
    return out;
}

std::optional<std::string> RefuseTriggerColumn(const TriggerSpec& request,
                                               const std::vector<std::string>& tableColumns) {
    if (request.event != TriggerSpec::Event::kUpdate) return std::nullopt;
    const std::string column = TriggerColumn(request);
    if (column.empty()) return std::nullopt;
    for (const std::string& name : tableColumns) {
        if (base::SameName(name, column)) return std::nullopt;
    }
    // The trimmed column is appended to the message text.
    return text::kTriggerNoSuchColumn + column;
}

}  // namespace model
