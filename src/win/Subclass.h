#pragma once
// The one way a control gets extra behaviour: comctl32's SetWindowSubclass with a handler that
// sees each message first. The handler passes a message on with DefSubclassProc (the control's
// own handling, and any subclass installed before this one); WM_NCDESTROY is not shown to it,
// the subclass goes away there on its own.
#include <windows.h>

#include <functional>

namespace win {

class Subclass {
public:
    using Handler = std::function<LRESULT(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)>;

    Subclass() = default;
    Subclass(Subclass&& other) noexcept;
    Subclass& operator=(Subclass&& other) noexcept;
    Subclass(const Subclass&) = delete;
    Subclass& operator=(const Subclass&) = delete;
    // Removes the handler if the control still has it: the handler may use the owner's members.
    ~Subclass() { Detach(); }

    // False when hwnd is null or SetWindowSubclass fails; nothing is installed then.
    [[nodiscard]] bool Attach(HWND hwnd, Handler handler);
    void Detach();
    // The handler stays until the control is destroyed; this object no longer owns it.
    void Release();

    struct State;

private:
    void Take(Subclass& other);

    HWND hwnd_ = nullptr;
    State* state_ = nullptr;
};

// A subclass that lives as long as the control: what the handler needs, it captures.
[[nodiscard]] bool AttachSubclass(HWND hwnd, Subclass::Handler handler);

}  // namespace win
