/*
 * Feeds a source's rows into row visitors, both for exports and for the GBK check. StoreSource
 * walks a result store's rows, either all of them or by range. GbkVisitor collects the characters
 * GBK cannot encode. WriteVisitor hands rows to a table writer, whose bytes pass through an
 * encoding sink and PartFileSink into the output file. Both visitors share a Ticker that calls the
 * progress hook at its period, and a false from the hook ends the read. WriteExport commits the
 * file only after the writer finishes, and a stop keeps its own error code.
 */
#include "model/Export.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "base/Text.h"
#include "data/Platform.h"
#include "data/TempFile.h"
#include "model/DialogText.h"
#include "model/ModelText.h"
#include "model/ResultStore.h"

namespace model {
namespace {

using Clock = std::chrono::steady_clock;

// Calls the progress hook at its period, looking at the clock only every so many rows.
class Ticker {
public:
    explicit Ticker(const ExportHooks& hooks) : hooks_(hooks), last_(Clock::now()) {
        // Rounds rowsPerClockCheck up to a power of two so that a mask can stand in for a modulo.
        // For example, 1000 gives n = 1024 and mask 1023, so the clock is read at rows 1024, 2048
        // and so on. A value of 0 or 1 gives mask 0, which reads the clock on every row.
        std::size_t n = 1;
        while (n < hooks.rowsPerClockCheck) n <<= 1;
        mask_ = n - 1;
    }

    // A row went by.
    bool Counted() { return (++rows_ & mask_) != 0 || Tick(); }

    bool Tick() {
        // Once the hook has said false, every later call says false too, so the read stays
        // stopped.
        if (stopped_) return false;
        // With no hook, or before the period has passed since the last call, the read goes on
        // without calling the hook.
        if (!hooks_.progress || Clock::now() - last_ < hooks_.period) return true;
        stopped_ = !hooks_.progress();
        last_ = Clock::now();  // after the hook, so a slow repaint cannot make every check a tick
        return !stopped_;
    }
    bool Stopped() const { return stopped_; }
    std::uint64_t Rows() const { return rows_; }

private:
    // A reference, so the hooks must outlive the Ticker and the read it counts.
    const ExportHooks& hooks_;
    Clock::time_point last_;
    std::size_t mask_ = 0;
    std::uint64_t rows_ = 0;
    bool stopped_ = false;
};

// The kExportStopped code is what lets WriteExport tell a stop from a failure.
base::Error Stopped() {
    return {kExportStopped, text::kExportStoppedLine};
}

// Keeps the cause's code and puts the export-failed prefix before its message.
base::Error Failed(const base::Error& why) {
    return {why.code, text::kExportFailed + why.message};
}

// Column names are checked only when a header will be written, and only text cells are checked,
// since other cells never reach GBK as text.
class GbkVisitor final : public RowVisitor {
public:
    GbkVisitor(bool header, const ExportHooks& hooks) : header_(header), ticker_(hooks) {}

    bool Begin(std::span<const std::string> columns) override {
        if (header_)
            for (const std::string& name : columns) check_.Add(name);
        return true;
    }
    bool Row(std::span<const CellRef> cells) override {
        for (const CellRef& cell : cells)
            if (cell.type == CellRef::Type::kText) check_.Add(cell.bytes);
        return ticker_.Counted();
    }
    bool Tick() override { return ticker_.Tick(); }

    const GbkCheck& Check() const { return check_; }
    bool StoppedByUser() const { return ticker_.Stopped(); }

private:
    bool header_;
    Ticker ticker_;
    GbkCheck check_;
};

// The last link of the sinks: the part file, failing on demand past a size.
class PartFileSink final : public ByteSink {
public:
    PartFileSink(data::OutputFile& file, std::uint64_t limit) : file_(file), limit_(limit) {}
    // written_ only grows when a write fits, so limit_ - written_ cannot wrap. For example, with
    // limit 100 and 90 written, a 20-byte write fails with ENOSPC and none of it reaches the file.
    base::Result<void> Write(std::string_view bytes) override {
        if (bytes.size() > limit_ - written_)
            return std::unexpected(
                base::Error{ENOSPC, std::string(text::kWriteFailed) + "disk full"});
        written_ += bytes.size();
        base::Result<void> done = file_.Write(bytes.data(), bytes.size());
        if (!done)
            return std::unexpected(
                base::Error{done.error().code, text::kWriteFailed + done.error().message});
        return done;
    }

private:
    data::OutputFile& file_;
    std::uint64_t limit_;
    std::uint64_t written_ = 0;
};

// A writer failure returns false before the ticker counts that row; the error is kept for Outcome.
class WriteVisitor final : public RowVisitor {
public:
    WriteVisitor(TableWriter& writer, const ExportHooks& hooks) : writer_(writer), ticker_(hooks) {}

    bool Begin(std::span<const std::string> columns) override {
        return Keep(writer_.Begin(columns));
    }
    bool Row(std::span<const CellRef> cells) override {
        return Keep(writer_.Row(cells)) && ticker_.Counted();
    }
    bool Tick() override { return ticker_.Tick(); }

