#pragma once
// A scratch file in the user's temporary folder that the system removes once it is closed, also
// when the process ends without closing it (a crash, a kill): on Windows it is opened with
// FILE_FLAG_DELETE_ON_CLOSE, elsewhere its name is removed as soon as it is made. And a file
// written under a temporary name beside its target, put in the target's place once complete.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Error.h"

namespace data {

class TempFile {
public:
    // A new empty file in directory (UTF-8), or in the user's temporary folder when empty.
    static base::Result<TempFile> Create(const std::string& directory = {});
    // A new file at the UTF-8 path that stays when closed; fails when the path exists.
    static base::Result<TempFile> CreateNew(const std::string& path);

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

    void Close();

private:
    static constexpr std::intptr_t kNone = -1;  // also INVALID_HANDLE_VALUE
    explicit TempFile(std::intptr_t handle) : handle_(handle) {}

    std::intptr_t handle_ = kNone;  // a file descriptor, or a HANDLE on Windows
};

// A file written whole or not at all: the bytes go to "<target>.part" (or .part2, .part3, … when
// that name is taken) and Commit moves it over the target. Until then a file already at the
// target stays as it was; without a Commit the part file is removed, so a cancelled or failed
// write leaves nothing behind.
class OutputFile {
public:
    static base::Result<OutputFile> Create(const std::string& target);

    OutputFile() = default;
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    ~OutputFile() { Discard(); }

    base::Result<void> Write(const void* data, std::size_t size);
    // Closes the file and puts it at the target, replacing a file there.
    base::Result<void> Commit();
    // Closes and removes the part file; nothing when committed or never created.
    void Discard();
    const std::string& PartPath() const { return part_; }

private:
    // Renames from over to; a file at `to` is replaced.
    static base::Result<void> MoveReplacing(const std::string& from, const std::string& to);
    static void Remove(const std::string& path);
    // The error of CreateNew says the path exists.
    static bool PathTaken(const base::Error& error);

    TempFile file_;
    std::string target_;
    std::string part_;  // empty once committed or removed
    std::uint64_t size_ = 0;
};

}  // namespace data
