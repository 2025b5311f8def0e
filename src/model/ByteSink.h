#pragma once
// Where exported bytes go. Sinks stack: a writer writes to an encoding sink that writes to a file.
#include <cstdio>
#include <string>
#include <string_view>

#include "data/Error.h"

namespace model {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual data::Result<void> Write(std::string_view bytes) = 0;
    // No more bytes follow: pass on what is held back and flush.
    virtual data::Result<void> Finish() { return {}; }
};

// Collects everything in memory.
class StringSink final : public ByteSink {
public:
    data::Result<void> Write(std::string_view bytes) override;
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// Writes to a file the caller opened in binary mode (and closes).
class FileSink final : public ByteSink {
public:
    explicit FileSink(std::FILE* file) : file_(file) {}
    data::Result<void> Write(std::string_view bytes) override;
    data::Result<void> Finish() override;

private:
    std::FILE* file_;
};

}  // namespace model
