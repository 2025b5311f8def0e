/*
 * Renders rows as CSV, TSV, JSON or SQL text into the shared buffer out_, and passes it on to a
 * ByteSink in pieces of about 64 KiB. MakeTableWriter picks the subclass for the format and hands
 * it the sink. The public Begin, Row and Finish call the subclass's WriteBegin, WriteRow and
 * WriteEnd, then Flush. Flush writes only once the buffer reaches kFlushBytes, except at Finish,
 * which writes the rest and then finishes the sink. Cells arrive as views holding SQLite's own
 * text of numbers, so each writer only decides quoting and escaping.
 */
#include "model/TableWriter.h"

#include <vector>

#include "data/SqlText.h"
#include "model/ColumnNames.h"

namespace model {
namespace {

using Type = CellRef::Type;

// Writes reach the sink in pieces of about this size.
constexpr std::size_t kFlushBytes = 64 * 1024;

// The JSON number grammar; SQLite's text of every finite number matches it.
bool IsJsonNumber(std::string_view text) {
    // Reads an optional minus, an integer part, an optional fraction and an optional exponent, and
    // accepts only if the whole text is consumed. "1.0e+20" passes; "Inf" fails at the empty digit
    // run; "1." fails on the empty fraction.
    std::size_t at = 0;
    const auto digits = [&] {
        const std::size_t from = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        return at - from;
    };
    if (at < text.size() && text[at] == '-') ++at;
    const std::size_t whole = digits();
    // text[at - whole] is the first digit just read. So "0" alone is allowed, but "01" is rejected
    // for its leading zero.
    if (whole == 0 || (whole > 1 && text[at - whole] == '0')) return false;
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (digits() == 0) return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        if (digits() == 0) return false;
    }
    return at == text.size();
}

class DelimitedWriter final : public TableWriter {
public:
    DelimitedWriter(char separator, bool header) : separator_(separator), header_(header) {}

private:
    // With the header off, nothing is written and started_ stays false. The first data field is
    // then still checked for a leading "ID".
    void WriteBegin(std::span<const std::string> columns) override {
        if (!header_) return;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i) out_ += separator_;
            AppendField(columns[i], i == 0);
        }
        out_ += "\r\n";
        started_ = true;
    }

    // NULL leaves the field empty, while empty text goes through AppendField and comes out as "".
    // The two stay apart.
    void WriteRow(std::span<const CellRef> cells) override {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i) out_ += separator_;
            const CellRef& cell = cells[i];
            switch (cell.type) {
                case Type::kNull:
                    break;
                case Type::kInteger:
                case Type::kReal:
                    out_ += cell.bytes;
                    break;
                case Type::kText:
                    AppendField(cell.bytes, i == 0);
                    break;
                case Type::kBlob:
                    AppendHex(out_, cell.bytes);
                    break;
            }
        }
        out_ += "\r\n";
        started_ = true;
    }

    // A field is written bare unless it is empty, hits the SYLK case, or holds the separator, a
    // quote, CR or LF. Otherwise it is quoted with inner quotes doubled, so a"b becomes "a""b".
    void AppendField(std::string_view text, bool firstInLine) {
        const char specials[] = {separator_, '"', '\r', '\n'};
        // Only the very first field of the output can trigger this, because started_ turns true
        // once the first line is written.
        const bool sylk = firstInLine && !started_ && text.starts_with("ID");
        if (!text.empty() && !sylk &&
            text.find_first_of(std::string_view(specials, 4)) == std::string_view::npos) {
            out_ += text;
            return;
        }
        out_ += '"';
        for (char c : text) {
            if (c == '"') out_ += '"';
            out_ += c;
        }
        out_ += '"';
    }

    char separator_;
    bool header_;
    bool started_ = false;  // the first line is written
};

class JsonWriter final : public TableWriter {
private:
    void WriteBegin(std::span<const std::string> columns) override {
        out_ += '[';
        // Each key is escaped and given its colon once here, then reused for every row.
        for (const std::string& name : UniqueColumnNames(columns)) {
            std::string key;
            AppendString(key, name);
            keys_.push_back(std::move(key) + ':');
        }
    }

