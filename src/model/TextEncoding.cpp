/*
 * Moves text between file bytes and the UTF-8 used inside. DetectEncoding picks an encoding from a
 * byte order mark, else from whether the bytes scan as UTF-8. TextDecoder keeps undecoded bytes in
 * pending_ across Feed calls and decodes only complete characters. It counts line feeds so that an
 * error can name its line, and Finish treats leftover bytes as an error. EncodingSink sits before
 * another ByteSink and adds a byte order mark or converts to GBK, holding back a split character.
 * GbkCheck scans text ahead of an export and caches, per code point, whether GBK encodes it.
 */
#include "model/TextEncoding.h"

#include <algorithm>

#include "base/Utf8.h"
#include "model/CodePage.h"
#include "model/ModelText.h"

namespace model {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// UTF-16 units 0xD800–0xDBFF open a surrogate pair and 0xDC00–0xDFFF close one; neither is a
// character alone.
bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Where the complete characters of UTF-8 text end: before a character cut off by the end.
std::size_t CompleteUtf8(std::string_view text) {
    // A UTF-8 character has at most four bytes, so only the last four can belong to a cut one. The
    // loop walks back to the first byte that is not a continuation byte (10xxxxxx). For
    // "a\xE4\xB8" that is index 1, whose character is cut off, so 1 is returned.
    const std::size_t from = text.size() > 4 ? text.size() - 4 : 0;
    for (std::size_t at = text.size(); at > from; --at) {
        const auto byte = static_cast<unsigned char>(text[at - 1]);
        if ((byte & 0xC0) != 0x80) return base::Utf8At(text, at - 1).cutOff ? at - 1 : text.size();
    }
    return text.size();
}

}  // namespace

const char* EncodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::kUtf8:
            return "UTF-8";
        case TextEncoding::kGbk:
            return "GBK";
        case TextEncoding::kUtf16Le:
        case TextEncoding::kUtf16Be:
            return "UTF-16";
    }
    return "";
}

// The UTF-8 mark is checked first. Scanning stops at the first invalid sequence: one cut off by
// the end of a partial prefix leaves the default, UTF-8 with no mark, and any other means GBK.
DetectedEncoding DetectEncoding(std::string_view prefix, bool wholeFile) {
    if (prefix.starts_with(kUtf8Bom)) return {TextEncoding::kUtf8, true};
    if (prefix.starts_with("\xFF\xFE")) return {TextEncoding::kUtf16Le, true};
    if (prefix.starts_with("\xFE\xFF")) return {TextEncoding::kUtf16Be, true};
    for (std::size_t at = 0; at < prefix.size();) {
        const base::Utf8Step step = base::Utf8At(prefix, at);
        if (step.length == 0) {
            return step.cutOff && !wholeFile ? DetectedEncoding{}
                                             : DetectedEncoding{TextEncoding::kGbk, false};
        }
        at += step.length;
    }
    return {};
}

base::Result<void> TextDecoder::Feed(std::string_view bytes, std::string& out) {
    pending_ += bytes;
    return Decode(false, out);
}

base::Result<void> TextDecoder::Finish(std::string& out) {
    return Decode(true, out);
}

base::Error TextDecoder::Invalid(std::size_t lineFeedsBefore) const {
    return {0, std::string(text::kLinePrefix) + std::to_string(lines_ + lineFeedsBefore + 1) +
                   text::kInvalidTextSuffix + EncodingName(encoding_) + text::kTextWord};
}

