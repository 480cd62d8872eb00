// refrano itself on a desktop of the tests' own, as a person lives with it: where its window
// appears, that it comes and goes on its timer without taking the keyboard, that it follows a
// resize, that a second start hands its number over, the configuration dialog with its font
// chooser, and what the end of the session keeps.
#include "refrano_desktop.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <sstream>

namespace {

class RefranoTest : public RefranoDesktop {
  protected:
    Started editor;

    void TearDown() override {
        Stop(editor);
        RefranoDesktop::TearDown();
    }

    // Closed by its close button, it saves its history, whose last number is the one shown.
    void ExpectClosedHavingShownLast(Started &copy, const std::string &number) {
        ASSERT_TRUE(Activate(window)) << Focus();
        Tool("xdotool key --clearmodifiers alt+F4");
        EXPECT_EQ(WaitForExit(copy, 5000), 0) << copy.Output();
        std::string history = Key("Ultimas citas", "l_000");
        EXPECT_EQ(history.substr(history.rfind(' ') + 1), number) << Profile();
    }

    // Another program's window has the keyboard, as the person's editor would: where it is.
    std::string FocusOnAnotherProgram() {
        std::string other;
        editor = OtherProgramWithFocus(other);
        return Focus();
    }

    // The first start: its window, once shown.
    void StartShown(const std::string &arguments = "", const std::string &program = REFRANO) {
        Started &p = StartRefrano(arguments, program);
        ASSERT_TRUE(WaitUntil([this] { return GeometryOf(window = WindowNamed(Title)).viewable; }))
            << p.Output();
        Quiet();
    }

    // The window has stopped moving: the desktop and the program agree on its size.
    void Quiet() {
        WaitUntilSteady([this] {
            XGeometry g = GeometryOf(window);
            return std::vector<int>{g.x, g.y, g.width, g.height};
        });
    }

    // Through the menu, by the keyboard; the dialog once it has the keyboard.
    std::string OpenConfigurationDialog() {
        if (!OpenMenu(window, started.front().pid, "m")) return "";
        Tool("xdotool key Home Return"); // the first entry: "&Copiar cita" shares its C
        std::string dialog;
        WaitUntil([&] { return !(dialog = WindowNamed("Configuración de Refrano")).empty(); });
        bool focused = WaitUntil([&] { return GeometryOf(dialog).viewable && Focus() != window; });
        return focused ? dialog : "";
    }

