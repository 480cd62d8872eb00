// Keys for a top-level window: WM_KEYDOWN with the virtual key and a repeat count of 1, and
// GetKeyState answering for the keys held at that key, and for none outside it.
#include "window_fixture.h"

namespace {

struct Seen {
    WPARAM key;
    LPARAM lParam;
    bool control, shift, itself, other;
};

TEST_F(WindowTest, AKeyDownCarriesTheKeysHeldAtIt) {
    HWND w = MakeWindow();
    std::vector<Seen> seen;
    handlers[WM_KEYDOWN] = [&seen](HWND, WPARAM key, LPARAM lParam) -> LRESULT {
        seen.push_back({key, lParam, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0,
                        GetKeyState(static_cast<int16_t>(key)) < 0, GetKeyState('X') < 0});
        return 0;
    };
    const struct {
        UINT key;
        bool control, shift;
    } keys[] = {{'C', true, false},
                {'C', false, false},
                {'7', false, true},
                {VK_CONTROL, true, false},
                {VK_RETURN, true, true}};
    for (const auto &k : keys) {
        seen.clear();
        HeadlessUserPressesKey(w, k.key, k.control, k.shift);
        ASSERT_EQ(seen.size(), 1u) << k.key;
        EXPECT_EQ(seen[0].key, k.key);
        EXPECT_EQ(seen[0].lParam, 1) << "one press, no repeat";
        EXPECT_EQ(seen[0].control, k.control) << k.key;
        EXPECT_EQ(seen[0].shift, k.shift) << k.key;
        EXPECT_TRUE(seen[0].itself) << k.key;
        EXPECT_FALSE(seen[0].other) << k.key;
        EXPECT_EQ(GetKeyState(VK_CONTROL), 0) << "outside the key's message";
        EXPECT_EQ(GetKeyState(static_cast<int16_t>(k.key)), 0);
    }
    HeadlessUserPressesKey(0x4242, 'C', true, false); // no such window
    EXPECT_EQ(seen.size(), 1u);
}

} // namespace
