#pragma once
// Where exported bytes go. Sinks stack: a writer writes to an encoding sink that writes to a file.
#include <cstdio>
#include <string>
#include <string_view>

#include "base/Error.h"

namespace model {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual base::Result<void> Write(std::string_view bytes) = 0;
    // No more bytes follow: pass on what is held back and flush.
    virtual base::Result<void> Finish() { return {}; }
};

// Collects everything in memory.
class StringSink final : public ByteSink {
public:
    base::Result<void> Write(std::string_view bytes) override;
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// Writes to a file the caller opened in binary mode (and closes).
class FileSink final : public ByteSink {
public:
    explicit FileSink(std::FILE* file) : file_(file) {}
    base::Result<void> Write(std::string_view bytes) override;
    base::Result<void> Finish() override;

private:
    std::FILE* file_;
};

}  // namespace model
