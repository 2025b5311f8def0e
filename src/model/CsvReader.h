#pragma once
// Reads CSV (or TSV, or semicolon-separated) text record by record, fed in chunks of any size.
// Quoted fields may hold separators, doubled quotes and line breaks; lines end with CRLF, LF or
// CR; the last line needs no line end. Each record knows the line it starts on.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Error.h"

namespace model {

struct CsvField {
    std::string text;
    bool quoted = false;  // an unquoted empty field is a missing value, "" is empty text
};

struct CsvRecord {
    std::uint64_t line = 0;        // from 1
    std::vector<CsvField> fields;  // an empty line is one unquoted empty field
};

// Comma, tab or semicolon: the one that splits the first lines of sample into the same number
// (more than one) of fields, the most if several do; else the one giving the first line the
// most fields; else comma.
char DetectSeparator(std::string_view sample);

class CsvReader {
public:
    explicit CsvReader(char separator) : separator_(separator) {}

    // More decoded text (UTF-8).
    void Feed(std::string_view text);
    // No more text will come: the last line is complete even without a line end.
    void Finish() { finished_ = true; }

    // The next whole record into record (its storage is reused). false: none is complete
    // yet, so feed more (or, after Finish, the text is all read). Fails after Finish when a
    // quoted field is never closed.
    base::Result<bool> Next(CsvRecord& record);

private:
    enum class State { kLineStart, kFieldStart, kUnquoted, kQuoted, kQuoteInQuoted };

    void EndField() { current_.fields.emplace_back(); }
    bool EndRecord(CsvRecord& record);

    char separator_;
    std::string text_;
    std::size_t pos_ = 0;
    bool finished_ = false;
    State state_ = State::kLineStart;
    std::uint64_t line_ = 1;  // the line of text_[pos_]
    bool afterCr_ = false;    // the last character was CR: an LF now ends no further line
    CsvRecord current_;       // the record being read; its last field is the open one
};

}  // namespace model
