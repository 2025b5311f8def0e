#pragma once
// The SQL box: the multi-line edit in which the user writes statements, read-only while no
// database is open. F8 runs its selection, or all of it when nothing is selected.
#include <windows.h>

#include <cstddef>
#include <string>

#include "win/Controls.h"
#include "win/Handles.h"

namespace app {

class SqlEditor : public win::Edit {
public:
    // Read-only until a database opens; no limit on the text's length.
    bool Create(HWND parent, int id, int dpi);
    // Its font, 19 px bold, again for the DPI.
    void SetDpi(int dpi);
    // The selection, or the whole text without one.
    std::string TextToRun() const;
    // The whole text with the caret as a byte offset into it, or the selection when there is one.
    struct Caret {
        std::string text;
        std::size_t offset = 0;
        bool selection = false;
    };
    Caret AtCaret() const;

private:
    win::UniqueFont font_;
};

}  // namespace app
