/*
 * Runs the busy handler that LockWait installs. Each SQLite busy call sleeps one slice, gives up
 * once the library's busy timeout has passed, and calls tick at most every kTickPeriod. The
 * destructor restores the plain timeout only if the handler was installed.
 */
#include "model/LockWait.h"

#include <utility>

namespace model {
namespace {

constexpr int kSliceMs = 10;

}  // namespace

LockWait::LockWait(data::SqliteLibrary& db, std::function<bool()> tick)
    : db_(db), tick_(std::move(tick)) {
    installed_ = db_.SetBusyHandler(&LockWait::OnBusy, this);
}

LockWait::~LockWait() {
    if (installed_) db_.BusyTimeout(data::SqliteLibrary::kBusyTimeoutMs);
}

int LockWait::OnBusy(void* context, int count) {
    // Nothing may unwind through SQLite's frames: a tick that throws gives the wait up.
    auto* self = static_cast<LockWait*>(context);
    try {
        return self->Wait(count) ? 1 : 0;
    } catch (...) {
        self->error_ = std::current_exception();
        return 0;
    }
}

void LockWait::RethrowIfFailed() {
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

bool LockWait::Wait(int count) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point now = Clock::now();
    // A count of 0 marks a new wait, so the timeout and tick clocks restart here.
    if (count == 0) start_ = lastTick_ = now;
    if (now - start_ >= std::chrono::milliseconds(data::SqliteLibrary::kBusyTimeoutMs))
        return false;
    db_.Sleep(kSliceMs);
    if (Clock::now() - lastTick_ < kTickPeriod) return true;
    lastTick_ = Clock::now();
    return !tick_ || tick_();
}

}  // namespace model