// Text decoded before a bad sequence is still appended to out. On error, pending_ and lines_ are
// left unchanged.
base::Result<void> TextDecoder::Decode(bool last, std::string& out) {
    const std::string_view in = pending_;
    const std::size_t start = out.size();
    std::size_t used = 0;
    bool bad = false;
    switch (encoding_) {
        case TextEncoding::kUtf8:
            while (used < in.size()) {
                const base::Utf8Step step = base::Utf8At(in, used);
                if (step.length == 0) {
                    // A character cut off by the chunk end waits for more bytes, unless this is
                    // the last call. Any other invalid sequence is an error at once.
                    bad = last || !step.cutOff;
                    break;
                }
                used += step.length;
            }
            out.append(in.substr(0, used));
            break;
        case TextEncoding::kUtf16Le:
        case TextEncoding::kUtf16Be: {
            const bool little = encoding_ == TextEncoding::kUtf16Le;
            const auto unitAt = [&](std::size_t at) -> char32_t {
                const auto a = static_cast<unsigned char>(in[at]);
                const auto b = static_cast<unsigned char>(in[at + 1]);
                // In little-endian order the second byte is high, so bytes 0x41 0x00 give unit
                // 0x0041.
                return little ? (b << 8 | a) : (a << 8 | b);
            };
            while (used + 2 <= in.size()) {
                char32_t unit = unitAt(used);
                std::size_t length = 2;
                if (IsHighSurrogate(unit)) {
                    // A high surrogate whose partner has not arrived stops the loop; its bytes
                    // stay pending.
                    if (used + 4 > in.size()) break;
                    const char32_t low = unitAt(used + 2);
                    if (!IsLowSurrogate(low)) {
                        bad = true;
                        break;
                    }
                    // For the pair D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    length = 4;
                } else if (IsLowSurrogate(unit)) {
                    bad = true;
                    break;
                }
                base::AppendUtf8(out, unit);
                used += length;
            }
            // At the end of the file, an odd byte or a waiting high surrogate is an error.
            bad = bad || (last && used < in.size());
            break;
        }
        case TextEncoding::kGbk: {
            // Walks over whole characters by the length GbkCharLength gives for each lead byte. A
            // character reaching past the end is held back.
            std::size_t end = 0;
            while (end < in.size()) {
                const std::size_t length = GbkCharLength(static_cast<unsigned char>(in[end]));
                if (end + length > in.size()) break;
                end += length;
            }
            Converted text = GbkToUtf8(in.substr(0, end));
            if (text) {
                used = end;
                bad = last && end < in.size();
            } else {
                // The error is the offset of the first unconvertible byte. The text before it is
                // converted again so its line feeds count toward the line named.
                used = text.error();
                text = GbkToUtf8(in.substr(0, used));
                bad = true;
            }
            out += text.value_or(std::string());
            break;
        }
    }
    // Only the first decoded text can start with a byte order mark. A UTF-16 mark decodes to
    // U+FEFF, which is EF BB BF in UTF-8, so this one check drops the marks of every encoding.
    if (!started_ && out.size() > start) {
        started_ = true;
        if (std::string_view(out).substr(start).starts_with(kUtf8Bom)) out.erase(start, 3);
    }
    const auto lineFeeds = static_cast<std::size_t>(
        std::count(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), '\n'));
    if (bad) return std::unexpected(Invalid(lineFeeds));
    lines_ += lineFeeds;
    pending_.erase(0, used);
    return {};
}

base::Result<void> EncodingSink::Write(std::string_view bytes) {
    if (!started_) {
        started_ = true;
        if (encoding_ == OutputEncoding::kUtf8Bom) {
            if (auto written = next_.Write(kUtf8Bom); !written) return written;
        }
    }
    // For GBK, only complete characters are converted; a trailing partial one waits in pending_
    // for the next write.
    if (encoding_ != OutputEncoding::kGbk) return next_.Write(bytes);
    pending_ += bytes;
    const std::size_t end = CompleteUtf8(pending_);
    const Converted gbk = Utf8ToGbk(std::string_view(pending_).substr(0, end));
    if (!gbk) {
        const std::size_t at = gbk.error();
        // The length is at least 1, so a malformed byte still names one byte in the message.
        const std::size_t length = std::max<std::size_t>(base::Utf8At(pending_, at).length, 1);
        return std::unexpected(base::Error{0, text::kNotInGbk + pending_.substr(at, length)});
    }
    pending_.erase(0, end);
    return next_.Write(*gbk);
}

base::Result<void> EncodingSink::Finish() {
    // Even an export with nothing in it gets its byte order mark.
    if (auto written = Write({}); !written) return written;
    // Bytes still pending once writing has ended can only be an incomplete character.
    if (!pending_.empty()) {
        return std::unexpected(base::Error{0, text::kNotInGbk + pending_});
    }
    return next_.Finish();
}

void GbkCheck::Add(std::string_view utf8) {
    for (std::size_t at = 0; at < utf8.size();) {
        // ASCII bytes are skipped without lookup, since GBK encodes them as themselves.
        if (static_cast<unsigned char>(utf8[at]) < 0x80) {
            ++at;
            continue;
        }
        const base::Utf8Step step = base::Utf8At(utf8, at);
        if (step.length == 0 || !Encodes(step.codePoint)) {
            if (count_++ == 0) {
                first_ = step.length == 0 ? std::string("\xEF\xBF\xBD")
                                          : std::string(utf8.substr(at, step.length));
            }
        }
        // A malformed byte is counted once and skipped alone, so each bad byte counts separately.
        at += std::max<std::size_t>(step.length, 1);
    }
}

bool GbkCheck::Encodes(char32_t codePoint) {
    if (codePoint > 0xFFFF) return false;  // GBK has nothing beyond the Basic Multilingual Plane
    // The 64 Ki-entry table is allocated only at the first non-ASCII code point. Each code point
    // is converted at most once, and later answers come from the table.
    if (known_.empty()) known_.resize(0x10000);
    std::uint8_t& known = known_[codePoint];
    if (known == 0) {
        std::string one;
        base::AppendUtf8(one, codePoint);
        known = Utf8ToGbk(one) ? 1 : 2;
    }
    return known == 1;
}

}  // namespace model
