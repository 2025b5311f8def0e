/*
 * Splits decoded text into CSV records and picks a likely separator. CsvReader buffers fed text in
 * text_ and scans it from pos_ with a state machine. Each record is built in current_ until
 * EndRecord hands it over. State, the line count and afterCr_ carry across Feed calls, so a record
 * or a CRLF split between two chunks is read as one.
 */
#include "model/CsvReader.h"

#include <algorithm>
#include <utility>

#include "model/ModelText.h"

namespace model {
namespace {

// The lines DetectSeparator looks at.
constexpr std::size_t kSampleLines = 20;

}  // namespace

// For the sample "a,b;c\n1,2;3\n", comma gives counts [2,2] and is steady. Semicolon also gives
// [2,2], but a tie keeps the earlier choice. Tab gives [1,1] and is skipped, so the result is
// comma.
char DetectSeparator(std::string_view sample) {
    char best = ',';
    bool bestSteady = false;
    std::size_t bestFields = 1;
    for (const char separator : {',', '\t', ';'}) {
        CsvReader reader(separator);
        reader.Feed(sample);
        std::vector<std::size_t> counts;
        CsvRecord record;
        // Without Finish a last line without its line end is left out: the sample may cut it.
        while (counts.size() < kSampleLines && reader.Next(record).value_or(false)) {
            counts.push_back(record.fields.size());
        }
        // When no line end appears in the sample, Finish lets its single cut line still be
        // counted.
        if (counts.empty()) {
            reader.Finish();
            if (reader.Next(record).value_or(false)) counts.push_back(record.fields.size());
        }
        // A first line with fewer than two fields means this separator does not split it at all.
        if (counts.empty() || counts[0] < 2) continue;
        const bool steady = std::ranges::all_of(counts, [&](auto n) { return n == counts[0]; });
        // A steady count wins over an unsteady one. Among equals, the larger first-line count
        // wins.
        if ((steady && !bestSteady) || (steady == bestSteady && counts[0] > bestFields)) {
            best = separator;
            bestSteady = steady;
            bestFields = counts[0];
        }
    }
    return best;
}

void CsvReader::Feed(std::string_view text) {
    // Consumed text is dropped so the buffer holds only unread input. This is also why pos_ must
    // return to 0.
    text_.erase(0, pos_);
    pos_ = 0;
    text_ += text;
}

bool CsvReader::EndRecord(CsvRecord& record) {
    // Swapping passes the fields to the caller and takes the caller's old vector back. clear then
    // keeps its storage for the next record.
    std::swap(record.fields, current_.fields);
    record.line = current_.line;
    current_.fields.clear();
    state_ = State::kLineStart;
    return true;
}

base::Result<bool> CsvReader::Next(CsvRecord& record) {
    const char plainEnds[] = {separator_, '\r', '\n'};
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        // The LF after a CR adds no line to line_. Inside quotes it is still kept, so the field
        // holds CRLF as written.
        if (c == '\n' && afterCr_) {  // the LF of a CRLF
            afterCr_ = false;
            ++pos_;
            if (state_ == State::kQuoted) current_.fields.back().text += c;
            continue;
        }
        afterCr_ = false;
        const bool lineEnd = c == '\r' || c == '\n';
        switch (state_) {
            case State::kLineStart:
                current_.fields.emplace_back();
                // A record's line is taken from its first character, so a quoted field spanning
                // lines still reports its starting line.
                current_.line = line_;
                state_ = State::kFieldStart;
                [[fallthrough]];
            case State::kFieldStart:
                if (c == '"') {
                    ++pos_;
                    current_.fields.back().quoted = true;
                    state_ = State::kQuoted;
                    continue;
                }
                state_ = State::kUnquoted;
                [[fallthrough]];
            case State::kUnquoted: {
                if (c == separator_) {
                    ++pos_;
                    current_.fields.emplace_back();
                    state_ = State::kFieldStart;
                    continue;
                }
                if (lineEnd) {
                    ++pos_;
                    ++line_;
                    afterCr_ = c == '\r';
                    return EndRecord(record);
                }
                const std::size_t end =
                    std::min(text_.find_first_of(plainEnds, pos_, 3), text_.size());
                current_.fields.back().text.append(text_, pos_, end - pos_);
                pos_ = end;
                continue;
            }
            case State::kQuoted: {
                if (c == '"') {
                    ++pos_;
                    state_ = State::kQuoteInQuoted;
                    continue;
                }
                if (lineEnd) {
                    ++line_;
                    afterCr_ = c == '\r';
                }
                // A line end is copied one character at a time so that line_ and afterCr_ are
                // tracked for each one.
                const std::size_t end =
                    lineEnd ? pos_ + 1
                            : std::min(text_.find_first_of("\"\r\n", pos_), text_.size());
                current_.fields.back().text.append(text_, pos_, end - pos_);
                pos_ = end;
                continue;
            }
            case State::kQuoteInQuoted:
                if (c == '"') {  // a doubled quote stands for one
                    ++pos_;
                    current_.fields.back().text += c;
                    state_ = State::kQuoted;
                    continue;
                }
                // A separator or line end closes the field; text after the closing quote is kept
                // as it stands, as spreadsheets do.
                state_ = State::kUnquoted;
                continue;
        }
    }
    // Before Finish, a record still in progress waits for more text. After Finish, kLineStart
    // means nothing is left.
    if (!finished_ || state_ == State::kLineStart) return false;
    if (state_ == State::kQuoted) {
        return std::unexpected(base::Error{
            0, text::kLinePrefix + std::to_string(current_.line) + text::kUnclosedQuote});
    }
    // After Finish, a last line without a line end closes here, including one that ends on its
    // closing quote.
    return EndRecord(record);
}

}  // namespace model
