// Windows: creation, showing without activation, moves and sizes, close and minimize.
#include "window_fixture.h"

namespace {

// The frame of the test window's style on the headless host: border, caption, no menu.
constexpr int16_t Side = HeadlessBorder, Top = HeadlessBorder + HeadlessCaption;

TEST_F(WindowTest, CreationSendsWmCreateAndLeavesTheWindowHidden) {
    RECT during{};
    handlers[WM_CREATE] = [&](HWND window, WPARAM, LPARAM) -> LRESULT {
        GetWindowRect(window, &during);
        return 0;
    };
    HWND w = MakeWindow(0xCE0000, {-5, 20, 295, 120});
    ASSERT_NE(w, 0);
    EXPECT_EQ(Messages(), std::vector<UINT>{WM_CREATE});
    EXPECT_EQ(during.left, -5);
    EXPECT_EQ(during.right, 295);
    HeadlessWindow h = HeadlessWindowState(w);
    EXPECT_TRUE(h.exists);
    EXPECT_FALSE(h.visible);
    EXPECT_EQ(h.caption, "Prueba");
    EXPECT_EQ(h.style, 0xCE0000u);
    EXPECT_EQ(h.exStyle, static_cast<DWORD>(WS_EX_TOPMOST));
    HWND shown = MakeWindow(0xCE0000 | WS_VISIBLE);
    EXPECT_TRUE(HeadlessWindowState(shown).visible);
    EXPECT_TRUE(HeadlessWindowState(shown).active);
}

TEST_F(WindowTest, ClassesAreFoundIgnoringCase) {
    WNDCLASS wc{};
    wc.lpfnWndProc = Procedure;
    wc.lpszClassName = "TESTWND";
    EXPECT_EQ(RegisterClass(&wc), 0);
    EXPECT_NE(CreateWindowEx(0, "testwnd", "", 0, 0, 0, 10, 10, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(CreateWindowEx(0, "Nothing", "", 0, 0, 0, 10, 10, 0, 0, 0, nullptr), 0);
}

TEST_F(WindowTest, CreateFailsWhenWmCreateSaysSo) {
    handlers[WM_CREATE] = [](HWND, WPARAM, LPARAM) -> LRESULT { return -1; };
    EXPECT_EQ(MakeWindow(), 0);
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_CREATE, WM_DESTROY}));
}

TEST_F(WindowTest, ShowWithoutActivatingPaintsInFull) {
    HWND w = MakeWindow();
    EXPECT_FALSE(ShowWindow(w, SW_SHOWNA));
    HeadlessWindow h = HeadlessWindowState(w);
    EXPECT_TRUE(h.visible);
    EXPECT_FALSE(h.active);
    EXPECT_EQ(h.shows, 1);
    handlers[WM_PAINT] = [](HWND window, WPARAM, LPARAM) -> LRESULT {
        RECT client;
        GetClientRect(window, &client);
        EXPECT_EQ(client.right, 300 - 2 * Side);
        ValidateRect(window, &client);
        return 0;
    };
    MSG msg = Next();
    EXPECT_EQ(msg.message, WM_PAINT);
    DispatchMessage(&msg);
    EXPECT_TRUE(ShowWindow(w, SW_SHOWNA)); // already shown: nothing to paint
    SetTimer(w, 1, 1000, nullptr);
    EXPECT_EQ(Next().message, WM_TIMER);
}

TEST_F(WindowTest, AHiddenWindowIsNotPaintedUntilShown) {
    HWND w = MakeWindow();
    ShowWindow(w, SW_SHOWNA);
    EXPECT_TRUE(ShowWindow(w, SW_HIDE));
    EXPECT_FALSE(HeadlessWindowState(w).visible);
    InvalidateRect(w, nullptr, TRUE);
    SetTimer(w, 1, 1000, nullptr);
    EXPECT_EQ(Next().message, WM_TIMER);
    ShowWindow(w, SW_SHOWNA);
    EXPECT_EQ(Next().message, WM_PAINT);
    EXPECT_EQ(HeadlessWindowState(w).shows, 2);
}

