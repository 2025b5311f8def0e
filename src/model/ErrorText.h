#pragma once
// How a dialog shows SQLite's refusal: the result code and SQLite's own text, unchanged.
#include <string>

#include "base/Error.h"
#include "model/DialogText.h"

namespace model {

inline std::string DescribeError(const base::Error& error) {
    return text::kSqliteErrorCode + std::to_string(error.code) + text::kSqliteErrorSeparator +
           error.message;
}

}  // namespace model
