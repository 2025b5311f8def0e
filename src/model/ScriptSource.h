#pragma once
// A script given to the statement path piece by piece, as a file is read.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "base/Error.h"

namespace model {

// Whole statements, and the line of a file where they start (0 when they come from no file).
struct ScriptPiece {
    std::string_view text;
    std::uint64_t line = 0;
};
// The next piece of a script; nothing at its end; an error when it cannot be read on, which
// ends the run as a failure of its own.
using ScriptSource = std::function<base::Result<std::optional<ScriptPiece>>()>;

}  // namespace model
