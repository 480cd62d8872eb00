// A window's menu bar wraps its items onto more lines when the window is narrower than they
// are, and the client area gives up a line for each; a window is never narrower than its
// caption's boxes or its bar's widest item. On the headless metrics an item takes its text at
// 8 pixels a character and 8 more on each side: Archivo 72, Editar 64, Ver 40, Ayuda 56.
#include "host.h"
#include "process.h"
#include "program_image.h"
#include "window_fixture.h"

namespace {

constexpr char Script[] = R"(
Barra MENU
BEGIN
    POPUP "&Archivo"
    BEGIN
        MENUITEM "&Abrir", 1
    END
    POPUP "&Editar"
    BEGIN
        MENUITEM "&Copiar", 2
    END
    POPUP "&Ver"
    BEGIN
        MENUITEM "&Todo", 3
    END
    POPUP "A&yuda", HELP
    BEGIN
        MENUITEM "A&cerca de", 4
    END
END

Corta MENU
BEGIN
    POPUP "&A"
    BEGIN
        MENUITEM "&Uno", 1
    END
    POPUP "&&B"
    BEGIN
        MENUITEM "&Dos", 2
    END
END

Caja DIALOG 0, 0, 40, 20
STYLE WS_POPUP | WS_CAPTION
BEGIN
    LTEXT "Hola", -1, 2, 2, 30, 8
END
)";

constexpr int16_t Side = HeadlessBorder;
constexpr int16_t AboveMenu = HeadlessBorder + HeadlessCaption;

class MenuBarTest : public WindowTest {
  protected:
    static inline std::vector<uint8_t> image;
    HINSTANCE instance = 0;

    static void SetUpTestSuite() { image = BuiltModule(Script); }

    void SetUp() override {
        WindowTest::SetUp();
        instance = Win16LoadInstance(image);
        ASSERT_NE(instance, 0);
        for (const char *menu : {"Barra", "Corta"}) {
            WNDCLASS wc{};
            wc.lpfnWndProc = Procedure;
            wc.hInstance = instance;
            wc.lpszMenuName = menu;
            wc.lpszClassName = menu;
            ASSERT_NE(RegisterClass(&wc), 0);
        }
    }

    // The main window's kind, with the class's menu.
    static HWND MakeMenuWindow(const char *menu, int16_t width, int16_t height = 200) {
        return CreateWindowEx(WS_EX_TOPMOST, menu, "Prueba", 0xCE0000, 10, 20, width, height, 0, 0,
                              0, nullptr);
    }

    static RECT Client(HWND w) {
        RECT r;
        GetClientRect(w, &r);
        return r;
    }
    static RECT Outer(HWND w) {
        RECT r;
        GetWindowRect(w, &r);
        return r;
    }
};

TEST_F(MenuBarTest, ItemsThatDoNotFitBeginANewLineAndTheClientAreaGivesItsRoom) {
    struct Case {
        int16_t clientWidth;
        std::vector<int16_t> lines; // of Archivo, Editar, Ver, Ayuda
    } cases[] = {
        {300, {0, 0, 0, 0}}, {232, {0, 0, 0, 0}}, // all four end to end
        {231, {0, 0, 0, 1}}, {176, {0, 0, 0, 1}}, {175, {0, 0, 1, 1}}, {136, {0, 0, 1, 1}},
        {135, {0, 1, 1, 2}}, {104, {0, 1, 1, 2}}, {103, {0, 1, 2, 2}}, {96, {0, 1, 2, 2}},
        {95, {0, 1, 2, 3}},  {72, {0, 1, 2, 3}}, // the widest item alone on its line
    };
    for (const Case &c : cases) {
        HWND w = MakeMenuWindow("Barra", static_cast<int16_t>(c.clientWidth + 2 * Side));
        EXPECT_EQ(HeadlessWindowState(w).menuLines, c.lines) << c.clientWidth;
        int16_t lines = static_cast<int16_t>(c.lines.back() + 1);
        RECT client = Client(w);
        EXPECT_EQ(client.right, c.clientWidth);
        EXPECT_EQ(client.bottom, 200 - AboveMenu - lines * HeadlessMenuBar - Side) << c.clientWidth;
        EXPECT_EQ(Outer(w).bottom - Outer(w).top, 200) << "the outer rectangle is the program's";
        DestroyWindow(w);
    }
}

