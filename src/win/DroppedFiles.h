#pragma once
// The paths of a shell drop (WM_DROPFILES). Owns the drop handle and releases it with
// DragFinish when done, so an early return cannot leak it.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace win {

class DroppedFiles {
public:
    explicit DroppedFiles(HDROP drop);
    ~DroppedFiles();
    DroppedFiles(const DroppedFiles&) = delete;
    DroppedFiles& operator=(const DroppedFiles&) = delete;

    // UTF-8 full paths in the order of the dropped list, folders included.
    const std::vector<std::string>& Paths() const { return paths_; }

private:
    HDROP drop_;
    std::vector<std::string> paths_;
};

}  // namespace win
