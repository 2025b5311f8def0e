#pragma once
// GDI+ for the whole process, started in one place: by its first user and shut down after its
// last. The program holds a GdiplusUse for its whole run (wWinMain), so GDI+ starts once and the
// window shadow only counts itself in; code that runs without the program (tests, tools) gets
// GDI+ all the same from its own use. Every user is on the user-interface thread, so the count
// needs no lock.
namespace win {

// One reference to GDI+ for the length of a scope.
class GdiplusUse {
public:
    GdiplusUse();
    ~GdiplusUse();
    GdiplusUse(const GdiplusUse&) = delete;
    GdiplusUse& operator=(const GdiplusUse&) = delete;
    // False when GDI+ could not be started; nothing is held then.
    explicit operator bool() const { return held_; }
    // Hands the reference on to whoever calls ReleaseGdiplus for it later (a shadowed window's
    // last message).
    void Keep() { held_ = false; }

private:
    bool held_;
};

// Gives back a reference handed on by GdiplusUse::Keep.
void ReleaseGdiplus();

// How often GDI+ has been started in this process, and whether it runs now; for tests.
int GdiplusStartups();
bool GdiplusRunning();

}  // namespace win
