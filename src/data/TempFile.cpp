/*
 * Moves TempFile handles and runs OutputFile's write-then-rename flow. Create opens a new part
 * file beside the target, and Write appends at the running size. Commit closes the file and moves
 * it over the target. Discard, also run by the destructor and by move assignment, closes and
 * deletes a part file that was not committed. The platform files supply the system calls.
 */
#include "data/TempFile.h"

#include <string>
#include <utility>

namespace data {

// The source is left holding kNone, so its destructor closes nothing.
TempFile::TempFile(TempFile&& other) noexcept : handle_(std::exchange(other.handle_, kNone)) {}

TempFile& TempFile::operator=(TempFile&& other) noexcept {
    if (this != &other) {
        // This object's own handle is closed first; overwriting it would leave that file open.
        Close();
        handle_ = std::exchange(other.handle_, kNone);
    }
    return *this;
}

TempFile::~TempFile() {
    Close();
}

base::Result<OutputFile> OutputFile::Create(const std::string& target) {
    OutputFile out;
    out.target_ = target;
    // Attempt 1 tries "<target>.part", attempt 2 "<target>.part2", attempt 3 "<target>.part3", up
    // to attempt 100.
    for (int attempt = 1;; ++attempt) {
        std::string part = target + ".part";
        if (attempt > 1) part += std::to_string(attempt);
        base::Result<TempFile> made = TempFile::CreateNew(part);
        if (made) {
            out.file_ = std::move(*made);
            out.part_ = std::move(part);
            return out;
        }
        // Another part file of the same target (a second export, a crash's leftover) keeps
        // its name; anything else is the failure to tell.
        if (attempt >= 100 || !PathTaken(made.error()))
            return std::unexpected(made.error());
    }
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : file_(std::move(other.file_)),
      target_(std::move(other.target_)),
      part_(std::exchange(other.part_, {})),
      size_(other.size_) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        // This object's own part file is removed before it takes over the other's. The other's
        // part_ is emptied, so its destructor removes nothing.
        Discard();
        file_ = std::move(other.file_);
        target_ = std::move(other.target_);
        part_ = std::exchange(other.part_, {});
        size_ = other.size_;
    }
    return *this;
}

base::Result<void> OutputFile::Write(const void* data, std::size_t size) {
    if (size == 0) return {};
    base::Result<void> written = file_.WriteAt(size_, data, size);
    // size_ grows only on success, so it stays the offset of the next write, and a retried write
    // lands at the same offset.
    if (written) size_ += size;
    return written;
}

base::Result<void> OutputFile::Commit() {
    file_.Close();
    base::Result<void> moved = MoveReplacing(part_, target_);
    if (!moved) {
        Discard();
        return moved;
    }
    // Cleared so that later Discard calls, including the destructor's, remove nothing.
    part_.clear();
    return {};
}

void OutputFile::Discard() {
    file_.Close();
    if (!part_.empty()) Remove(std::exchange(part_, {}));
}

}  // namespace data
