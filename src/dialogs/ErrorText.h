#pragma once
// How a dialog shows SQLite's refusal: the result code and SQLite's own text, unchanged.
#include <string>

#include "data/Error.h"
#include "dialogs/DialogText.h"

namespace dialogs {

inline std::string DescribeError(const data::Error& error) {
    return text::kSqliteErrorCode + std::to_string(error.code) + text::kSqliteErrorSeparator +
           error.message;
}

}  // namespace dialogs
