#pragma once
// An SQL file as a script for the statement path: read in constant memory, decoded from its
// encoding (found from its first bytes), and cut into statements where SQLite's parser says
// one is complete. Each statement comes with the line of the file it starts on.
#include <cstdint>
#include <optional>
#include <string>

#include "base/Error.h"
#include "model/ScriptSource.h"
#include "model/SqlSplitter.h"
#include "model/TextFile.h"

namespace model {

class SqlFileSource {
public:
    explicit SqlFileSource(CompleteCheck complete) : splitter_(std::move(complete)) {}

    base::Result<void> Open(const std::string& path) { return file_.Open(path, std::nullopt); }
    // The next statement; nothing at the end of the file. Its text lasts until the next call.
    base::Result<std::optional<ScriptPiece>> Next();
    // For RunScript.
    ScriptSource Source() {
        return [this] { return Next(); };
    }

    std::uint64_t BytesRead() const { return file_.BytesRead(); }
    std::uint64_t Size() const { return file_.Size(); }

private:
    TextFileReader file_;
    SqlSplitter splitter_;
    std::string text_;
    bool ended_ = false;
};

}  // namespace model
