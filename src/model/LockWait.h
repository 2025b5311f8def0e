#pragma once
// Waiting for another program's lock outside a run of statements (a row written from the row
// editor): SQLite's busy handler for the span of one call, sleeping in short slices and calling
// tick every progress period, so the window stays alive and can give the wait up. The busy
// timeout comes back afterwards. A library without a busy handler keeps its plain timeout.
#include <chrono>
#include <exception>
#include <functional>

#include "data/SqliteLibrary.h"

namespace model {

class LockWait {
public:
    // tick: keeps the window alive; false gives the wait up (SQLITE_BUSY).
    LockWait(data::SqliteLibrary& db, std::function<bool()> tick);
    ~LockWait();
    LockWait(const LockWait&) = delete;
    LockWait& operator=(const LockWait&) = delete;

    // What tick threw gives the wait up inside SQLite and is thrown here, after the call.
    void RethrowIfFailed();

    static constexpr std::chrono::milliseconds kTickPeriod{50};

private:
    static int OnBusy(void* context, int count);
    bool Wait(int count);

    data::SqliteLibrary& db_;
    std::function<bool()> tick_;
    bool installed_ = false;
    std::exception_ptr error_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastTick_;
};

}  // namespace model
