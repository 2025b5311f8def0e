#pragma once
// The encodings of files read and written: finding a file's encoding from its first bytes,
// decoding it to UTF-8 chunk by chunk, encoding output, and checking text against GBK first.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Error.h"
#include "model/ByteSink.h"

namespace model {

enum class TextEncoding { kUtf8, kGbk, kUtf16Le, kUtf16Be };

const char* EncodingName(TextEncoding encoding);  // "UTF-8", "GBK", "UTF-16"

struct DetectedEncoding {
    TextEncoding encoding = TextEncoding::kUtf8;
    bool bom = false;
};

// A UTF-8 or UTF-16 byte order mark decides; else the bytes are UTF-8 if they are well-formed
// UTF-8 (plain ASCII included), else GBK. Bytes valid both ways count as UTF-8. When prefix is
// only the start of the file, a character cut off at its end is not held against UTF-8.
DetectedEncoding DetectEncoding(std::string_view prefix, bool wholeFile);

// Decodes a file's bytes to UTF-8 in chunks of any size: a character split between two chunks
// is held back until the rest arrives. A byte order mark at the start is dropped. Bytes that are
// not text in the encoding stop the decoding with an error naming the line.
class TextDecoder {
public:
    explicit TextDecoder(TextEncoding encoding) : encoding_(encoding) {}

    // Appends the UTF-8 of every character completed by these bytes to out.
    base::Result<void> Feed(std::string_view bytes, std::string& out);
    // The file has ended: a character left incomplete is an error.
    base::Result<void> Finish(std::string& out);

private:
    base::Result<void> Decode(bool last, std::string& out);
    base::Error Invalid(std::size_t lineFeedsBefore) const;

    TextEncoding encoding_;
    std::string pending_;      // bytes not decoded yet
    std::uint64_t lines_ = 0;  // line feeds decoded so far
    bool started_ = false;     // some text came out already, so no byte order mark can follow
};

enum class OutputEncoding { kUtf8Bom, kUtf8, kGbk };

// Encodes UTF-8 written to it and passes it on: with a byte order mark before the first bytes,
// as is, or as GBK. A character GBK cannot encode fails the write; none is replaced. Writes may
// split a character anywhere.
class EncodingSink final : public ByteSink {
public:
    EncodingSink(OutputEncoding encoding, ByteSink& next) : encoding_(encoding), next_(next) {}
    base::Result<void> Write(std::string_view bytes) override;
    base::Result<void> Finish() override;

private:
    OutputEncoding encoding_;
    ByteSink& next_;
    bool started_ = false;
    std::string pending_;  // the start of a character split by the last write
};

// Counts the characters of UTF-8 text that GBK cannot encode, to warn before an export.
// Malformed UTF-8 counts one per byte.
class GbkCheck {
public:
    void Add(std::string_view utf8);
    std::uint64_t Count() const { return count_; }
    // The first such character as UTF-8 (U+FFFD for a malformed byte); empty when none.
    const std::string& First() const { return first_; }

private:
    bool Encodes(char32_t codePoint);

    std::uint64_t count_ = 0;
    std::string first_;
    std::vector<std::uint8_t> known_;  // per BMP code point: 0 not asked yet, 1 encodes, 2 not
};

}  // namespace model
