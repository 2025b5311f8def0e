#include <windows.h>

#include <memory>
#include <vector>

#include "UiTest.h"
#include "win/Controls.h"
#include "win/Subclass.h"

namespace {

constexpr UINT kProbe = WM_APP + 7;

// A probe message that counts who saw it and is answered by the edit itself (0).
LRESULT Probe(HWND hwnd) {
    return SendMessageW(hwnd, kProbe, 0, 0);
}

}  // namespace

TEST_F(UiTest, SubclassSeesMessagesFirstAndGoesWithItsOwner) {
    win::Edit edit;
    ASSERT_TRUE(edit.Create(owner_.Hwnd(), 1, {0, 0, 100, 24}));
    std::vector<int> seen;
    {
        win::Subclass inner, outer;
        ASSERT_TRUE(inner.Attach(edit.Hwnd(), [&](HWND h, UINT m, WPARAM w, LPARAM l) {
            if (m == kProbe) seen.push_back(1);
            return DefSubclassProc(h, m, w, l);
        }));
        ASSERT_TRUE(outer.Attach(edit.Hwnd(), [&](HWND h, UINT m, WPARAM w, LPARAM l) {
            if (m == kProbe) seen.push_back(2);
            return m == kProbe ? 42 + DefSubclassProc(h, m, w, l) : DefSubclassProc(h, m, w, l);
        }));
        EXPECT_EQ(Probe(edit.Hwnd()), 42);
        EXPECT_EQ(seen, (std::vector<int>{2, 1}));  // the later one first
        win::Subclass moved = std::move(inner);
        moved.Detach();
        seen.clear();
        EXPECT_EQ(Probe(edit.Hwnd()), 42);
        EXPECT_EQ(seen, std::vector<int>{2});
    }
    // Both owners gone: the edit answers alone and nothing refers to their handlers.
    seen.clear();
    EXPECT_EQ(Probe(edit.Hwnd()), 0);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(
        win::AttachSubclass(nullptr, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; }));
}

// A handler may destroy its own control (a key that closes the dialog holding the edit): what it
// captured stays until the call is over, then goes.
TEST_F(UiTest, SubclassHandlerMayDestroyItsControl) {
    win::Edit edit;
    ASSERT_TRUE(edit.Create(owner_.Hwnd(), 1, {0, 0, 100, 24}));
    auto token = std::make_shared<int>(0);
    const std::weak_ptr<int> alive = token;
    bool keptDuringCall = false;
    win::Subclass owned;
    ASSERT_TRUE(owned.Attach(edit.Hwnd(),
                             [token, &alive, &keptDuringCall](HWND h, UINT m, WPARAM w, LPARAM l) {
                                 if (m != kProbe) return DefSubclassProc(h, m, w, l);
                                 DestroyWindow(h);
                                 keptDuringCall = !alive.expired();
                                 return LRESULT{1};
                             }));
    token.reset();
    EXPECT_EQ(Probe(edit.Hwnd()), 1);
    EXPECT_FALSE(IsWindow(edit.Hwnd()));
    EXPECT_TRUE(keptDuringCall);
    EXPECT_TRUE(alive.expired());  // freed once the call was over, not leaked
    owned.Detach();                // the control went first: nothing left to remove
}
