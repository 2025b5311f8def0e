/*
 * Fills one OPENFILENAMEW for either dialog; only the flags and the comdlg32 call differ between
 * Open and Save As. The chosen path is narrowed to UTF-8.
 */
#include "win/FileDialogs.h"

#include <commdlg.h>

#include "base/Text.h"

namespace win {

std::optional<std::string> ChooseFileName(HWND owner, FileDialogKind kind, const wchar_t* filter,
                                          const std::string& title) {
    // Room for four times MAX_PATH characters. A longer choice makes the dialog call fail, which
    // returns nullopt just as a cancel does.
    std::wstring file(MAX_PATH * 4, L'\0');
    const std::wstring caption = base::Widen(title);
    const bool save = kind == FileDialogKind::kSave;
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrTitle = caption.empty() ? nullptr : caption.c_str();
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER |
                (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    if (!(save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn))) return std::nullopt;
    // The dialog leaves a NUL-terminated path in the fixed buffer; cutting at the first NUL drops
    // the unused tail.
    file.resize(wcslen(file.c_str()));
    return base::Narrow(file);
}

}  // namespace win
