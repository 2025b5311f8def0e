/*
 * Pulls statements from the splitter, and whenever it has none, feeds it the next decoded chunk of
 * the file, or calls Finish once the file has no more text.
 */
#include "model/SqlFileRun.h"

namespace model {

base::Result<std::optional<ScriptPiece>> SqlFileSource::Next() {
    for (;;) {
        if (std::optional<SqlStatement> statement = splitter_.Next())
            return ScriptPiece{statement->text, statement->line};
        if (ended_) return std::nullopt;
        const base::Result<bool> read = file_.Read(text_);
        if (!read) return std::unexpected(read.error());
        if (*read) {
            splitter_.Feed(text_);
        } else {
            ended_ = true;
            splitter_.Finish();
        }
    }
}

}  // namespace model
