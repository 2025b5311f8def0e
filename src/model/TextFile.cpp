#include "model/TextFile.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "base/Utf8.h"
#include "data/Platform.h"
#include "model/ModelText.h"

namespace model {
namespace {

// Whether the bytes after the first chunk are well-formed UTF-8 too, read a chunk at a time and
// with a character cut between two chunks carried over; the file is left where it was.
std::optional<bool> RestIsUtf8(std::FILE* file, std::size_t chunkBytes) {
    const long start = std::ftell(file);
    if (start < 0) return std::nullopt;
    std::string chunk;
    std::string carry;
    bool utf8 = true;
    for (;;) {
        chunk.assign(carry);
        carry.clear();
        const std::size_t had = chunk.size();
        chunk.resize(had + chunkBytes);
        const std::size_t n = std::fread(chunk.data() + had, 1, chunkBytes, file);
        if (n < chunkBytes && std::ferror(file)) return std::nullopt;
        chunk.resize(had + n);
        const bool atEnd = n == 0;
        std::size_t at = 0;
        while (at < chunk.size()) {
            const base::Utf8Step step = base::Utf8At(chunk, at);
            if (step.length == 0) break;
            at += step.length;
        }
        if (at < chunk.size()) {
            if (atEnd || !base::Utf8At(chunk, at).cutOff) {
                utf8 = false;
                break;
            }
            carry = chunk.substr(at);
        }
        if (atEnd) break;
    }
    if (std::fseek(file, start, SEEK_SET) != 0) return std::nullopt;
    return utf8;
}

}  // namespace

base::Error TextFileReader::ReadError() const {
    const int code = errno;
    return {code, text::kReadFailed + path_ + text::kReasonSeparator + std::strerror(code)};
}

base::Result<void> TextFileReader::Open(const std::string& path,
                                        std::optional<TextEncoding> encoding) {
    path_ = path;
    file_.reset(data::OpenFile(path, "rb"));
    if (!file_) return std::unexpected(ReadError());
    size_ = data::FileSize(file_.get());
    first_.resize(kChunkBytes);
    const std::size_t n = std::fread(first_.data(), 1, first_.size(), file_.get());
    if (n < first_.size() && std::ferror(file_.get())) return std::unexpected(ReadError());
    first_.resize(n);
    bytesRead_ = n;
    const bool whole = n < kChunkBytes;
    const DetectedEncoding found = DetectEncoding(first_, whole);
    encoding_ = encoding ? *encoding : found.encoding;
    // A file whose start is plain ASCII may still be GBK further on: found from its start alone,
    // it would fail there, after statements or rows had gone in. The rest is checked first.
    if (!encoding && !found.bom && encoding_ == TextEncoding::kUtf8 && !whole) {
        const std::optional<bool> rest = RestIsUtf8(file_.get(), kChunkBytes);
        if (!rest) return std::unexpected(ReadError());
        if (!*rest) encoding_ = TextEncoding::kGbk;
    }
    // UTF-16 chosen: the byte order mark tells which.
    if (encoding_ == TextEncoding::kUtf16Le && found.bom &&
        found.encoding == TextEncoding::kUtf16Be)
        encoding_ = TextEncoding::kUtf16Be;
    decoder_.emplace(encoding_);
    ended_ = false;
    return {};
}

base::Result<bool> TextFileReader::Read(std::string& out) {
    out.clear();
    if (ended_ || !decoder_) return false;
    if (!first_.empty()) {
        const std::string first = std::exchange(first_, {});
        if (auto fed = decoder_->Feed(first, out); !fed) return std::unexpected(fed.error());
        return true;
    }
    chunk_.resize(kChunkBytes);
    const std::size_t n = std::fread(chunk_.data(), 1, chunk_.size(), file_.get());
    if (n < chunk_.size() && std::ferror(file_.get())) return std::unexpected(ReadError());
    bytesRead_ += n;
    if (n == 0) {
        ended_ = true;
        if (auto finished = decoder_->Finish(out); !finished)
            return std::unexpected(finished.error());
        return !out.empty();
    }
    if (auto fed = decoder_->Feed(std::string_view(chunk_).substr(0, n), out); !fed)
        return std::unexpected(fed.error());
    return true;
}

}  // namespace model
