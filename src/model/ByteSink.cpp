/*
 * Sinks that append bytes to a string or write them to a caller's stdio stream, reporting failures
 * with errno's text.
 */
#include "model/ByteSink.h"

#include <cerrno>
#include <cstring>

#include "model/ModelText.h"

namespace model {
namespace {

base::Error WriteError() {
    // errno is copied before building the message so that nothing can change it in between.
    const int code = errno;
    return {code, std::string(text::kWriteFailed) + std::strerror(code)};
}

}  // namespace

base::Result<void> StringSink::Write(std::string_view bytes) {
    text_ += bytes;
    return {};
}

base::Result<void> FileSink::Write(std::string_view bytes) {
    if (bytes.empty()) return {};
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        return std::unexpected(WriteError());
    }
    return {};
}

// Flushing surfaces buffered write errors; closing the stream is left to the caller.
base::Result<void> FileSink::Finish() {
    if (std::fflush(file_) != 0) return std::unexpected(WriteError());
    return {};
}

}  // namespace model
