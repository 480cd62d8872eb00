// The global heap and the clipboard, as a program hands text to the desktop's other programs:
// the clipboard's calls keep Windows' rules, own the blocks they are given, and hand the
// desktop exactly the text that was set.
#include "headless.h"
#include "win16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr DWORD GlobalRoom = 0xFF0000;

class GlobalHeap : public testing::Test {
  protected:
    void SetUp() override { HeadlessStart(); }
};

TEST_F(GlobalHeap, AMoveableBlockIsZeroedAndStaysWhileLocked) {
    HGLOBAL h = GlobalAlloc(GHND, 3000);
    ASSERT_NE(h, 0);
    auto *bytes = static_cast<uint8_t *>(GlobalLock(h));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::count(bytes, bytes + 3000, 0), 3000);
    memset(bytes, 0xAA, 3000); // the sanitizer build checks that the whole block is there
    EXPECT_EQ(GlobalLock(h), bytes);
    EXPECT_EQ(GlobalFree(h), h) << "locked twice";
    EXPECT_TRUE(GlobalUnlock(h));
    EXPECT_EQ(GlobalFree(h), h) << "locked once";
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalUnlock(h)) << "not locked at all";
    EXPECT_EQ(GlobalFree(h), 0);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GlobalFree(h), h) << "freed already";
    EXPECT_EQ(GlobalFree(0), 0);
    EXPECT_EQ(GlobalLock(0), nullptr);
}

TEST_F(GlobalHeap, AFixedBlockKeepsNoLockCount) {
    HGLOBAL h = GlobalAlloc(GPTR, 10);
    ASSERT_NE(GlobalLock(h), nullptr);
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GlobalFree(h), 0);
}

// Blocks take whole 32-byte steps of a room of 16 MB less 64 KB; what is freed is room again.
TEST_F(GlobalHeap, BlocksFitTheRoomAndNoMore) {
    EXPECT_EQ(GlobalAlloc(GHND, GlobalRoom + 1), 0);
    HGLOBAL all = GlobalAlloc(GMEM_MOVEABLE, GlobalRoom);
    ASSERT_NE(all, 0);
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 1), 0);
    EXPECT_EQ(GlobalFree(all), 0);
    HGLOBAL small = GlobalAlloc(GMEM_FIXED, 1);
    ASSERT_NE(small, 0);
    EXPECT_EQ(GlobalAlloc(GHND, GlobalRoom - 31), 0) << "the one byte takes 32";
    HGLOBAL rest = GlobalAlloc(GHND, GlobalRoom - 32);
    EXPECT_NE(rest, 0);
    EXPECT_EQ(GlobalFree(rest), 0);
    EXPECT_EQ(GlobalFree(small), 0);
}

// The local heap is the same kind of heap with its own room: the two take nothing of each
// other's.
TEST_F(GlobalHeap, TheLocalHeapHasItsOwnRoom) {
    HGLOBAL all = GlobalAlloc(GHND, GlobalRoom);
    ASSERT_NE(all, 0);
    HLOCAL local = LocalAlloc(LPTR, 0xF000);
    EXPECT_NE(local, 0);
    EXPECT_EQ(LocalAlloc(LPTR, 0x1000), 0);
    EXPECT_EQ(LocalFree(local), 0);
    EXPECT_EQ(GlobalFree(all), 0);
}

// A block holding text, as a program makes one for the clipboard; terminated or not.
HGLOBAL TextBlock(const std::string &text, bool terminated = true) {
    HGLOBAL h = GlobalAlloc(GHND | GMEM_DDESHARE, text.size() + (terminated ? 1 : 0));
    memcpy(GlobalLock(h), text.data(), text.size());
    GlobalUnlock(h);
    return h;
}

HGLOBAL FreedBlock() {
    HGLOBAL h = TextBlock("x");
    GlobalFree(h);
    return h;
}

enum class Call { Open, Empty, SetText, SetUnterminated, SetBitmap, SetFreed, Close };

struct Step {
    Call call;
    bool succeeds;
    const char *text = "";
};

struct ClipboardCase {
    const char *what;
    std::vector<Step> steps;
    std::vector<std::string> handed; // to the desktop, in turn
};

