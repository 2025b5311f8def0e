/*
 * Formats the tool strip's texts from plain numbers: the transaction state, elapsed and running
 * times, a finished run's statistics, and the progress of a file run. It also builds the captions
 * of result sets and the columns of a history entry. Only the first line of a statement is shown,
 * and an ellipsis marks what was cut off.
 */
#include "model/RunSummary.h"

#include <cstdio>

#include "model/ModelText.h"

namespace model {
namespace {

// Characters of a statement shown in its result set's line.
constexpr std::size_t kCaptionChars = 40;

// UTF-8 continuation bytes have the form 10xxxxxx; every other byte starts a character, so
// counting these counts characters, not bytes.
bool StartsCharacter(unsigned char c) {
    return (c & 0xC0) != 0x80;
}

}  // namespace

std::string_view TransactionStateText(bool inTransaction, bool pendingWrites) {
    if (!inTransaction) return text::kStateAutocommit;
    return pendingWrites ? text::kStateWriting : text::kStateOpen;
}

std::string ElapsedText(std::int64_t ms) {
    // A negative duration is shown as 0.
    if (ms < 0) ms = 0;
    if (ms < 1000) return text::kElapsed + std::to_string(ms) + text::kMilliseconds;
    // Rounded to hundredths in integers, so 1.005 s cannot become "1.00" by a float's whim.
    const std::int64_t hundredths = (ms + 5) / 10;
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%02d", static_cast<int>(hundredths % 100));
    return text::kElapsed + std::to_string(hundredths / 100) + fraction + text::kSeconds;
}

std::string RunStatsText(const RunStats& stats) {
    return std::to_string(stats.statements) + text::kStatementsRun + std::to_string(stats.rows) +
           text::kRowsRun + ElapsedText(stats.elapsedMs);
}

std::string RunningText(std::int64_t ms) {
    // Whole seconds, truncated: 2999 ms shows 2.
    return text::kRunningFor + std::to_string(ms < 0 ? 0 : ms / 1000) + text::kSeconds;
}

std::string RunningFileText(std::int64_t ms, const FileProgress& progress) {
    char megabytes[64];
    // Decimal megabytes with one place: 3,200,000 bytes read of 51,000,000 shows "3.2 / 51.0".
    std::snprintf(megabytes, sizeof megabytes, "%.1f / %.1f",
                  static_cast<double>(progress.bytesRead) / 1e6,
                  static_cast<double>(progress.size) / 1e6);
    const std::string count = std::to_string(progress.count);
    return RunningText(ms) + text::kClauseSeparator +
           (progress.rows ? text::kImported + count + text::kRowsImported
                          : text::kFileStatementsBefore + count + text::kFileStatementsAfter) +
           text::kFileBytesRead + megabytes + text::kMegabytes;
}

std::string ResultSetCaption(std::size_t index, std::string_view statement, std::size_t rows) {
    std::string_view line = statement.substr(0, statement.find_first_of("\r\n"));
    std::string caption = std::to_string(index + 1) + ": ";
    std::size_t chars = 0, end = 0;
    for (; end < line.size(); ++end) {
        // The loop stops at the byte starting the 41st character, so at most 40 characters are
        // kept, and no character is split.
        if (StartsCharacter(static_cast<unsigned char>(line[end])) && chars++ == kCaptionChars)
            break;
    }
    caption += line.substr(0, end);
    // The ellipsis shows both a cut line and further lines of the statement.
    if (end < statement.size()) caption += " …";
    return caption + " (" + std::to_string(rows) + text::kRowsUnit + ")";
}

HistoryLine HistoryLineOf(std::string_view started, std::int64_t durationMs, int resultCode,
                          std::int64_t rows, std::string_view statement) {
    HistoryLine line;
    line.started = std::string(started);
    // Only the first T is replaced, turning a date and time joined by T into one joined by a
    // space.
    if (const std::size_t t = line.started.find('T'); t != std::string::npos) line.started[t] = ' ';
    // Reuses ElapsedText and drops its leading word, so the history column has the same rounding.
    line.duration = ElapsedText(durationMs).substr(std::string_view(text::kElapsed).size());
    line.outcome = resultCode == 0
                       ? text::kHistorySucceeded + std::to_string(rows) + text::kRowsUnit
                       : text::kHistoryFailed + std::to_string(resultCode);
    const std::size_t end = statement.find_first_of("\r\n");
    line.statement = std::string(statement.substr(0, end));
    if (end != std::string_view::npos) line.statement += " …";
    return line;
}

}  // namespace model
