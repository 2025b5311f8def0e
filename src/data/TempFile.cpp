#include "data/TempFile.h"

#include <utility>

namespace data {

TempFile::TempFile(TempFile&& other) noexcept : handle_(std::exchange(other.handle_, kNone)) {}

TempFile& TempFile::operator=(TempFile&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, kNone);
    }
    return *this;
}

TempFile::~TempFile() {
    Close();
}

}  // namespace data