    // Why writing stopped: a failure of the sink, or the user.
    base::Result<std::uint64_t> Outcome() const {
        // A sink failure is reported ahead of a user stop.
        if (error_) return std::unexpected(*error_);
        if (ticker_.Stopped()) return std::unexpected(Stopped());
        return ticker_.Rows();
    }

private:
    bool Keep(base::Result<void> done) {
        if (!done) error_ = done.error();
        return done.has_value();
    }

    TableWriter& writer_;
    Ticker ticker_;
    std::optional<base::Error> error_;
};

}  // namespace

base::Result<void> StoreSource::Read(RowVisitor& visitor) {
    // A false from Begin ends the read without an error, and no row is visited.
    if (!visitor.Begin(store_.Columns())) return {};
    const std::size_t columns = store_.ColumnCount();
    // One scratch buffer per column, so that each cell's number text keeps its own storage while
    // the whole row is handed to the visitor.
    std::vector<NumberScratch> scratch(columns);
    std::vector<CellRef> cells(columns);
    const RowRange everything{0, store_.RowCount()};
    // With no ranges given, a single range covers every row of the store.
    const std::span<const RowRange> ranges = all_ ? std::span(&everything, 1) : ranges_;
    for (const RowRange& range : ranges) {
        // Rows past the store are clipped off; a range that starts past the end gives no rows.
        const std::size_t end = std::min(range.end, store_.RowCount());
        for (std::size_t row = range.begin; row < end; ++row) {
            for (std::size_t col = 0; col < columns; ++col)
                cells[col] = store_.Cell(row, col, scratch[col]);
            if (!visitor.Row(cells)) return {};
        }
    }
    return {};
}

base::Result<GbkFinding> CheckGbk(ExportSource& source, bool header, const ExportHooks& hooks) {
    GbkVisitor visitor(header, hooks);
    if (base::Result<void> read = source.Read(visitor); !read)
        return std::unexpected(Failed(read.error()));
    // The read itself succeeded, so only the ticker can say whether it ended by a stop.
    if (visitor.StoppedByUser()) return std::unexpected(Stopped());
    return GbkFinding{visitor.Check().Count(), visitor.Check().First()};
}

base::Result<std::uint64_t> WriteExport(ExportSource& source, const ExportChoice& choice,
                                        const ExportHooks& hooks) {
    base::Result<data::OutputFile> file = data::OutputFile::Create(choice.path);
    if (!file) {
        return std::unexpected(Failed({file.error().code, text::kCannotCreateFile + choice.path +
                                                              "（" + file.error().message + "）"}));
    }
    // Only CSV and TSV take the chosen encoding; JSON and SQL are always UTF-8.
    const bool delimited =
        choice.options.format == ExportFormat::kCsv || choice.options.format == ExportFormat::kTsv;
    // The sinks are declared before the writer so that they outlive it: bytes go from writer to
    // encoded to part to file.
    PartFileSink part(*file, hooks.failWritesAfter);
    EncodingSink encoded(delimited ? choice.encoding : OutputEncoding::kUtf8, part);
    const std::unique_ptr<TableWriter> writer = MakeTableWriter(choice.options, encoded);
    WriteVisitor visitor(*writer, hooks);
    if (base::Result<void> read = source.Read(visitor); !read)
        return std::unexpected(Failed(read.error()));  // the part file goes with `file`
    base::Result<std::uint64_t> rows = visitor.Outcome();
    // A stop is passed on as it is, so the caller still sees kExportStopped; any other error gets
    // the failure prefix.
    if (!rows)
        return std::unexpected(rows.error().code == kExportStopped ? rows.error()
                                                                   : Failed(rows.error()));
    // Finish writes the writer's closing bytes, and the file replaces the target only if that
    // succeeded.
    base::Result<void> done = writer->Finish();
    if (done) done = file->Commit();
    if (!done) return std::unexpected(Failed(done.error()));
    return rows;
}

base::Result<std::string> ExportTargetPath(const std::string& typed) {
    const std::string name(base::TrimBlanks(typed));
    if (name.empty()) return std::unexpected(base::Error{0, text::kExportNoFile});
    const std::string path = data::FullPath(name);
    if (data::IsDirectory(path))
        return std::unexpected(base::Error{0, text::kExportIsFolder + path});
    // The folder keeps its trailing separator. For example, C:\out\a.csv gives C:\out\; a bare
    // name gives an empty folder, and the folder check is skipped.
    const std::size_t cut = path.find_last_of("\\/");
    const std::string folder = path.substr(0, cut == std::string::npos ? 0 : cut + 1);
    if (!folder.empty() && !data::IsDirectory(folder))
        return std::unexpected(base::Error{0, text::kExportNoFolder + folder});
    return path;
}

std::string ExportedLine(std::uint64_t rows, const std::string& path) {
    return text::kExportedBefore + std::to_string(rows) + text::kExportedMiddle + path;
}

std::string BuildInsertText(const ResultStore& store, std::span<const RowRange> ranges,
                            const std::string& table) {
    StringSink text;
    ExportOptions options;
    options.format = ExportFormat::kSql;
    options.table = table;
    const std::unique_ptr<TableWriter> writer = MakeTableWriter(options, text);
    // Default hooks have no progress function, so the ticker never stops the read.
    const ExportHooks quiet;
    WriteVisitor visitor(*writer, quiet);
    StoreSource source(store, ranges);
    (void)source.Read(visitor);  // a string takes every byte
    (void)writer->Finish();
    return text.Text();
}

}  // namespace model
