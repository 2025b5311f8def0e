#pragma once
// The SQL box: the multi-line edit in which the user writes statements, read-only while no
// database is open. F8 runs its selection, or all of it when nothing is selected.
#include <windows.h>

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

private:
    win::UniqueFont font_;
};

}  // namespace app