    // What a paste in another program gets.
    static std::string Clipboard() { return Tool(CLIPBOARD_TEXT); }
};

// The help answers without a display, and says what the program is in words a person reads:
// the module's own description is the program's of old, spelling and all.
TEST(RefranoHelp, SaysWhatTheProgramIsInItsOwnWords) {
    ProcessResult help = RunProcess({.argv = {REFRANO, "--help"}, .unset = {"DISPLAY"}});
    EXPECT_EQ(help.status, 0) << help.errors;
    EXPECT_EQ(help.output.rfind("refrano: Recopilación de citas\n", 0), 0) << help.output;
}

TEST_F(RefranoTest, AppearsAtItsPlacementOnTopWithoutTakingTheFocus) {
    WriteProfile("[PosVentana]\nx=200\ny=150\nancho=360\n");
    std::string focus = FocusOnAnotherProgram();
    StartShown();
    EXPECT_EQ(Focus(), focus);
    EXPECT_NE(Tool("xprop -id " + window + " _NET_WM_STATE").find("_NET_WM_STATE_ABOVE"),
              std::string::npos);
    XGeometry g = GeometryOf(window);
    std::vector<int> frame = FrameExtentsOf(window); // left, right, top, bottom
    ASSERT_EQ(frame.size(), 4u);
    EXPECT_EQ(g.x - frame[0], 200);
    EXPECT_EQ(g.y - frame[2], 150);
    EXPECT_EQ(g.width + frame[0] + frame[1], 360);
}

// A place stored on a screen no longer there: the window comes up inside the screen's work
// area (the whole 1280 x 800 screen here, with no panels), with its stored width, and the new
// place is the one kept.
TEST_F(RefranoTest, APlaceOffEveryScreenIsBroughtIntoTheNearest) {
    constexpr int AgainstTheFarEdge = -1;
    struct Case {
        int x, y;
        int left, top; // where it is brought
    };
    for (Case c : {Case{3000, 2000, AgainstTheFarEdge, AgainstTheFarEdge}, Case{-900, 300, 0, 300},
                   Case{400, -700, 400, 0}}) {
        WriteProfile("[Config]\nSecsVisible=600\n[PosVentana]\nx=" + std::to_string(c.x) +
                     "\ny=" + std::to_string(c.y) + "\nancho=360\n");
        StartShown();
        XGeometry g = GeometryOf(window);
        std::vector<int> frame = FrameExtentsOf(window); // left, right, top, bottom
        ASSERT_EQ(frame.size(), 4u);
        int left = g.x - frame[0], top = g.y - frame[2];
        int right = g.x + g.width + frame[1], bottom = g.y + g.height + frame[3];
        std::string at = std::to_string(c.x) + "," + std::to_string(c.y);
        EXPECT_EQ(right - left, 360) << at;
        EXPECT_EQ(left, c.left == AgainstTheFarEdge ? 1280 - 360 : c.left) << at;
        EXPECT_EQ(c.top == AgainstTheFarEdge ? bottom : top,
                  c.top == AgainstTheFarEdge ? 800 : c.top)
            << at;
        EXPECT_TRUE(WaitUntil([&] { return Key("PosVentana", "x") == std::to_string(left); }))
            << at << "\n"
            << Profile();
        EXPECT_EQ(Key("PosVentana", "y"), std::to_string(top)) << at;
        EXPECT_EQ(Key("PosVentana", "ancho"), "360") << at;
        Stop(started.back());
    }
}

// On a screen of 192 pixels per inch the window is as wide to the eye as at 96 without a
// stored width; a stored width is pixels, as it always was.
TEST_F(RefranoTest, TheDefaultWidthFollowsThePixelsPerInch) {
    for (const char *stored : {"", "[PosVentana]\nx=10\ny=10\nancho=360\n"}) {
        WriteProfile(std::string("[Config]\nSecsVisible=600\n") + stored);
        started.push_back(StartProcess({.argv = {REFRANO, "2"}, .set = {"QT_FONT_DPI=192"}},
                                       *scratch / "refrano-dpi.log"));
        ASSERT_TRUE(WaitUntil([this] { return GeometryOf(window = WindowNamed(Title)).viewable; }))
            << started.back().Output();
        Quiet();
        XGeometry g = GeometryOf(window);
        std::vector<int> frame = FrameExtentsOf(window); // left, right, top, bottom
        ASSERT_EQ(frame.size(), 4u);
        EXPECT_EQ(g.width + frame[0] + frame[1], *stored ? 360 : 600) << stored;
        Stop(started.back());
    }
}

using Pixel = std::array<int, 3>;

// What the window shows, as the X server has it: its pixels, row by row; none when the picture
// could not be taken.
struct Screenshot {
    int width = 0, height = 0;
    std::vector<Pixel> pixels;
    const Pixel &At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

Screenshot Take(const std::string &window) {
    std::istringstream in(Tool("import -window " + window + " -depth 8 ppm:-"));
    Screenshot shot;
    std::string magic;
    int most = 0;
    in >> magic >> shot.width >> shot.height >> most;
    in.get();
    if (magic != "P6" || most != 255) return {};
    shot.pixels.resize(size_t(shot.width) * size_t(shot.height));
    for (Pixel &p : shot.pixels)
        for (int &c : p)
            c = static_cast<unsigned char>(in.get());
    return shot;
}

// The window's pixels that have a colour (not a grey, which text is drawn in) and are not one of
// the sixteen the icons are drawn in: a blur of an icon scaled by other than whole pixels.
int BlurredIconPixels(const std::string &window) {
    Screenshot shot = Take(window);
    if (shot.pixels.empty()) return -1;
    static const std::set<Pixel> icons = {
        {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},  {0, 0, 128}, {128, 0, 128},
        {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},    {0, 255, 0}, {255, 255, 0},
        {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    int blurred = 0, coloured = 0;
    for (const Pixel &p : shot.pixels) {
        if (p[0] == p[1] && p[1] == p[2]) continue;
        ++coloured;
        if (!icons.count(p)) ++blurred;
    }
    return coloured == 0 ? -1 : blurred; // no colour at all: no icon was seen
}

// Once the window shows its icon, which on a busy machine comes a while after the window.
int BlurredIconPixelsOnceShown(const std::string &window) {
    int blurred = -1;
    WaitUntil([&] { return (blurred = BlurredIconPixels(window)) >= 0; });
    return blurred;
}

// Xft.dpi 192, as a desktop sets it for a screen of twice the usual pixels: the text and the
// menu are twice as tall, and the icon twice as large by whole pixels. The resources are the
// suite's server's: they are put back as they were.
TEST_F(RefranoTest, AtXftDpi192TheWindowIsTwiceAsTallAndItsIconSharp) {
    if (!HaveTool("xrdb") || !HaveTool("import")) GTEST_SKIP() << "xrdb or import is missing";
    WriteProfile("[Config]\nSecsVisible=600\nMostrarIconos=si\n");
    StartShown("2");
    int usual = GeometryOf(window).height;
    EXPECT_EQ(BlurredIconPixelsOnceShown(window), 0);
    Stop(started.back());
    std::string resources = *scratch / "resources";
    Tool("xrdb -query > " + resources);
    Tool("echo 'Xft.dpi: 192' | xrdb -merge");
    StartShown("2");
    Tool("xrdb -load " + resources);
    int twice = GeometryOf(window).height;
    EXPECT_GE(twice, 19 * usual / 10) << usual << " then " << twice;
    EXPECT_LE(twice, 25 * usual / 10) << usual << " then " << twice;
    EXPECT_EQ(BlurredIconPixelsOnceShown(window), 0);
}

// QT_SCALE_FACTOR=2: the place is kept in the program's pixels, which are Qt's, twice the
// screen's here. Shown at the stored place (within the pixel that halving the frame's odd
// widths costs), it keeps that place over its cycles, and the same numbers place it at a scale
// of 1 again.
TEST_F(RefranoTest, UnderAScaleFactorThePlaceIsKeptInTheProgramsPixels) {
    const std::string place = "[PosVentana]\nx=100\ny=120\nancho=360\n";
    for (int scale : {2, 1}) {
        WriteProfile("[Config]\nSecsVisible=1\nSecsOculto=1\nMostrarIconos=si\n" + place);
        std::string focus = FocusOnAnotherProgram();
        started.push_back(StartProcess(
            {.argv = {REFRANO, "2"}, .set = {"QT_SCALE_FACTOR=" + std::to_string(scale)}},
            *scratch / "refrano-scale.log"));
        ASSERT_TRUE(WaitUntil([this] { return GeometryOf(window = WindowNamed(Title)).viewable; }))
            << started.back().Output();
        Quiet();
        XGeometry g = GeometryOf(window);
        std::vector<int> frame = FrameExtentsOf(window); // left, right, top, bottom
        ASSERT_EQ(frame.size(), 4u);
        EXPECT_NEAR(g.x - frame[0], 100 * scale, 1) << scale;
        EXPECT_NEAR(g.y - frame[2], 120 * scale, 1) << scale;
        EXPECT_NEAR(g.width + frame[0] + frame[1], 360 * scale, 2) << scale;
        if (HaveTool("import")) {
            EXPECT_EQ(BlurredIconPixelsOnceShown(window), 0) << scale;
        }
        Cycles c = WatchCycles(window, focus, 2, 15000, *scratch / "scale.xev");
        EXPECT_GE(c.shows, 2);
        EXPECT_EQ(Key("PosVentana", "x"), "100") << Profile();
        EXPECT_EQ(Key("PosVentana", "y"), "120");
        EXPECT_EQ(Key("PosVentana", "ancho"), "360");
        Stop(started.back());
        Stop(editor);
    }
}

TEST_F(RefranoTest, ComesAndGoesOnItsTimerLeavingTheFocusWhereItWas) {
    WriteProfile("[Config]\nSecsVisible=1\nSecsOculto=1\n");
    std::string focus = FocusOnAnotherProgram();
    StartShown();
    Cycles c = WatchCycles(window, focus, 2, 15000, *scratch / "cycles.xev");
    EXPECT_GE(c.shows, 2);
    EXPECT_GE(c.hides, 2);
}

// Quote 461 takes several lines at the usual width, and more in a narrower window.
TEST_F(RefranoTest, RefitsItsHeightWhenThePersonResizesIt) {
    WriteProfile("[PosVentana]\nx=100\ny=100\nancho=300\n");
    StartShown("461");
    XGeometry first = GeometryOf(window);
    std::vector<int> frame = FrameExtentsOf(window);
    ASSERT_EQ(frame.size(), 4u);
    // The program refits after the desktop has resized it: a slow machine sees the new width
    // with the old height for a while.
    Tool("xdotool windowsize " + window + " 180 40");
    EXPECT_TRUE(WaitUntil([&] {
        XGeometry g = GeometryOf(window);
        return g.width == 180 && g.height > first.height;
    })) << GeometryOf(window).height;
    const std::string narrowWidth = std::to_string(180 + frame[0] + frame[1]);
    EXPECT_TRUE(WaitUntil([&] { return Key("PosVentana", "ancho") == narrowWidth; })) << Profile();
    Tool("xdotool windowsize " + window + " " + std::to_string(first.width) + " 40");
    EXPECT_TRUE(WaitUntil([&] {
        XGeometry g = GeometryOf(window);
        return g.width == first.width && g.height == first.height;
    })) << GeometryOf(window).height;
}

// The window has no maximize box; a double click on the caption maximizes in openbox.
TEST_F(RefranoTest, KeepsItsSizeWhenTheDesktopMaximizesIt) {
    WriteProfile("[PosVentana]\nx=200\ny=150\nancho=300\n");
    StartShown();
    XGeometry before = GeometryOf(window);
    std::vector<int> frame = FrameExtentsOf(window);
    ASSERT_EQ(frame.size(), 4u);
    std::string caption =
        std::to_string(before.x + before.width / 2) + " " + std::to_string(before.y - frame[2] / 2);
    WindowEvents events(window, *scratch / "maximize.xev");
    Tool("xdotool mousemove " + caption + " click --repeat 2 --delay 80 1");
    ASSERT_TRUE(WaitUntil([&] { return events.Count("_NET_WM_STATE") > 0; }))
        << "the desktop did not maximize it";
    Quiet();
    XGeometry after = GeometryOf(window);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(Tool("xprop -id " + window + " _NET_WM_STATE").find("MAXIMIZED"), std::string::npos);
    EXPECT_EQ(Key("PosVentana", "ancho"), "300") << Profile();
}

// The lines of text in the menu bar at the window's top (the bar's colour down to where the
// client area's begins), each with the columns its text takes. A mnemonic's underline, a row or
// two below its letter, is part of its line.
struct TextLine {
    int top = 0, bottom = 0, left = 0, right = 0;
};

std::vector<TextLine> MenuBarTextLines(const Screenshot &shot, int &barHeight) {
    barHeight = 0;
    if (shot.pixels.empty()) return {};
    const Pixel bar = shot.At(0, 0);
    while (barHeight < shot.height && shot.At(0, barHeight) == bar)
        ++barHeight;
    constexpr int UnderlineGap = 2;
    std::vector<TextLine> lines;
    for (int y = 0; y < barHeight; ++y) {
        int left = shot.width, right = -1;
        for (int x = 0; x < shot.width; ++x)
            if (shot.At(x, y)[0] < 100) left = std::min(left, x), right = std::max(right, x);
        if (right < 0) continue;
        if (lines.empty() || y - lines.back().bottom > UnderlineGap + 1)
            lines.push_back({y, y, left, right});
        TextLine &l = lines.back();
        l = {l.top, y, std::min(l.left, left), std::max(l.right, right)};
    }
    return lines;
}

// One of the program's menus is on the screen: a window of the program that the window manager
// leaves alone. (Qt names a menu a drop-down the first time it shows, a plain window after.)
bool MenuShown(pid_t program) {
    for (const std::string &id :
         Lines(Tool("xdotool search --onlyvisible --pid " + std::to_string(program))))
        if (Tool("xwininfo -id " + id).find("Override Redirect State: yes") != std::string::npos)
            return true;
    return false;
}

// Narrower than its two menus side by side (below the 101 pixels that once was its narrowest),
// the window shows "Ayuda" on a second line, at the bar's right end; each menu opens by a click
// on its line and by Alt and its letter. At its narrowest the caption has room for its three
// buttons (window menu, minimize, close), each about as wide as the caption is high.
TEST_F(RefranoTest, ANarrowWindowShowsItsMenuOnTwoLinesEachItemInReach) {
    if (!HaveTool("import")) GTEST_SKIP() << "import (ImageMagick) is not installed";
    WriteProfile("[Config]\nSecsVisible=600\n[PosVentana]\nx=200\ny=150\nancho=40\n");
    StartShown("24");
    std::vector<int> frame = FrameExtentsOf(window); // left, right, top, bottom
    ASSERT_EQ(frame.size(), 4u);
    XGeometry g = GeometryOf(window);
    int outer = g.width + frame[0] + frame[1];
    EXPECT_GE(outer, frame[0] + 3 * (frame[2] - frame[0]) + frame[1]);
    EXPECT_LT(outer, 101);
    EXPECT_TRUE(WaitUntil([&] { return Key("PosVentana", "ancho") == std::to_string(outer); }))
        << Profile();
    Tool("xdotool windowsize " + window + " 10 " + std::to_string(g.height));
    Quiet();
    EXPECT_EQ(GeometryOf(window).width, g.width) << "the desktop keeps it at its narrowest";

    Tool("import -window " + window + " " + ShellWord(*scratch / "narrow.png"));
    int barHeight = 0;
    std::vector<TextLine> lines = MenuBarTextLines(Take(window), barHeight);
    ASSERT_EQ(lines.size(), 2u) << "bar " << barHeight << " high; see " << *scratch / "narrow.png";
    EXPECT_LT(lines[0].left, g.width / 4) << "Menu at the left";
    EXPECT_GT(lines[1].right, 3 * g.width / 4) << "Ayuda at the right end";
    EXPECT_GT(lines[1].top, lines[0].bottom);
    EXPECT_LT(lines[1].bottom, barHeight);

    // Each menu opened by a click on its line, then by Alt and its letter: the dialog that its
    // first entry opens says which menu it was.
    struct {
        std::string alt;
        const TextLine &line;
        const char *dialog;
    } menus[] = {{"m", lines[0], "Configuración de Refrano"}, {"a", lines[1], "Acerca de Refrano"}};
    for (const auto &m : menus) {
        int x = g.x + (m.line.left + m.line.right) / 2, y = g.y + (m.line.top + m.line.bottom) / 2;
        // A click highlights no entry yet; Alt and a letter the first.
        const std::pair<std::string, const char *> ways[] = {
            {"mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1", "Down"},
            {"key --clearmodifiers alt+" + m.alt, "Home"}};
        for (const auto &[open, first] : ways) {
            ASSERT_TRUE(Activate(window)) << Focus();
            Tool("xdotool " + open);
            ASSERT_TRUE(WaitUntil([this] { return MenuShown(started.front().pid); })) << open;
            Tool(std::string("xdotool key ") + first + " Return");
            std::string dialog;
            auto shown = [&] { return GeometryOf(dialog = WindowNamed(m.dialog)).viewable; };
            ASSERT_TRUE(WaitUntil(shown)) << open << ": " << m.dialog;
            ASSERT_TRUE(Activate(dialog));
            Tool("xdotool key Escape");
            ASSERT_TRUE(WaitUntil([&] { return WindowNamed(m.dialog).empty(); })) << m.dialog;
        }
    }
}

// The about box has no minimize box; the desktop offers one all the same.
TEST_F(RefranoTest, ADialogComesBackWhenTheDesktopIconifiesIt) {
    WriteProfile("");
    StartShown();
    ASSERT_TRUE(OpenMenu(window, started.front().pid, "a"));
    Tool("xdotool key c");
    std::string about;
    ASSERT_TRUE(
        WaitUntil([&] { return GeometryOf(about = WindowNamed("Acerca de Refrano")).viewable; }));
    WindowEvents events(about, *scratch / "iconify.xev");
    Tool("xdotool windowminimize " + about);
    ASSERT_TRUE(WaitUntil([&] { return events.Count("UnmapNotify") > 0; }))
        << "the desktop did not iconify it";
    EXPECT_TRUE(WaitUntil([&] {
        return events.Count("MapNotify") > 0 && GeometryOf(about).viewable &&
               Tool("xprop -id " + about + " WM_STATE").find("Normal") != std::string::npos;
    })) << Tool("xprop -id " + about + " WM_STATE");
    ASSERT_TRUE(Activate(about)) << Focus();
    Tool("xdotool key Return");
    EXPECT_TRUE(WaitUntil([] { return WindowNamed("Acerca de Refrano").empty(); }));
}

// The quote on the clipboard for the desktop's other programs, in UTF-8 with its own lines and
// its author: by Ctrl+C once the person has clicked the window, and by the menu's "Copiar cita".
TEST_F(RefranoTest, CtrlCAndTheMenuPutTheQuoteOnTheClipboard) {
    WriteProfile("[Config]\nSecsVisible=600\n");
    const std::string focus = FocusOnAnotherProgram();
    StartShown("503");
    EXPECT_EQ(Focus(), focus) << "shown without the keyboard";
    XGeometry g = GeometryOf(window); // the menu bar at its top, the quote below
    Tool("xdotool mousemove " + std::to_string(g.x + g.width / 2) + " " +
         std::to_string(g.y + g.height - 6) + " click 1");
    ASSERT_TRUE(WaitUntil([this] { return Focus() == window; })) << Focus();
    Tool("xdotool key --clearmodifiers ctrl+c");
    const std::string quevedo = "Fue sueño ayer; mañana será tierra.\n"
                                "¡Poco antes, nada; y poco después, humo!\n"
                                "\n"
                                "-- Francisco de Quevedo";
    EXPECT_TRUE(WaitUntil([&] { return Clipboard() == quevedo; })) << Clipboard();
    ExpectClosedHavingShownLast(started.back(), "503");

    // "&Copiar cita" is the second entry.
    StartShown("24");
    ASSERT_TRUE(OpenMenu(window, started.back().pid, "m"));
    Tool("xdotool key Home Down Return");
    EXPECT_TRUE(WaitUntil([&] { return Clipboard() == "A quien madruga,\nDios le ayuda."; }))
        << Clipboard();
}

TEST_F(RefranoTest, ASecondStartHandsItsNumberToTheFirst) {
    WriteProfile("[Config]\nSecsVisible=1\nSecsOculto=600\n");
    StartShown();
    ASSERT_TRUE(WaitUntil([&] { return !GeometryOf(window).viewable; }));
    Started &second = StartRefrano("15");
    EXPECT_EQ(WaitForExit(second, 5000), 0) << second.Output();
    EXPECT_TRUE(WaitUntil([&] { return GeometryOf(window).viewable; }, 3000));
    ExpectClosedHavingShownLast(started.front(), "15");
}

// Qt's own options are Qt's: -display names the desktop (DISPLAY names none here), -style
// the look; the quote number after them keeps its meaning.
TEST_F(RefranoTest, QtsOptionsReachQtAndTheQuoteNumberTheProgram) {
    WriteProfile("[Config]\nSecsVisible=600\n");
    std::string display = getenv("DISPLAY");
    started.push_back(
        StartProcess({.argv = {REFRANO, "-display", display, "-style", "Fusion", "15"},
                      .set = {"DISPLAY=:9999"}},
                     *scratch / "refrano-options.log"));
    ASSERT_TRUE(WaitUntil([this] { return GeometryOf(window = WindowNamed(Title)).viewable; }))
        << started.back().Output();
    Quiet();
    ExpectClosedHavingShownLast(started.back(), "15");
}

// The keyboard goes as it does on Windows: the first edit has the focus with its text
// selected, Tab moves on, a mnemonic presses its button; the font chooser is the desktop's.
TEST_F(RefranoTest, TheConfigurationDialogAndItsFontChooser) {
    WriteProfile("");
    StartShown("461");
    std::string dialog = OpenConfigurationDialog();
    ASSERT_FALSE(dialog.empty());
    // Typed ahead, all at once: each key lands where the keys before it left the focus.
    Tool("xdotool key --delay 0 7 Tab 9 alt+f");
    std::string chooser;
    ASSERT_TRUE(WaitUntil([&] {
        std::vector<std::string> windows = Lines(Tool("xdotool search --onlyvisible --name ."));
        for (const std::string &w : windows)
            if (w != window && w != dialog && GeometryOf(w).width > 200) chooser = w;
        return !chooser.empty();
    }));
    // In the program's language, through Qt's own translations.
    EXPECT_NE(
        Tool("xprop -id " + chooser + " _NET_WM_NAME").find("\"Seleccionar un tipo de letra\""),
        std::string::npos);
    Tool("xdotool key Return");
    ASSERT_TRUE(WaitUntil([&] { return !GeometryOf(chooser).viewable; }));
    // "&Vale" shares its letter with "Segundos &visible:", so the key only moves the focus to
    // it; Enter then presses it.
    Tool("xdotool key alt+v Return");
    // The settings are written section by section; the author's font comes last.
    ASSERT_TRUE(WaitUntil([&] { return !Key("AutorFont", "Puntos").empty(); })) << Profile();
    EXPECT_EQ(Key("Config", "SecsOculto"), "9");
    EXPECT_EQ(Key("Config", "SecsVisible"), "7");
    EXPECT_FALSE(Key("TxFont", "Nombre").empty()) << Profile();
    EXPECT_NE(Key("TxFont", "Nombre"), "System"); // the face the chooser named
    EXPECT_EQ(Key("TxFont", "Puntos"), "10");
}

// Without a mouse, or from a launcher's shortcut: a start with an option asks the running copy,
// which opens the dialog asked for with the keyboard in it, or shows its next quote at once; a
// wrong option is refused with a word on what there is. With no copy running, the start is
// the copy, and its first quote comes with the dialog asked for.
TEST_F(RefranoTest, AStartWithAnOptionReachesTheDialogsAndTheNextQuote) {
    WriteProfile("[Config]\nSecsVisible=600\nSecsOculto=600\n");
    std::string focus = FocusOnAnotherProgram();
    StartShown("326");
    ASSERT_EQ(Focus(), focus);
    const struct {
        const char *option, *caption;
    } dialogs[] = {{"--configuracion", "Configuración de Refrano"},
                   {"--acerca", "Acerca de Refrano"}};
    for (const auto &d : dialogs) {
        Started &asking = StartRefrano(d.option);
        EXPECT_EQ(WaitForExit(asking, 5000), 0) << asking.Output();
        std::string dialog;
        EXPECT_TRUE(WaitUntil([&] {
            dialog = WindowNamed(d.caption);
            return !dialog.empty() && GeometryOf(dialog).viewable && Focus() == dialog;
        })) << d.option
            << ": " << Focus();
        Tool("xdotool key Escape");
        EXPECT_TRUE(WaitUntil([&] { return !GeometryOf(dialog).viewable; })) << d.option;
    }
    ProcessResult wrong = RunProcess({.argv = {REFRANO, "--configurar"}});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.errors.find("--configurar"), std::string::npos) << wrong.errors;
    EXPECT_NE(wrong.errors.find("--help"), std::string::npos) << wrong.errors;

    Started &next = StartRefrano("--siguiente");
    EXPECT_EQ(WaitForExit(next, 5000), 0) << next.Output();
    ASSERT_TRUE(Activate(window)) << Focus();
    Tool("xdotool key --clearmodifiers alt+F4");
    ASSERT_EQ(WaitForExit(started.front(), 5000), 0) << started.front().Output();
    std::string history = Key("Ultimas citas", "l_000");
    std::vector<std::string> shown;
    for (std::istringstream in(history); in;) {
        std::string number;
        if (in >> number) shown.push_back(number);
    }
    ASSERT_GE(shown.size(), 2u) << Profile();
    EXPECT_EQ(shown[shown.size() - 2], "326") << history;
    EXPECT_NE(shown.back(), "326") << history;

    Started &first = StartRefrano("--acerca");
    std::string about;
    EXPECT_TRUE(WaitUntil([&] {
        about = WindowNamed("Acerca de Refrano");
        return !about.empty() && GeometryOf(about).viewable && Focus() == about;
    })) << first.Output();
    EXPECT_TRUE(GeometryOf(WindowNamed(Title)).viewable);
    Tool("xdotool key Escape");
}

// Alt+V from the first edit goes to "&Vale" without pressing it, and back to the edit the
// label "Segundos &visible:" names; only Enter closes the dialog, with what was typed between.
TEST_F(RefranoTest, AMnemonicOfALabelAndAButtonOnlyMovesTheFocus) {
    WriteProfile("");
    StartShown();
    std::string dialog = OpenConfigurationDialog();
    ASSERT_FALSE(dialog.empty());
    Tool("xdotool key --delay 0 alt+v alt+v 4 alt+v");
    Tool("xdotool key Return");
    ASSERT_TRUE(WaitUntil([&] { return !Key("AutorFont", "Puntos").empty(); })) << Profile();
    EXPECT_EQ(Key("Config", "SecsVisible"), "4");
}

#ifdef ATSPI_TREE
// A screen reader on a session bus of the test's own, as the desktop's accessibility service
// runs it: what it learns of the program's window and of its dialog's controls.
class ScreenReaderTest : public RefranoTest {
  protected:
    Started bus, launcher;

    void SetUp() override {
        RefranoTest::SetUp();
        if (IsSkipped() || HasFailure()) return;
        for (const char *tool : {"dbus-daemon", "/usr/libexec/at-spi-bus-launcher"})
            if (access(tool, X_OK) != 0 && !HaveTool(tool)) GTEST_SKIP() << tool << " is missing";
        bus = Start({"dbus-daemon", "--session", "--nofork", "--print-address"},
                    *scratch / "bus.log");
        ASSERT_TRUE(WaitUntil([&] { return bus.Output().find('\n') != std::string::npos; }));
        setenv("DBUS_SESSION_BUS_ADDRESS", Lines(bus.Output()).front().c_str(), 1);
        setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
        launcher = Start({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"},
                         *scratch / "atspi.log");
    }

    void TearDown() override {
        RefranoTest::TearDown();
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        unsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
        Stop(launcher, SIGTERM);
        Stop(bus, SIGTERM);
    }

    // The program's accessible objects, a line each: depth|role|name|description|showing.
    std::vector<std::string> Tree() { return Lines(TreeText()); }

    // The tree as atspi_tree writes it, of the copy still running that started first.
    std::string TreeText() {
        auto running = std::find_if(started.begin(), started.end(),
                                    [](const Started &p) { return p.pid > 0; });
        return running == started.end()
                   ? ""
                   : Tool(std::string(ATSPI_TREE) + " " + std::to_string(running->pid));
    }

    // The objects of the tree from the first whose line has start in it, to the next one as
    // shallow (its own subtree).
    std::vector<std::string> Subtree(const std::string &start) {
        std::vector<std::string> tree = Tree(), found;
        int depth = -1;
        for (const std::string &line : tree) {
            int d = atoi(line.c_str());
            if (depth >= 0 && d <= depth) break;
            if (depth < 0 && line.find(start) != std::string::npos) depth = d;
            if (depth >= 0) found.push_back(line);
        }
        return found;
    }

    bool Has(const std::vector<std::string> &objects, const std::string &part) {
        return std::any_of(objects.begin(), objects.end(),
                           [&](const std::string &o) { return o.find(part) != std::string::npos; });
    }
};

// The first line of objects with part in it, from the first, or -1.
int LineWith(const std::vector<std::string> &objects, const std::string &part) {
    auto at = std::find_if(objects.begin(), objects.end(),
                           [&](const std::string &o) { return o.find(part) != std::string::npos; });
    return at == objects.end() ? -1 : static_cast<int>(at - objects.begin());
}

// The window is a frame named by its caption; what it shows is a notification whose texts are
// the quote and its author, each a text object, in the order they read. Quote 326 has an author;
// quote 2, handed over by a second start, has none.
TEST_F(ScreenReaderTest, TheWindowGivesItsQuoteAndItsAuthorInTheOrderTheyRead) {
    WriteProfile("[Config]\nSecsVisible=3\nSecsOculto=600\n");
    StartShown("326");
    // The window reaches the bus before its texts do on a busy machine.
    std::vector<std::string> window;
    ASSERT_TRUE(WaitUntil(
        [&] {
            window = Subtree(Title);
            return Has(window, "|label|Miguel de Cervantes, 'Quijote de la Mancha'|");
        },
        10000))
        << TreeText();
    EXPECT_EQ(LineWith(window, std::string("|frame|") + Title + "|"), 0) << TreeText();
    int shows = LineWith(window, "2|notification|");
    int quote = LineWith(window, "3|label|En un lugar de la Mancha, de cuyo nombre no quiero "
                                 "acordarme,");
    int author = LineWith(window, "3|label|Miguel de Cervantes, 'Quijote de la Mancha'|");
    EXPECT_GT(shows, 0) << TreeText();
    EXPECT_EQ(quote, shows + 1) << TreeText();
    EXPECT_EQ(author, quote + 1) << TreeText();
    EXPECT_TRUE(Has(window, "galgo corredor.||showing")) << TreeText(); // the whole quote
    ASSERT_TRUE(WaitUntil([&] { return !GeometryOf(this->window).viewable; }));
    Started &second = StartRefrano("2");
    EXPECT_EQ(WaitForExit(second, 5000), 0) << second.Output();
    EXPECT_TRUE(WaitUntil([&] {
        window = Subtree(Title);
        return Has(window, "3|label|Cuando marzo mayea, mayo marcea.|") &&
               !Has(window, "Miguel de Cervantes");
    })) << TreeText();
}

// Each control has its role, the name its label gives it and the key that reaches it; the small
// scroll bars' arrows are named; the dialogs are dialogs named by their captions. The sound list
// is named by its choice, as Qt names lists on Linux, and labelled by its label, which a screen
// reader reads with it.
TEST_F(ScreenReaderTest, TheDialogsGiveEachControlItsRoleNameAndKey) {
    WriteProfile("[Config]\nSecsVisible=600\nSecsOculto=600\n");
    StartShown();
    std::string dialog = OpenConfigurationDialog();
    ASSERT_FALSE(dialog.empty());
    std::vector<std::string> controls;
    ASSERT_TRUE(WaitUntil([&] {
        controls = Subtree("|dialog|Configuración de Refrano|");
        return Has(controls, "|push button|Cancelar|");
    })) << TreeText();
    for (const char *control : {
             "|label|Segundos visible:||showing||",
             "|text|Segundos visible:||showing|Alt+v|text:",
             "|label|Segundos oculto:||showing||",
             "|text|Segundos oculto:||showing|Alt+o|text:",
             "|label|Sonido al mostrarse:||showing||",
             "|combo box|Ninguno||showing|Abajo||labelled by Sonido al mostrarse:",
             "|push button|Prueba||showing|Alt+P|",
             "|check box|Mostrar iconos con las citas||showing|Alt+i|",
             "|push button|Font texto||showing|Alt+F|",
             "|push button|Font autor||showing|Alt+T|",
             "|push button|Vale||showing|Alt+V|",
             "|push button|Cancelar||showing||",
             "|scroll bar|||showing||",
             "|push button|Arriba||showing||",
             "|push button|Abajo||showing||",
         })
        EXPECT_TRUE(Has(controls, control)) << control << "\n" << TreeText();
    // The font chooser without effects, for Latin text: its check boxes and its list of
    // writing systems are not on the screen.
    Tool("xdotool key alt+f");
    std::vector<std::string> chooser;
    ASSERT_TRUE(WaitUntil([&] {
        chooser = Subtree("|dialog|Seleccionar un tipo de letra|");
        return Has(chooser, "|push button|Aceptar|");
    }));
    EXPECT_TRUE(Has(chooser, "|check box|Tachado|"));
    EXPECT_FALSE(Has(chooser, "|check box|Tachado||showing"));
    EXPECT_FALSE(Has(chooser, "|check box|Subrayado||showing"));
    EXPECT_TRUE(Has(chooser, "|combo box|Latín||"));
    EXPECT_FALSE(Has(chooser, "|combo box|Latín||showing"));
    Tool("xdotool key Escape");
    ASSERT_TRUE(WaitUntil([&] { return !Has(Tree(), "|dialog|Seleccionar un tipo de letra|"); }));
    Tool("xdotool key Escape");
    ASSERT_TRUE(WaitUntil([&] { return !GeometryOf(dialog).viewable; }));

    ASSERT_TRUE(OpenMenu(window, started.front().pid, "a"));
    Tool("xdotool key c");
    std::vector<std::string> about;
    ASSERT_TRUE(WaitUntil([&] {
        about = Subtree("|dialog|Acerca de Refrano|");
        return Has(about, "|push button|Vale||showing|Alt+V|");
    })) << TreeText();
    EXPECT_TRUE(Has(about, "|label|Refrano v1.0||showing||"));
    EXPECT_TRUE(Has(about, " citas y similares on-line para tu deleite,"));
    Tool("xdotool key Escape");
}

// Each new quote reaches a screen reader as a notification coming on the screen, with the
// quote's texts as its children, while the keyboard stays with the person's other program.
TEST_F(ScreenReaderTest, EachNewQuoteIsToldWithoutTakingTheFocus) {
    WriteProfile("[Config]\nSecsVisible=1\nSecsOculto=1\n");
    std::string focus = FocusOnAnotherProgram();
    ASSERT_FALSE(focus.empty());
    Started &copy = StartRefrano("326");
    Started events = Start({ATSPI_EVENTS, std::to_string(copy.pid)}, *scratch / "atspi-events.log");
    ASSERT_TRUE(WaitUntil([&] { return HasLine(events.Output(), "listening"); }))
        << events.Output();
    std::vector<std::string> told;
    EXPECT_TRUE(WaitUntil(
        [&] {
            told.clear();
            for (const std::string &line : Lines(events.Output()))
                if (line.rfind("showing|notification||", 0) == 0 &&
                    line.size() > strlen("showing|notification||") &&
                    std::find(told.begin(), told.end(), line) == told.end())
                    told.push_back(line);
            return told.size() >= 2;
        },
        30000))
        << events.Output();
    EXPECT_EQ(Focus(), focus);
    for (const std::string &line : Lines(events.Output()))
        EXPECT_NE(line.rfind("focused|", 0), 0u) << line;
    Stop(events, SIGTERM);
}

// A person's own quotes, made by refrano-coleccion from Debian's fortune files into their data
// folder: a copy of refrano with no module beside it shows them, one collection after another.
TEST_F(ScreenReaderTest, APersonsOwnCollectionIsTheOneShown) {
    const struct {
        const char *file, *firstQuote;
    } collections[] = {
        {"fortunes", "A day for firm decisions!!!!!"},
        {"literature", "A banker is a fellow who lends you his umbrella"},
        {"riddles", "FORTUNE PROVIDES QUESTIONS FOR THE GREAT ANSWERS: #13"},
    };
    const std::string copy = *scratch / "bin/refrano";
    std::filesystem::create_directories(*scratch / "bin");
    std::filesystem::copy_file(REFRANO, copy);
    WriteProfile("[Config]\nSecsVisible=600\nSecsOculto=600\n");
    for (const auto &c : collections) {
        const std::string source = std::string("/usr/share/games/fortunes/") + c.file;
        if (!std::filesystem::exists(source))
            GTEST_SKIP() << source << " is missing (fortunes-min)";
        ProcessResult built = RunProcess({.argv = {REFRANO_COLECCION, source}});
        ASSERT_EQ(built.status, 0) << built.errors;
        StartShown("1", copy);
        EXPECT_TRUE(WaitUntil([&] { return Has(Subtree(Title), std::string("|") + c.firstQuote); }))
            << c.file << "\n"
            << TreeText();
        ExpectClosedHavingShownLast(started.back(), "1");
    }
}
#endif

// The dialog manager moves the focus; the control that has it shows it, as after Qt's own Tab.
// From the second Tab on the focus is on the list, the buttons and the check box, which have
// no caret to blink: each shows the dialog differently.
TEST_F(RefranoTest, TheDialogShowsWhereTabPutTheFocus) {
    if (!HaveTool("import")) GTEST_SKIP() << "import (ImageMagick) is not installed";
    WriteProfile("");
    StartShown();
    std::string dialog = OpenConfigurationDialog();
    ASSERT_FALSE(dialog.empty());
    auto picture = [&] { return Tool("import -window " + dialog + " ppm:- | md5sum"); };
    Tool("xdotool key Tab");
    std::vector<std::string> pictures;
    for (int tab = 2; tab <= 8; ++tab) {
        Tool("xdotool key Tab");
        WaitUntilSteady(picture);
        pictures.push_back(picture());
    }
    std::vector<std::string> distinct = pictures;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_EQ(distinct.size(), pictures.size());
    Tool("xdotool key Escape");
}

// Zero seconds: the message box over the dialog, and nothing written until a valid number.
TEST_F(RefranoTest, ABadNumberOfSecondsIsRefusedWithAMessageBox) {
    WriteProfile("");
    StartShown();
    std::string dialog = OpenConfigurationDialog();
    ASSERT_FALSE(dialog.empty());
    Tool("xdotool type 0");
    Tool("xdotool key Return");
    std::string box;
    ASSERT_TRUE(WaitUntil([&] { return GeometryOf(box = WindowNamed("Error")).viewable; }));
    EXPECT_NE(Tool("xprop -id " + box + " WM_TRANSIENT_FOR").find("window id"), std::string::npos);
    Tool("xdotool key Return");
    ASSERT_TRUE(WaitUntil([&] { return !GeometryOf(box).viewable; }));
    EXPECT_TRUE(GeometryOf(dialog).viewable);
    EXPECT_EQ(Key("Config", "SecsVisible"), "");
    Tool("xdotool type 5"); // the edit has the focus back, its text selected
    Tool("xdotool key Return");
    EXPECT_TRUE(WaitUntil([&] { return Key("Config", "SecsVisible") == "5"; })) << Profile();
}

TEST_F(RefranoTest, TheEndOfTheSessionKeepsThePlacementNotTheHistory) {
    WriteProfile("[PosVentana]\nx=120\ny=130\nancho=320\n");
    StartShown();
    Tool("xdotool windowmove " + window + " 300 200");
    ASSERT_TRUE(WaitUntil([&] { return Key("PosVentana", "x") != "120"; })) << Profile();
    kill(started.front().pid, SIGTERM);
    EXPECT_EQ(WaitForExit(started.front(), 5000), 0);
    EXPECT_EQ(Profile().find("[Ultimas citas]"), std::string::npos) << Profile();
    EXPECT_EQ(Key("PosVentana", "ancho"), "320");
}

#ifdef FAKE_SESSION_MANAGER
// The desktop's session manager: a save of the session leaves the program running; the end
// of the session keeps the placement, not the history, and the program ends at once.
TEST_F(RefranoTest, TheSessionManagerSavesAndEndsTheSession) {
    WriteProfile("[PosVentana]\nx=120\ny=130\nancho=320\n");
    int orders[2];
    ASSERT_EQ(pipe2(orders, O_CLOEXEC), 0); // the end of the orders reaches it
    Started session = Start({FAKE_SESSION_MANAGER}, *scratch / "session.log", orders[0]);
    close(orders[0]);
    auto order = [&](const std::string &what) {
        std::string line = what + "\n";
        ASSERT_EQ(write(orders[1], line.data(), line.size()), ssize_t(line.size()));
    };
    auto said = [&](const std::string &line, int times) {
        return WaitUntil([&] {
            std::vector<std::string> lines = Lines(session.Output());
            return std::count(lines.begin(), lines.end(), line) >= times;
        });
    };
    // ICE may warn first, for one: /tmp/.ICE-unix was made by an ordinary user, not by root.
    std::string address;
    ASSERT_TRUE(WaitUntil([&] {
        std::string output = session.Output();
        for (const std::string &line : Lines(output.substr(0, output.rfind('\n') + 1)))
            if (line.rfind("ready ", 0) == 0) address = line.substr(6);
        return !address.empty();
    })) << session.Output();
    setenv("SESSION_MANAGER", address.c_str(), 1);
    StartShown();
    unsetenv("SESSION_MANAGER");
    ASSERT_TRUE(said("registered", 1)) << session.Output();

    order("checkpoint");
    ASSERT_TRUE(said("save-done 1", 1)) << session.Output();
    // A move it still writes down shows that it lives on after the save.
    Tool("xdotool windowmove " + window + " 300 200");
    ASSERT_TRUE(WaitUntil([&] { return Key("PosVentana", "x") != "120"; })) << Profile();
    EXPECT_EQ(WaitForExit(started.front(), 0), -1) << "a save ended the program";
    EXPECT_TRUE(GeometryOf(window).viewable);
    order("shutdown");
    ASSERT_TRUE(said("save-done 1", 2)) << session.Output();
    order("die");
    EXPECT_EQ(WaitForExit(started.front(), 5000), 0);
    EXPECT_TRUE(said("closed", 1)) << session.Output();
    EXPECT_EQ(Profile().find("[Ultimas citas]"), std::string::npos) << Profile();
    EXPECT_EQ(Key("PosVentana", "ancho"), "320");
    close(orders[1]);
    EXPECT_EQ(WaitForExit(session, 5000), 0);
}
#endif

} // namespace
