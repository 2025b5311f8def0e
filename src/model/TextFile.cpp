#include "model/TextFile.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "data/Platform.h"
#include "model/ModelText.h"

namespace model {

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
