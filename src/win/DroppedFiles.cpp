#include "win/DroppedFiles.h"

#include "base/Text.h"

namespace win {

DroppedFiles::DroppedFiles(HDROP drop) : drop_(drop) {
    if (!drop_) return;
    const UINT count = DragQueryFileW(drop_, 0xFFFFFFFF, nullptr, 0);
    paths_.reserve(count);
    for (UINT i = 0; i < count; ++i) {
        // Asking with a null buffer first gives the real length: long paths exceed MAX_PATH.
        const UINT length = DragQueryFileW(drop_, i, nullptr, 0);
        std::wstring path(static_cast<size_t>(length) + 1, L'\0');
        const UINT copied = DragQueryFileW(drop_, i, path.data(), length + 1);
        path.resize(copied);
        paths_.push_back(base::Narrow(path));
    }
}

DroppedFiles::~DroppedFiles() {
    if (drop_) DragFinish(drop_);
}

}  // namespace win
