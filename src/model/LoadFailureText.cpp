/*
 * Turns a library load failure into a line for the user. It names the library's file name and full
 * path, followed by the system's reason or the missing entry point.
 */
#include "model/LoadFailureText.h"

#include "data/Platform.h"
#include "model/ModelText.h"

namespace model {

std::string DescribeLoadFailure(const data::LoadFailure& failure) {
    const std::string& path = failure.libraryPath;
    // The file name is what follows the last platform separator; a path without one is used whole.
    const std::size_t separator = path.rfind(data::PathSeparator());
    const std::string fileName = separator == std::string::npos ? path : path.substr(separator + 1);
    switch (failure.fault) {
        case data::LoadFault::kNone:
            return {};
        case data::LoadFault::kCannotLoad: {
            std::string out = text::kCannotLoad + fileName + text::kLibraryPathSeparator + path;
            if (!failure.reason.empty())
                out += text::kReasonOpen + failure.reason + text::kReasonClose;
            return out;
        }
        case data::LoadFault::kMissingEntryPoint:
            return fileName + text::kMissingFunction + failure.entryPoint +
                   text::kLibraryPathSeparator + path;
    }
    return {};
}

}  // namespace model
