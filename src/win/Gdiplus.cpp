/*
 * Keeps a count of GDI+ users in file-level state. Acquire starts GDI+ only when the count is
 * zero, ReleaseGdiplus shuts it down when the count falls back to zero, and startups counts each
 * successful start.
 */
#include "win/Gdiplus.h"

#include <windows.h>
// clang-format off
#include <objidl.h>  // gdiplus.h needs IStream declared first
#include <gdiplus.h>
// clang-format on

namespace win {
namespace {

int users = 0;
int startups = 0;
ULONG_PTR token = 0;

bool Acquire() {
    if (users == 0) {
        Gdiplus::GdiplusStartupInput input;
        // A failed start leaves users at zero, so the next GdiplusUse tries again.
        if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return false;
        ++startups;
    }
    ++users;
    return true;
}

}  // namespace

GdiplusUse::GdiplusUse() : held_(Acquire()) {}

GdiplusUse::~GdiplusUse() {
    if (held_) ReleaseGdiplus();
}

void ReleaseGdiplus() {
    if (users > 0 && --users == 0) {
        Gdiplus::GdiplusShutdown(token);
        token = 0;
    }
}

int GdiplusStartups() {
    return startups;
}

bool GdiplusRunning() {
    return users > 0;
}

}  // namespace win
