// Messages: nested sends, the queue's order, timers, quitting and filtering.
#include "window_fixture.h"

namespace {

constexpr UINT Outer = WM_USER + 1, Inner = WM_USER + 2;

TEST_F(WindowTest, SendMessageRunsTheProcedureNestedAndReturnsItsResult) {
    HWND w = MakeWindow();
    std::vector<std::string> order;
    handlers[Outer] = [&](HWND window, WPARAM, LPARAM) -> LRESULT {
        order.push_back("outer begins");
        LRESULT inner = SendMessage(window, Inner, 7, 0);
        order.push_back("outer ends with " + std::to_string(inner));
        return inner + 1;
    };
    handlers[Inner] = [&](HWND, WPARAM wParam, LPARAM) -> LRESULT {
        order.push_back("inner");
        return wParam * 10;
    };
    EXPECT_EQ(SendMessage(w, Outer, 0, 0), 71);
    EXPECT_EQ(order, (std::vector<std::string>{"outer begins", "inner", "outer ends with 70"}));
    EXPECT_EQ(SendMessage(0x7777, Outer, 0, 0), 0);
}

// Posted messages first, in order, then one timer message, then the paint.
TEST_F(WindowTest, GetMessageOrder) {
    HWND w = MakeWindow();
    ShowWindow(w, SW_SHOWNA);
    ASSERT_EQ(SetTimer(w, 1, 1000, nullptr), 1);
    HeadlessAdvance(3500);
    for (WPARAM n = 1; n <= 3; ++n)
        ASSERT_TRUE(PostMessage(w, Outer, n, MAKELPARAM(n, 0)));
    std::vector<std::pair<UINT, WPARAM>> got;
    for (int i = 0; i < 5; ++i) {
        MSG msg = Next();
        EXPECT_EQ(msg.hwnd, w);
        got.push_back({msg.message, msg.wParam});
        DispatchMessage(&msg);
    }
    std::vector<std::pair<UINT, WPARAM>> expected = {
        {Outer, 1}, {Outer, 2}, {Outer, 3}, {WM_TIMER, 1}, {WM_PAINT, 0}};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(HeadlessWaitCount(), 0);
}

TEST_F(WindowTest, OnePendingTimerMessageHoweverLongTheWait) {
    HWND w = MakeWindow();
    SetTimer(w, 1, 1000, nullptr);
    SetTimer(w, 2, 300, nullptr);
    DWORD start = GetTickCount();
    HeadlessAdvance(10000);
    MSG first = Next(), second = Next();
    EXPECT_EQ(first.message, WM_TIMER);
    EXPECT_EQ(first.wParam, 2); // due first
    EXPECT_EQ(second.wParam, 1);
    // Both were taken at start + 10000: the next one is timer 2's, one period later.
    MSG third = Next();
    EXPECT_EQ(third.wParam, 2);
    EXPECT_EQ(third.time, start + 10300);
    EXPECT_EQ(HeadlessWaitCount(), 1);
}

// A tick taken late leaves the timer on its steps, so that a host can keep one repeating
// wake-up for it; taken a whole period late or more, the steps start again from then.
TEST_F(WindowTest, ATimerTakenLateKeepsItsSteps) {
    struct Case {
        DWORD late;
        DWORD nextAfterTaken;
    };
    for (Case c : {Case{0, 1000}, Case{300, 700}, Case{999, 1}, Case{1000, 1000},
                   Case{2500, 1000}}) {
        SCOPED_TRACE(c.late);
        HWND w = MakeWindow();
        DWORD start = GetTickCount();
        SetTimer(w, 1, 1000, nullptr);
        HeadlessAdvance(1000 + c.late);
        MSG taken = Next(), next = Next();
        EXPECT_EQ(taken.time, start + 1000 + c.late);
        EXPECT_EQ(next.message, WM_TIMER);
        EXPECT_EQ(next.time - taken.time, c.nextAfterTaken);
        DestroyWindow(w);
    }
}

TEST_F(WindowTest, WaitingBlocksOnceUntilTheTimerIsDue) {
    HWND w = MakeWindow();
    DWORD start = GetTickCount();
    SetTimer(w, 1, 1000, nullptr);
    MSG msg = Next();
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(GetTickCount(), start + 1000);
    EXPECT_EQ(HeadlessWaitCount(), 1);
    KillTimer(w, 1);
    handlers[Outer] = [](HWND, WPARAM, LPARAM) -> LRESULT { return 0; };
    HeadlessSetIdle([w] { PostMessage(w, Outer, 5, 0); });
    msg = Next();
    EXPECT_EQ(msg.message, Outer);
    EXPECT_EQ(HeadlessWaitCount(), 2);
}

TEST_F(WindowTest, TimersSurviveTheWrapOfTheTickCount) {
    HeadlessStart(0xFFFFFF00);
    WNDCLASS wc{};
    wc.lpfnWndProc = Procedure;
    wc.lpszClassName = "TestWnd";
    RegisterClass(&wc);
    HWND w = MakeWindow();
    SetTimer(w, 1, 1000, nullptr);
    EXPECT_EQ(Next().message, WM_TIMER);
    EXPECT_EQ(GetTickCount(), 0xFFFFFF00u + 1000u);
}

TEST_F(WindowTest, QuitComesAfterWhatWasPostedBefore) {
    HWND w = MakeWindow();
    PostMessage(w, Outer, 1, 0);
    PostQuitMessage(3);
    MSG msg{};
    EXPECT_TRUE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.message, Outer);
    EXPECT_FALSE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3);
}

TEST_F(WindowTest, MessagesForAGoneWindowAreNotDelivered) {
    HWND w = MakeWindow(), other = MakeWindow();
    PostMessage(w, Outer, 1, 0);
    PostMessage(other, Outer, 2, 0);
    SetTimer(w, 1, 10, nullptr);
    DestroyWindow(w);
    EXPECT_FALSE(PostMessage(w, Outer, 3, 0));
    MSG msg = Next();
    EXPECT_EQ(msg.hwnd, other);
    EXPECT_EQ(msg.wParam, 2);
    EXPECT_EQ(SetTimer(w, 1, 10, nullptr), 0u);
}

TEST_F(WindowTest, FiltersByWindowAndRange) {
    HWND w = MakeWindow(), other = MakeWindow();
    PostMessage(w, Outer, 1, 0);
    PostMessage(other, Inner, 2, 0);
    PostMessage(other, Outer, 3, 0);
    MSG msg{};
    GetMessage(&msg, other, 0, 0);
    EXPECT_EQ(msg.wParam, 2);
    GetMessage(&msg, 0, Outer, Outer);
    EXPECT_EQ(msg.wParam, 1);
    GetMessage(&msg, 0, 0, 0);
    EXPECT_EQ(msg.wParam, 3);
}

TEST_F(WindowTest, AWaitThatCanNeverEndIsReported) {
    EXPECT_DEATH(Next(), "can never come");
}

} // namespace