    void WriteRow(std::span<const CellRef> cells) override {
        // The comma ending the previous object goes before the line break. The first row gets the
        // line break alone.
        out_ += rows_++ ? ",\r\n" : "\r\n";
        out_ += '{';
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i) out_ += ',';
            // Indexing keys_ this way requires that no row has more cells than Begin had columns.
            out_ += keys_[i];
            const CellRef& cell = cells[i];
            switch (cell.type) {
                case Type::kNull:
                    out_ += "null";
                    break;
                case Type::kInteger:
                case Type::kReal:
                    // Number text outside the JSON grammar, such as "Inf" or "-Inf", is written as
                    // a JSON string instead.
                    if (IsJsonNumber(cell.bytes)) {
                        out_ += cell.bytes;
                    } else {
                        AppendString(out_, cell.bytes);
                    }
                    break;
                case Type::kText:
                    AppendString(out_, cell.bytes);
                    break;
                case Type::kBlob:
                    out_ += '"';
                    AppendHex(out_, cell.bytes);
                    out_ += '"';
                    break;
            }
        }
        out_ += '}';
    }

    // With no rows the output is "[]" and CRLF; otherwise the closing bracket stands on its own
    // line.
    void WriteEnd() override { out_ += rows_ ? "\r\n]\r\n" : "]\r\n"; }

    static void AppendString(std::string& out, std::string_view text) {
        static constexpr char kHex[] = "0123456789abcdef";
        out += '"';
        for (char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            switch (c) {
                case '"':
                    out += "\\\"";
                    break;
                case '\\':
                    out += "\\\\";
                    break;
                case '\b':
                    out += "\\b";
                    break;
                case '\f':
                    out += "\\f";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default:
                    if (byte < 0x20) {
                        out += "\\u00";
                        out += kHex[byte >> 4];
                        out += kHex[byte & 0xF];
                    } else {
                        out += c;
                    }
            }
        }
        out += '"';
    }

    std::vector<std::string> keys_;  // each "name": ready to write
    std::size_t rows_ = 0;
};

class SqlWriter final : public TableWriter {
public:
    SqlWriter(const std::string& table, const std::string& createSql)
        : table_(table), createSql_(createSql) {}

private:
    // The CREATE text is given a semicolon when it lacks one. The INSERT prefix is built once here
    // and repeated for each row.
    void WriteBegin(std::span<const std::string> columns) override {
        if (!createSql_.empty()) {
            out_ += createSql_;
            if (!createSql_.ends_with(';')) out_ += ';';
            out_ += "\r\n";
        }
        prefix_ = "INSERT INTO " + data::QuoteIdentifier(table_) + "(";
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i) prefix_ += ',';
            prefix_ += data::QuoteIdentifier(columns[i]);
        }
        prefix_ += ") VALUES(";
    }

    void WriteRow(std::span<const CellRef> cells) override {
        out_ += prefix_;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i) out_ += ',';
            const CellRef& cell = cells[i];
            switch (cell.type) {
                case Type::kNull:
                    out_ += "NULL";
                    break;
                case Type::kInteger:
                case Type::kReal:
                    // SQLite reads 9e999 back as infinity; "Inf" would be taken for a name.
                    if (IsJsonNumber(cell.bytes)) {
                        out_ += cell.bytes;
                    } else if (cell.bytes == "Inf" || cell.bytes == "+Inf") {
                        out_ += "9e999";
                    } else if (cell.bytes == "-Inf") {
                        out_ += "-9e999";
                    } else {
                        // Any other number text that is not a number literal becomes a quoted
                        // string, so the INSERT still parses.
                        out_ += data::QuoteLiteral(cell.bytes);
                    }
                    break;
                case Type::kText:
                    out_ += data::QuoteLiteral(cell.bytes);
                    break;
                case Type::kBlob:
                    // An X'..' hex literal reads back as a blob with the same bytes.
                    out_ += "X'";
                    AppendHex(out_, cell.bytes);
                    out_ += '\'';
                    break;
            }
        }
        out_ += ");\r\n";
    }

    std::string table_;
    std::string createSql_;
    std::string prefix_;  // INSERT INTO "t"("a","b") VALUES(
};

}  // namespace

// Writes each byte as two digits, high nibble first, so byte 0x1F gives "1F".
void AppendHex(std::string& out, std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
}

// The writer keeps a pointer to the sink, so the sink must outlive the writer.
std::unique_ptr<TableWriter> MakeTableWriter(const ExportOptions& options, ByteSink& sink) {
    std::unique_ptr<TableWriter> writer;
    switch (options.format) {
        case ExportFormat::kCsv:
            writer = std::make_unique<DelimitedWriter>(',', options.header);
            break;
        case ExportFormat::kTsv:
            writer = std::make_unique<DelimitedWriter>('\t', options.header);
            break;
        case ExportFormat::kJson:
            writer = std::make_unique<JsonWriter>();
            break;
        case ExportFormat::kSql:
            writer = std::make_unique<SqlWriter>(options.table, options.createSql);
            break;
    }
    writer->sink_ = &sink;
    return writer;
}

base::Result<void> TableWriter::Begin(std::span<const std::string> columns) {
    WriteBegin(columns);
    return Flush(false);
}

base::Result<void> TableWriter::Row(std::span<const CellRef> cells) {
    WriteRow(cells);
    return Flush(false);
}

base::Result<void> TableWriter::Finish() {
    WriteEnd();
    // A failed final flush is returned before the sink is finished.
    if (auto flushed = Flush(true); !flushed) return flushed;
    return sink_->Finish();
}

base::Result<void> TableWriter::Flush(bool always) {
    // Row and Begin write nothing until at least 64 KiB is buffered. The buffer is cleared whether
    // or not the write succeeds.
    if (out_.empty() || (!always && out_.size() < kFlushBytes)) return {};
    auto written = sink_->Write(out_);
    out_.clear();
    return written;
}

}  // namespace model
