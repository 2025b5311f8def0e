#pragma once
// How the user hears that the SQLite library cannot serve: the library's file name and path, the
// missing entry point or the system's reason, in the program's Chinese.
#include <string>

#include "data/SqliteApi.h"

namespace model {

// Empty when nothing failed.
std::string DescribeLoadFailure(const data::LoadFailure& failure);

}  // namespace model
