#pragma once
// Imports a CSV file into a new table or appends it to a table, streamed in constant memory,
// inside a savepoint on the session's connection: nothing of a failed or stopped import stays,
// a table it created included. Under the transaction mode it begins a transaction as any change
// would and leaves it open for 提交; otherwise it is committed when it ends.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "model/CsvFile.h"
#include "model/RunSummary.h"

namespace data {
class SqliteLibrary;
}  // namespace data

namespace model {

class Session;

struct ImportJob {
    std::string path;
    CsvSettings settings;
    std::string table;
    bool newTable = true;  // false: append to the table, field by field in its column order
};

struct ImportHooks {
    // Keeps the window alive with how far the import has come; false stops it. Called at most
    // every period.
    std::function<bool(const FileProgress&)> progress;
    std::chrono::milliseconds period{50};
};

struct ImportResult {
    bool ok = false;
    std::uint64_t rows = 0;  // rows imported (none stay when not ok)
    std::string line;        // for the log: "已导入 N 行到表 t", or why nothing was imported
};

ImportResult ImportCsv(data::SqliteLibrary& db, Session& session, const ImportJob& job,
                       const ImportHooks& hooks = {});

}  // namespace model
