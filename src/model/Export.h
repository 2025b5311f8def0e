#pragma once
// Exporting rows to a file: the rows on show from the result store, or a table or view straight
// from SQLite row by row in constant memory. The file is written under a temporary name beside
// the target and takes its place only when complete (data::OutputFile): a stopped or failed
// export leaves no file behind and a file already at the target as it was.
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "base/Error.h"
#include "model/RowSelection.h"
#include "model/TableWriter.h"
#include "model/TextEncoding.h"

namespace model {

class ResultStore;

// What the export dialog asks: the file, the format with its header line, the encoding.
struct ExportChoice {
    std::string path;  // UTF-8
    ExportOptions options;
    OutputEncoding encoding = OutputEncoding::kUtf8Bom;  // CSV and TSV; JSON and SQL are UTF-8
};

// Takes the rows of a source in order.
class RowVisitor {
public:
    virtual ~RowVisitor() = default;
    virtual bool Begin(std::span<const std::string> columns) = 0;
    // One row's cells; valid for the call only.
    virtual bool Row(std::span<const CellRef> cells) = 0;
    // Called while a single step takes long (SQLite's progress handler), so the window stays
    // alive; false stops.
    virtual bool Tick() = 0;
};

// Where an export's rows come from; read as often as asked (the GBK check reads them first).
class ExportSource {
public:
    virtual ~ExportSource() = default;
    // Gives the visitor the column names, then each row, until the end or until one of its
    // calls gives false (which is no error: the visitor knows why it stopped). An error carries
    // SQLite's code and text.
    virtual base::Result<void> Read(RowVisitor& visitor) = 0;
};

// The rows of a result store, its cells as it keeps them: every row, or the rows of ranges.
class StoreSource final : public ExportSource {
public:
    explicit StoreSource(const ResultStore& store) : store_(store) {}
    StoreSource(const ResultStore& store, std::span<const RowRange> ranges)
        : store_(store), ranges_(ranges), all_(false) {}
    base::Result<void> Read(RowVisitor& visitor) override;

private:
    const ResultStore& store_;
    std::span<const RowRange> ranges_;
    bool all_ = true;
};

struct ExportHooks {
    // Lets the window repaint and read Esc, about every `period` while rows go by; false stops.
    std::function<bool()> progress;
    std::chrono::milliseconds period{50};
    std::size_t rowsPerClockCheck = 1024;
    // Makes writing fail, as a full disk would, once the file would pass this many bytes (tests).
    std::uint64_t failWritesAfter = UINT64_MAX;
};

// The error code of an export or check that progress stopped.
inline constexpr int kExportStopped = -2;

// What GBK cannot encode among the texts an export would write (cells, and the column names
// when a header is written): how many such characters, and the first as UTF-8.
struct GbkFinding {
    std::uint64_t count = 0;
    std::string first;
};
base::Result<GbkFinding> CheckGbk(ExportSource& source, bool header, const ExportHooks& hooks);

// Writes every row of the source to choice.path as chosen; gives the rows written. A failure's
// message is a whole Chinese line; a stop gives kExportStopped.
base::Result<std::uint64_t> WriteExport(ExportSource& source, const ExportChoice& choice,
                                        const ExportHooks& hooks);

// The file a typed name stands for, made absolute; a refusal in Chinese when the name is empty,
// names a folder, or its folder does not exist.
base::Result<std::string> ExportTargetPath(const std::string& typed);

// The log line of a finished export: "已导出 N 行到 " and the path.
std::string ExportedLine(std::uint64_t rows, const std::string& path);

// One INSERT statement per row of the ranges (rows beyond the store left out), naming table.
std::string BuildInsertText(const ResultStore& store, std::span<const RowRange> ranges,
                            const std::string& table);

}  // namespace model
