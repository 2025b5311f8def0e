#pragma once
// Writes rows as CSV, TSV, JSON or SQL text to a byte sink. The rows come from anywhere (the
// result store, a statement stepping through a table): each cell is a view of its bytes.
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "base/Error.h"
#include "model/ByteSink.h"

namespace model {

// One cell as the writers see it. Numbers carry SQLite's own text of them ("42", "0.5",
// "1.0e+20", "Inf"); text its UTF-8; a blob its raw bytes.
struct CellRef {
    enum class Type { kNull, kInteger, kReal, kText, kBlob };
    Type type = Type::kNull;
    std::string_view bytes;
};

enum class ExportFormat { kCsv, kTsv, kJson, kSql };

struct ExportOptions {
    ExportFormat format = ExportFormat::kCsv;
    bool header = true;     // CSV and TSV: a first line of column names
    std::string table;      // SQL: the table the INSERT statements name
    std::string createSql;  // SQL: a CREATE TABLE statement written first, when not empty
};

// Formats, in short (all lines end with CRLF):
// - CSV/TSV (RFC 4180): a field holding the separator, a quote, CR or LF is quoted with inner
//   quotes doubled. NULL is an empty field and empty text an empty quoted field (""), so the
//   two stay apart when read back. A blob is its bytes in hex, numbers are as given. A first
//   field starting with "ID" is quoted too, or Excel takes the file for a SYLK one.
// - JSON: an array of objects, one per line, keyed by the column names made unique. Numbers as
//   numbers, except a text JSON has no number for (SQLite's "Inf", "-Inf"), which becomes a
//   string. NULL is null, a blob its hex as a string.
// - SQL: the CREATE statement, then one INSERT per row with quoted names; text as a literal
//   with inner quotes doubled, a blob as X'..', NULL as NULL, numbers bare (infinity as 9e999).
class TableWriter {
public:
    virtual ~TableWriter() = default;

    // Call Begin once, Row per row, Finish at the end. The first failure of the sink is
    // returned by the call that met it; stop writing then.
    base::Result<void> Begin(std::span<const std::string> columns);
    base::Result<void> Row(std::span<const CellRef> cells);
    base::Result<void> Finish();

protected:
    TableWriter() = default;
    // Each appends its text to out_.
    virtual void WriteBegin(std::span<const std::string> columns) = 0;
    virtual void WriteRow(std::span<const CellRef> cells) = 0;
    virtual void WriteEnd() {}

    std::string out_;

private:
    friend std::unique_ptr<TableWriter> MakeTableWriter(const ExportOptions&, ByteSink&);
    base::Result<void> Flush(bool always);

    ByteSink* sink_ = nullptr;
};

std::unique_ptr<TableWriter> MakeTableWriter(const ExportOptions& options, ByteSink& sink);

// Bytes as upper-case hex, as SQLite's hex() gives them.
void AppendHex(std::string& out, std::string_view bytes);

}  // namespace model
