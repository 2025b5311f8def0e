#pragma once
// A CSV file read record by record in constant memory, as the import dialog's choices say:
// the encoding (found from the first bytes unless chosen), the separator (found from the first
// lines unless chosen) and whether the first line holds the column names. The preview shows
// the first records as the import will read them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Error.h"
#include "model/CsvReader.h"
#include "model/TextEncoding.h"
#include "model/TextFile.h"

namespace model {

struct CsvSettings {
    std::optional<TextEncoding> encoding;  // nullopt: 自动检测
    char separator = 0;                    // 0: found from the first lines
    bool header = true;                    // 第一行是列名
};

class CsvFile {
public:
    // Opens the file and reads its header when there is one. An empty file is refused here.
    base::Result<void> Open(const std::string& path, const CsvSettings& settings);
    // The next record after the header; false at the end of the file.
    base::Result<bool> Next(CsvRecord& record);

    // The column names from the header, made unique (blank ones named after their place); of a
    // file without a header, "列1", "列2", … as many as the first record has fields.
    const std::vector<std::string>& Columns() const { return columns_; }
    TextEncoding Encoding() const { return file_.Encoding(); }
    char Separator() const { return separator_; }
    std::uint64_t BytesRead() const { return file_.BytesRead(); }
    std::uint64_t Size() const { return file_.Size(); }

private:
    base::Result<bool> Read(CsvRecord& record);

    TextFileReader file_;
    std::optional<CsvReader> reader_;
    std::string text_;
    char separator_ = ',';
    std::vector<std::string> columns_;
    std::optional<CsvRecord> held_;  // the first record, read for the column count
    bool ended_ = false;
};

struct CsvPreview {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;  // a missing value shows as ""
    TextEncoding encoding = TextEncoding::kUtf8;
    char separator = ',';
};

// The columns and the first `rows` records of the file as the import would read them.
base::Result<CsvPreview> PreviewCsv(const std::string& path, const CsvSettings& settings,
                                    std::size_t rows = 20);

}  // namespace model
