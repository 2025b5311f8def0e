#pragma once
// Temporary folders and second-connection reads shared by the window tests.
#include <windows.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/Text.h"
#include "data/Platform.h"
#include "data/SqliteLibrary.h"
#include "model/Workspace.h"

// A fresh folder for one test (its Dorvel.db, its databases), removed with its contents.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (;;) {
            path_ = base / (L"dorvel-ui-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(counter++));
            if (std::filesystem::create_directory(path_)) break;
        }
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string Str() const { return base::Narrow(path_.wstring()); }
    std::string File(const std::string& name) const { return Str() + "\\" + name; }
    std::string ConfigPath() const { return Str() + data::ConfigFile(); }

private:
    std::filesystem::path path_;
};

inline bool FileExists(const std::string& path) {
    return std::filesystem::exists(std::filesystem::path(base::Widen(path)));
}

// The first column of every row, "null" for NULL, read through a connection already open.
inline std::vector<std::string> Column(data::SqliteLibrary& db, const std::string& sql) {
    std::vector<std::string> values;
    data::Statement stmt;
    if (db.Prepare(sql, stmt) != SQLITE_OK) return {"<" + db.ErrorMessage() + ">"};
    while (db.Step(stmt) == SQLITE_ROW) values.push_back(db.ColumnText(stmt, 0).value_or("null"));
    db.Finalize(stmt);
    return values;
}

// The same through a connection of its own: what another program sees in the file.
inline std::vector<std::string> Column(const std::string& path, const std::string& sql) {
    data::SqliteLibrary db(data::ProgramDirectory());
    if (db.Open(path, false) != SQLITE_OK) return {"<cannot open>"};
    std::vector<std::string> values = Column(db, sql);
    db.Close();
    return values;
}

// A database made in the folder by its own connection, closed again; gives its full path.
inline std::string MakeDatabaseIn(const TempDir& dir, const std::string& name,
                                  const std::string& sql) {
    const std::string path = dir.File(name);
    data::SqliteLibrary db(data::ProgramDirectory());
    EXPECT_EQ(db.Open(path, true), SQLITE_OK);
    std::string error;
    EXPECT_EQ(db.Exec(sql, &error), SQLITE_OK) << error;
    db.Close();
    return path;
}

// What the main window's own connection sees, open transaction included; SQLite's message in
// angle brackets when the statement fails.
inline std::vector<std::string> SeenBy(model::Workspace& workspace, const std::string& sql) {
    model::ResultStore rows;
    const model::RunReport report = workspace.Run(sql, rows);
    if (report.Failed()) return {"<" + report.lastMessage + ">"};
    std::vector<std::string> values;
    for (std::size_t i = 0; i < rows.RowCount(); ++i) values.push_back(rows.CellText(i, 0));
    return values;
}

// The text on the clipboard (CF_UNICODETEXT) as UTF-8.
inline std::string ClipboardText() {
    std::string text;
    if (!OpenClipboard(nullptr)) return "<clipboard busy>";
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = base::Narrow(wide);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}
