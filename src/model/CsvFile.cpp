/*
 * Wraps a TextFileReader and a CsvReader so that records can be pulled one at a time. Open reads a
 * first stretch of text to settle the separator, builds the reader, and either takes the first
 * record as the header or holds it back. Next returns a held record first; otherwise it pulls
 * through Read, which refills the reader from the file whenever it runs dry. PreviewCsv drives the
 * same path for a bounded number of records.
 */
#include "model/CsvFile.h"

#include <utility>

#include "model/ColumnNames.h"
#include "model/ModelText.h"

namespace model {

base::Result<void> CsvFile::Open(const std::string& path, const CsvSettings& settings) {
    if (auto opened = file_.Open(path, settings.encoding); !opened) return opened;
    // The first text read decides the separator; the rest of the file follows it.
    for (;;) {
        std::string piece;
        const base::Result<bool> read = file_.Read(piece);
        if (!read) return std::unexpected(read.error());
        text_ += piece;
        // Reading stops at the end of the file or once half a chunk of text has been gathered.
        if (!*read || text_.size() >= TextFileReader::kChunkBytes / 2) break;
    }
    separator_ = settings.separator ? settings.separator : DetectSeparator(text_);
    reader_.emplace(separator_);
    reader_->Feed(text_);
    // text_ is emptied because Read reuses it as the buffer for later pieces.
    text_.clear();
    CsvRecord first;
    const base::Result<bool> got = Read(first);
    if (!got) return std::unexpected(got.error());
    if (!*got) return std::unexpected(base::Error{0, text::kCsvEmpty});
    std::vector<std::string> names;
    // Without a header every name is empty, and UniqueColumnNames turns those into 列1, 列2 and so
    // on.
    for (std::size_t i = 0; i < first.fields.size(); ++i)
        names.push_back(settings.header ? first.fields[i].text : std::string());
    columns_ = UniqueColumnNames(names);
    if (!settings.header) held_ = std::move(first);
    return {};
}

base::Result<bool> CsvFile::Read(CsvRecord& record) {
    for (;;) {
        const base::Result<bool> got = reader_->Next(record);
        // The loop ends on an error, on a record, or once the reader is already finished;
        // otherwise more text is fed and Next is tried again.
        if (!got || *got || ended_) return got;
        const base::Result<bool> more = file_.Read(text_);
        if (!more) return std::unexpected(more.error());
        if (*more) {
            reader_->Feed(text_);
        } else {
            ended_ = true;
            reader_->Finish();
        }
    }
}

base::Result<bool> CsvFile::Next(CsvRecord& record) {
    if (held_) {
        record = std::move(*held_);
        held_.reset();
        return true;
    }
    return Read(record);
}

base::Result<CsvPreview> PreviewCsv(const std::string& path, const CsvSettings& settings,
                                    std::size_t rows) {
    CsvFile file;
    if (auto opened = file.Open(path, settings); !opened) return std::unexpected(opened.error());
    CsvPreview preview;
    preview.columns = file.Columns();
    preview.encoding = file.Encoding();
    preview.separator = file.Separator();
    CsvRecord record;
    while (preview.rows.size() < rows) {
        const base::Result<bool> got = file.Next(record);
        if (!got) return std::unexpected(got.error());
        if (!*got) break;
        std::vector<std::string>& row = preview.rows.emplace_back();
        for (CsvField& field : record.fields) row.push_back(std::move(field.text));
    }
    return preview;
}

}  // namespace model
