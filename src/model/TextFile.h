#pragma once
// A text file read in pieces of decoded UTF-8, in memory bounded by the piece size: its encoding
// given or found from its first bytes. The CSV import and the SQL file runner read through it.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "base/Error.h"
#include "model/TextEncoding.h"

namespace model {

class TextFileReader {
public:
    // Bytes read from the file at a time.
    static constexpr std::size_t kChunkBytes = 1 << 16;

    // encoding: nullopt finds it from the file's bytes (see DetectEncoding): from the first
    // chunk, and a file that starts as UTF-8 is read through once more to be sure. UTF-16 given
    // as kUtf16Le is read big-endian when the file starts with that byte order mark.
    base::Result<void> Open(const std::string& path, std::optional<TextEncoding> encoding);
    // The next decoded text into out (replacing what it held); false once the file has ended.
    // A piece may be empty while a character is split between two reads.
    base::Result<bool> Read(std::string& out);

    TextEncoding Encoding() const { return encoding_; }
    std::uint64_t BytesRead() const { return bytesRead_; }
    std::uint64_t Size() const { return size_; }

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    base::Error ReadError() const;

    std::unique_ptr<std::FILE, Closer> file_;
    std::string path_;
    TextEncoding encoding_ = TextEncoding::kUtf8;
    std::optional<TextDecoder> decoder_;
    std::string chunk_;
    std::string first_;  // the first chunk, read to find the encoding
    std::uint64_t bytesRead_ = 0;
    std::uint64_t size_ = 0;
    bool ended_ = false;
};

}  // namespace model