bool Take(const Step &s) {
    constexpr UINT CF_BITMAP = 2;
    switch (s.call) {
    case Call::Open:
        return OpenClipboard(0);
    case Call::Empty:
        return EmptyClipboard();
    case Call::SetText:
        return SetClipboardData(CF_TEXT, TextBlock(s.text)) != 0;
    case Call::SetUnterminated:
        return SetClipboardData(CF_TEXT, TextBlock(s.text, false)) != 0;
    case Call::SetBitmap:
        return SetClipboardData(CF_BITMAP, TextBlock(s.text)) != 0;
    case Call::SetFreed:
        return SetClipboardData(CF_TEXT, FreedBlock()) != 0;
    case Call::Close:
        return CloseClipboard();
    }
    return false;
}

TEST(Clipboard, KeepsWindowsRulesAndHandsTheDesktopWhatWasSet) {
    const ClipboardCase cases[] = {
        {"nothing without OpenClipboard",
         {{Call::Empty, false}, {Call::SetText, false, "a"}, {Call::Close, false}},
         {}},
        {"open once at a time",
         {{Call::Open, true}, {Call::Open, false}, {Call::Close, true}, {Call::Close, false}},
         {}},
        {"the text set, at the close",
         {{Call::Open, true},
          {Call::Empty, true},
          {Call::SetText, true, "uno\r\ndos"},
          {Call::Close, true}},
         {"uno\r\ndos"}},
        {"set without emptying first",
         {{Call::Open, true}, {Call::SetText, true, "a"}, {Call::Close, true}},
         {"a"}},
        {"the last text set",
         {{Call::Open, true},
          {Call::SetText, true, "a"},
          {Call::SetText, true, "b"},
          {Call::Close, true}},
         {"b"}},
        {"emptied: nothing",
         {{Call::Open, true},
          {Call::SetText, true, "a"},
          {Call::Close, true},
          {Call::Open, true},
          {Call::Empty, true},
          {Call::Close, true}},
         {"a", ""}},
        {"opened and closed: unchanged",
         {{Call::Open, true},
          {Call::SetText, true, "a"},
          {Call::Close, true},
          {Call::Open, true},
          {Call::Close, true}},
         {"a"}},
        {"a block without its zero: all of it",
         {{Call::Open, true}, {Call::SetUnterminated, true, "abc"}, {Call::Close, true}},
         {"abc"}},
        {"text only", {{Call::Open, true}, {Call::SetBitmap, false, "a"}, {Call::Close, true}}, {}},
        {"no block, no data",
         {{Call::Open, true}, {Call::SetFreed, false}, {Call::Close, true}},
         {}},
        {"1252 as it is",
         {{Call::Open, true},
          {Call::SetText, true,
           "\xBF"
           "Ma\xF1"
           "ana?"},
          {Call::Close, true}},
         {"\xBF"
          "Ma\xF1"
          "ana?"}},
    };
    for (const ClipboardCase &c : cases) {
        HeadlessStart();
        for (size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(Take(c.steps[i]), c.steps[i].succeeds) << c.what << ", step " << i;
        EXPECT_EQ(HeadlessClipboardTexts(), c.handed) << c.what;
    }
}

// What the clipboard takes is its own to free: emptied or replaced, the block is gone and its
// room free again; what it refused stays the program's.
TEST(Clipboard, FreesTheBlocksItOwnsAndNoOthers) {
    HeadlessStart();
    HGLOBAL first = TextBlock("uno"), second = TextBlock("dos");
    ASSERT_TRUE(OpenClipboard(0));
    EXPECT_EQ(SetClipboardData(CF_TEXT, first), first);
    EXPECT_EQ(SetClipboardData(CF_TEXT, second), second);
    EXPECT_EQ(GlobalLock(first), nullptr) << "replaced";
    EXPECT_EQ(SetClipboardData(CF_TEXT, second), second) << "the same block again";
    ASSERT_TRUE(CloseClipboard());
    EXPECT_NE(GlobalLock(second), nullptr);
    GlobalUnlock(second);
    EXPECT_EQ(GlobalAlloc(GHND, GlobalRoom), 0) << "the clipboard's block takes room";

    ASSERT_TRUE(OpenClipboard(0));
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(GlobalLock(second), nullptr) << "emptied";
    HGLOBAL refused = TextBlock("tres");
    EXPECT_EQ(SetClipboardData(2, refused), 0);
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(GlobalFree(refused), 0) << "still the program's";
    HGLOBAL all = GlobalAlloc(GHND, GlobalRoom);
    EXPECT_NE(all, 0) << "all the room is free again";
    GlobalFree(all);
}

} // namespace
