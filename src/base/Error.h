#pragma once
// Failures that come from outside the program: a missing library, an unreadable file, an SQL
// error. The message is UTF-8 and is shown to the user after the fixed Chinese text.
#include <expected>
#include <string>

namespace base {

struct Error {
    int code = 0;
    std::string message;
};

template <class T>
using Result = std::expected<T, Error>;

}  // namespace base