TEST_F(WindowTest, MoveWindowSendsMoveAndSize) {
    HWND w = MakeWindow();
    struct Case {
        RECT to;
        std::vector<UINT> messages;
    } cases[] = {
        {{10, 20, 310, 120}, {}},
        {{10, 20, 310, 130}, {WM_SIZE}},
        {{-40, 5, 260, 115}, {WM_MOVE}},
        {{0, 0, 200, 50}, {WM_MOVE, WM_SIZE}},
    };
    for (const Case &c : cases) {
        received.clear();
        MoveWindow(w, c.to.left, c.to.top, static_cast<int16_t>(c.to.right - c.to.left),
                   static_cast<int16_t>(c.to.bottom - c.to.top), FALSE);
        EXPECT_EQ(Messages(), c.messages) << c.to.left << "," << c.to.top;
        RECT r;
        GetWindowRect(w, &r);
        EXPECT_EQ(r.left, c.to.left);
        EXPECT_EQ(r.bottom, c.to.bottom);
        EXPECT_EQ(HeadlessWindowState(w).outer.right, c.to.right);
    }
    received.clear();
    MoveWindow(w, 7, 9, 100, 60, FALSE);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].lParam, MAKELPARAM(7 + Side, 9 + Top));
    EXPECT_EQ(received[1].lParam, MAKELPARAM(100 - 2 * Side, 60 - Top - Side));
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 100 - 2 * Side);
    EXPECT_EQ(client.bottom, 60 - Top - Side);
}

TEST_F(WindowTest, TheUsersMovesArriveAsMoveAndSize) {
    HWND w = MakeWindow();
    HeadlessUserMoves(w, {-30, 20, 370, 120});
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_CREATE, WM_MOVE, WM_SIZE}));
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, -30);
    EXPECT_EQ(r.right, 370);
}

// A window manager that tells its frame only once the window is on the screen: the outer
// rectangle stays, and the client area is what the new frame leaves, moved and sized.
TEST_F(WindowTest, AFrameKnownLateKeepsTheOuterRectangle) {
    HWND w = MakeWindow();
    MoveWindow(w, 10, 20, 300, 100, FALSE);
    received.clear();
    RECT frame{3, 30, 3, 3};
    HeadlessFrameDrawn(w, frame);
    ASSERT_EQ(Messages(), (std::vector<UINT>{WM_MOVE, WM_SIZE}));
    EXPECT_EQ(received[0].lParam, MAKELPARAM(13, 50));
    EXPECT_EQ(received[1].lParam, MAKELPARAM(294, 67));
    RECT r, client;
    GetWindowRect(w, &r);
    GetClientRect(w, &client);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 310);
    EXPECT_EQ(r.bottom, 120);
    EXPECT_EQ(client.right, 294);
    EXPECT_EQ(client.bottom, 67);
    received.clear();
    HeadlessFrameDrawn(w, frame); // the same frame again changes nothing
    EXPECT_EQ(Messages(), (std::vector<UINT>{}));
}

TEST_F(WindowTest, CloseAndMinimizeByDefault) {
    HWND w = MakeWindow();
    SetTimer(w, 1, 1000, nullptr);
    PostMessage(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    MSG msg = Next();
    DispatchMessage(&msg);
    EXPECT_TRUE(HeadlessWindowState(w).minimized);
    PostMessage(w, WM_SYSCOMMAND, SC_CLOSE, 0);
    msg = Next();
    DispatchMessage(&msg);
    EXPECT_EQ(Messages(),
              (std::vector<UINT>{WM_CREATE, WM_SYSCOMMAND, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(HeadlessWindowState(w).exists);
    EXPECT_FALSE(KillTimer(w, 1));
}

TEST_F(WindowTest, DestroyingTwiceFromWmDestroyIsHarmless) {
    HWND w = MakeWindow();
    handlers[WM_DESTROY] = [](HWND window, WPARAM, LPARAM) -> LRESULT {
        EXPECT_FALSE(DestroyWindow(window));
        return 0;
    };
    EXPECT_TRUE(DestroyWindow(w));
    EXPECT_FALSE(DestroyWindow(w));
}

TEST_F(WindowTest, BeepsReachTheHost) {
    MessageBeep(0xFFFF);
    MessageBeep(MB_ICONQUESTION);
    EXPECT_EQ(HeadlessBeeps(), (std::vector<UINT>{0xFFFF, MB_ICONQUESTION}));
}

} // namespace
