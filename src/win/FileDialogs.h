#pragma once
// The standard Open and Save As dialogs, UTF-8 paths out.
#include <windows.h>

#include <optional>
#include <string>

namespace win {

enum class FileDialogKind { kOpen, kSave };

// filter: the dialog's pairs of description and pattern, each ending in a NUL, the whole in
// two. nullopt when the user cancelled. Open asks for an existing file, Save As asks before
// overwriting one.
std::optional<std::string> ChooseFileName(HWND owner, FileDialogKind kind, const wchar_t* filter,
                                          const std::string& title = {});

}  // namespace win
