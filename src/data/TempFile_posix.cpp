/*
 * POSIX system calls behind TempFile and OutputFile. Scratch files come from mkstemp and are
 * unlinked at once, and part files are opened with O_EXCL. WriteAt and ReadAt loop over pwrite and
 * pread until every byte is moved, retrying on EINTR. Each failure becomes a base::Error holding
 * errno and strerror's text, and OutputFile::PathTaken compares that code with EEXIST.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/TempFile.h"

namespace data {
namespace {

base::Error SystemError(const char* what) {
    // errno is copied before the message is built, because library calls made while building it
    // may change errno.
    const int code = errno;
    return base::Error{code, std::string(what) + ": " + std::strerror(code)};
}

}  // namespace

base::Result<TempFile> TempFile::Create(const std::string& directory) {
    std::string dir = directory;
    if (dir.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset.
        dir = tmp && *tmp ? tmp : "/tmp";
    }
    std::string name = dir + "/dorvel-rows-XXXXXX";
    // mkstemp rewrites the six X's in place, so it needs a writable, NUL-terminated buffer.
    std::vector<char> path(name.begin(), name.end());
    path.push_back('\0');
    const int fd = mkstemp(path.data());
    if (fd < 0) return std::unexpected(SystemError("mkstemp"));
    // Nameless from here on: the system frees the space when the descriptor goes, however the
    // process ends.
    unlink(path.data());
    return TempFile(fd);
}

base::Result<TempFile> TempFile::CreateNew(const std::string& path) {
    // With O_EXCL an existing path fails with EEXIST, which lets OutputFile::Create move on to the
    // next part name.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return std::unexpected(SystemError("open"));
    return TempFile(fd);
}

base::Result<void> OutputFile::MoveReplacing(const std::string& from, const std::string& to) {
    // std::rename on POSIX replaces a file already at the target.
    if (std::rename(from.c_str(), to.c_str()) != 0) return std::unexpected(SystemError("rename"));
    return {};
}

void OutputFile::Remove(const std::string& path) {
    unlink(path.c_str());
}

bool OutputFile::PathTaken(const base::Error& error) {
    return error.code == EEXIST;
}

void TempFile::Close() {
    if (handle_ != kNone) close(static_cast<int>(handle_));
    handle_ = kNone;
}

base::Result<void> TempFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // pwrite may write fewer bytes than asked; the loop advances pointer, count and offset by
        // n and goes on.
        const ssize_t n = pwrite(static_cast<int>(handle_), p, size, static_cast<off_t>(offset));
        if (n < 0) {
            // A write interrupted by a signal is simply tried again.
            if (errno == EINTR) continue;
            return std::unexpected(SystemError("write"));
        }
        p += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return {};
}

base::Result<void> TempFile::ReadAt(std::uint64_t offset, void* data, std::size_t size) const {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = pread(static_cast<int>(handle_), p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::unexpected(SystemError("read"));
        // Zero bytes read means the file ended before size bytes could be read, and that is
        // reported as EIO.
        if (n == 0) return std::unexpected(base::Error{EIO, "read: unexpected end of file"});
        p += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return {};
}

}  // namespace data
