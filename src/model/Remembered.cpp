#include "model/Remembered.h"

#include <utility>

#include "data/Platform.h"

namespace model {

base::Result<void> Remembered::Open(const std::string& libraryDirectory,
                                    const std::string& settingsDirectory) {
    base::Result<void> step = settingsDirectory == libraryDirectory
                                  ? config_.Open()
                                  : config_.OpenAt(settingsDirectory + data::ConfigFile());
    if (step) step = config_.EnsureTable();
    if (!step) return step;
    base::Result<data::ConfigValues> values = config_.Load();
    if (!values) return std::unexpected(std::move(values.error()));
    open_ = true;
    lastDb_ = values->lastDb;
    savedSql_ = values->lastSql;
    return {};
}

base::Result<void> Remembered::Save(SaveMoment moment, const std::optional<std::string>& sqlText) {
    if (!open_) return {};
    if (moment != SaveMoment::kTick) {
        // The last save of the run: it may wait a little for a locked Dorvel.db, once.
        if (closeSaveTried_) return {};
        closeSaveTried_ = true;
    }
    const data::ConfigWait wait =
        moment == SaveMoment::kTick ? data::ConfigWait::kNo : data::ConfigWait::kBriefly;
    base::Result<void> saved;
    if (lastDbToSave_) {
        saved = lastDbToSave_->empty() ? config_.ClearLastDb(wait)
                                       : config_.SetLastDb(*lastDbToSave_, wait);
        if (saved) lastDbToSave_.reset();
    }
    if (saved && sqlText && *sqlText != savedSql_) {
        saved = config_.SetLastSql(*sqlText, wait);
        if (saved) savedSql_ = *sqlText;
    }
    if (saved) return saved;
    switch (moment) {
        case SaveMoment::kTick:
            // A Dorvel.db that another connection holds locked (the user may have opened it
            // as a database) is tried again at the next tick, without a word.
            if (data::IsBusy(saved.error()) || std::exchange(failureTold_, true)) return {};
            return saved;
        case SaveMoment::kClose:
            return saved;
        case SaveMoment::kSessionEnd:
            return {};  // nobody is left to tell
    }
    return saved;
}

}  // namespace model
