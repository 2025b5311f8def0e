#include "win/Subclass.h"

#include <commctrl.h>

#include <utility>

namespace win {

struct Subclass::State {
    Handler handler;
    Subclass* owner = nullptr;  // told when the control goes first
    int running = 0;            // handler calls under way, nested ones included
    bool removed = false;
};

namespace {

// The state's address tells the subclasses apart, so one procedure serves them all.
UINT_PTR IdOf(const Subclass::State* state) {
    return reinterpret_cast<UINT_PTR>(state);
}

// The handler may destroy its own control (closing a dialog, say): the state outlives the
// calls under way and goes with the last of them.
void DeleteWhenIdle(Subclass::State* state) {
    if (state->removed && state->running == 0) delete state;
}

LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                              DWORD_PTR ref) {
    auto* state = reinterpret_cast<Subclass::State*>(ref);
    if (msg == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, SubclassProc, id);
        if (state->owner) state->owner->Release();
        state->removed = true;
        DeleteWhenIdle(state);
        return DefSubclassProc(hwnd, msg, wp, lp);
    }
    ++state->running;
    const LRESULT result = state->handler(hwnd, msg, wp, lp);
    --state->running;
    DeleteWhenIdle(state);
    return result;
}

}  // namespace

Subclass::Subclass(Subclass&& other) noexcept {
    Take(other);
}

Subclass& Subclass::operator=(Subclass&& other) noexcept {
    if (this != &other) {
        Detach();
        Take(other);
    }
    return *this;
}

void Subclass::Take(Subclass& other) {
    hwnd_ = std::exchange(other.hwnd_, nullptr);
    state_ = std::exchange(other.state_, nullptr);
    if (state_) state_->owner = this;
}

bool Subclass::Attach(HWND hwnd, Handler handler) {
    Detach();
    if (!hwnd || !handler) return false;
    auto* state = new State{std::move(handler), this};
    if (!SetWindowSubclass(hwnd, SubclassProc, IdOf(state), reinterpret_cast<DWORD_PTR>(state))) {
        delete state;
        return false;
    }
    hwnd_ = hwnd;
    state_ = state;
    return true;
}

void Subclass::Detach() {
    State* state = std::exchange(state_, nullptr);
    const HWND hwnd = std::exchange(hwnd_, nullptr);
    if (!state) return;
    RemoveWindowSubclass(hwnd, SubclassProc, IdOf(state));
    state->owner = nullptr;
    state->removed = true;
    DeleteWhenIdle(state);
}

void Subclass::Release() {
    if (state_) state_->owner = nullptr;
    state_ = nullptr;
    hwnd_ = nullptr;
}

bool AttachSubclass(HWND hwnd, Subclass::Handler handler) {
    Subclass subclass;
    if (!subclass.Attach(hwnd, std::move(handler))) return false;
    subclass.Release();
    return true;
}

}  // namespace win
