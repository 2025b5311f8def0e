#include "model/CellText.h"

#include "model/ResultStore.h"

namespace model {
namespace {

// Bytes of the UTF-8 sequence a lead byte starts; 1 for a stray continuation byte or an invalid
// lead, which the UTF-16 conversion turns into one replacement character.
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

void AppendByte(std::string& out, char c) {
    if (c == '\t' || c == '\r' || c == '\n') {
        out += ' ';
    } else if (c == '\0') {
        out += kNulMark;
    } else {
        out += c;
    }
}

}  // namespace

void AppendOneLine(std::string& out, std::string_view text) {
    for (char c : text) AppendByte(out, c);
}

std::string OneLinePrefix(std::string_view text, std::size_t maxUnits) {
    std::string out;
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t n = SequenceLength(static_cast<unsigned char>(text[i]));
        // A sequence cut short by the end or by a byte that does not continue it ends early.
        std::size_t got = 1;
        while (got < n && i + got < text.size() &&
               IsContinuation(static_cast<unsigned char>(text[i + got])))
            ++got;
        n = got;
        const std::size_t width = n == 4 ? 2 : 1;  // a surrogate pair beyond the BMP
        if (units + width > maxUnits) break;
        units += width;
        if (n == 1) {
            AppendByte(out, text[i]);
        } else {
            out += text.substr(i, n);
        }
        i += n;
    }
    return out;
}

std::string ShownCellText(const ResultStore& store, std::size_t row, std::size_t col,
                          std::size_t maxUnits) {
    NumberScratch scratch;
    std::string made;
    return OneLinePrefix(store.CellText(row, col, scratch, made), maxUnits);
}

}  // namespace model