// Between the frame's sides there is room for the caption's two boxes, system menu and
// minimize, and for the widest item of the bar, whichever is wider.
TEST_F(MenuBarTest, AWindowIsNeverNarrowerThanItsCaptionsBoxesOrItsWidestItem) {
    struct Case {
        const char *menu;
        int16_t narrowest;
    } cases[] = {
        {"Barra", 2 * Side + 72},                  // Archivo
        {"Corta", 2 * Side + 2 * HeadlessCaption}, // A is 24 wide, &B (&& shows one &) 32
    };
    for (const Case &c : cases) {
        HWND w = MakeMenuWindow(c.menu, 10);
        EXPECT_EQ(Outer(w).right - Outer(w).left, c.narrowest) << c.menu;
        EXPECT_EQ(HeadlessWindowState(w).minimumWidth, c.narrowest) << c.menu;
        MoveWindow(w, 0, 0, 1, 200, FALSE);
        EXPECT_EQ(Outer(w).right, c.narrowest) << c.menu;
        HeadlessUserMoves(w, {0, 0, 20, 200}); // the desktop stops the drag there
        EXPECT_EQ(Outer(w).right, c.narrowest) << c.menu;
        DestroyWindow(w);
    }
    EXPECT_EQ(HeadlessWindowState(MakeMenuWindow("Corta", 10)).menuLines,
              (std::vector<int16_t>{0, 1}));
}

TEST_F(MenuBarTest, WithoutAMenuTheNarrowestIsTheCaptionsBoxesBetweenTheBorders) {
    struct Case {
        DWORD style;
        int16_t narrowest;
    } cases[] = {
        {0xCE0000, 2 * Side + 2 * HeadlessCaption},                  // system menu, minimize
        {0xCE0000 | WS_MAXIMIZEBOX, 2 * Side + 3 * HeadlessCaption}, // and maximize
        {WS_CAPTION | WS_THICKFRAME, 2 * Side},                      // a caption without boxes
        {WS_POPUP, 1},                                               // no frame: as asked
    };
    for (const Case &c : cases) {
        HWND w = MakeWindow(c.style, {0, 0, 1, 100});
        EXPECT_EQ(Outer(w).right, c.narrowest) << std::hex << c.style;
        DestroyWindow(w);
    }
}

// Narrower than its items side by side, the window's client area loses a line's height though
// its outer rectangle keeps its height: the program hears of it as of any change of size, and
// of its client area's origin going down by that line, as Windows moves the client area.
TEST_F(MenuBarTest, AResizeAcrossAWrapIsAChangeOfTheClientsSize) {
    HWND w = MakeMenuWindow("Barra", 300, 100);
    received.clear();
    HeadlessUserMoves(w, {10, 20, 10 + 2 * Side + 231, 120});
    ASSERT_EQ(Messages(), (std::vector<UINT>{WM_MOVE, WM_SIZE}));
    EXPECT_EQ(received[0].lParam, MAKELPARAM(10 + Side, 20 + AboveMenu + 2 * HeadlessMenuBar));
    EXPECT_EQ(received[1].lParam, MAKELPARAM(231, 100 - AboveMenu - 2 * HeadlessMenuBar - Side));
    // Too low for the frame with both lines, the window is made as tall as its frame.
    MoveWindow(w, 10, 20, 2 * Side + 231, 1, FALSE);
    EXPECT_EQ(Outer(w).bottom - Outer(w).top, AboveMenu + 2 * HeadlessMenuBar + Side);
    EXPECT_EQ(Client(w).bottom, 0);
    received.clear();
    HeadlessUserMoves(w, {10, 20, 10 + 2 * Side + 232, 120});
    ASSERT_EQ(Messages(), (std::vector<UINT>{WM_MOVE, WM_SIZE}));
    EXPECT_EQ(received[0].lParam, MAKELPARAM(10 + Side, 20 + AboveMenu + HeadlessMenuBar));
    EXPECT_EQ(received[1].lParam, MAKELPARAM(232, 100 - AboveMenu - HeadlessMenuBar - Side));
    EXPECT_EQ(HeadlessWindowState(w).menuLines, (std::vector<int16_t>{0, 0, 0, 0}));
}

RECT dialogOuter;

BOOL CALLBACK LookAndEnd(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    GetWindowRect(dialog, &dialogOuter);
    EndDialog(dialog, 1);
    return TRUE;
}

// A dialog is placed in its owner's client area, which begins below every line of the bar.
TEST_F(MenuBarTest, ADialogIsPlacedBelowEveryLineOfItsOwnersBar) {
    std::vector<int16_t> tops;
    for (int16_t width : {300, 2 * Side + 175}) {
        HWND owner = MakeMenuWindow("Barra", width);
        ASSERT_EQ(DialogBoxParam(instance, "Caja", owner, LookAndEnd, 0), 1);
        tops.push_back(dialogOuter.top);
        DestroyWindow(owner);
    }
    EXPECT_EQ(tops[1] - tops[0], HeadlessMenuBar) << "two lines at 175, one at 292";
}

// An item wider than the bar still begins its line, and the next begins the next one.
TEST_F(MenuBarTest, AnItemWiderThanTheBarHasALineOfItsOwn) {
    const int16_t widths[] = {72, 64, 10};
    EXPECT_EQ(MenuBarLines(widths, 50), (std::vector<int16_t>{0, 1, 2}));
    EXPECT_EQ(MenuBarLines(widths, 74), (std::vector<int16_t>{0, 1, 1}));
    EXPECT_EQ(MenuBarLines({}, 50), (std::vector<int16_t>{}));
}

} // namespace
