#pragma once
// A scratch file in the user's temporary folder that the system removes once it is closed, also
// when the process ends without closing it (a crash, a kill): on Windows it is opened with
// FILE_FLAG_DELETE_ON_CLOSE, elsewhere its name is removed as soon as it is made.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Error.h"

namespace data {

class TempFile {
public:
    // A new empty file in directory (UTF-8), or in the user's temporary folder when empty.
    static base::Result<TempFile> Create(const std::string& directory = {});

    TempFile() = default;
    TempFile(TempFile&& other) noexcept;
    TempFile& operator=(TempFile&& other) noexcept;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile();

    explicit operator bool() const { return handle_ != kNone; }

    // The whole of size bytes, or an error with the system's reason (a full disk, say).
    base::Result<void> WriteAt(std::uint64_t offset, const void* data, std::size_t size);
    base::Result<void> ReadAt(std::uint64_t offset, void* data, std::size_t size) const;

private:
    static constexpr std::intptr_t kNone = -1;  // also INVALID_HANDLE_VALUE
    explicit TempFile(std::intptr_t handle) : handle_(handle) {}
    void Close();

    std::intptr_t handle_ = kNone;  // a file descriptor, or a HANDLE on Windows
};

}  // namespace data
