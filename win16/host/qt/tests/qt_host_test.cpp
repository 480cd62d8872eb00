// The Qt host under a real window manager, through the probe program: where its window
// appears, that it stays on top without taking the keyboard, and that what the person does to
// it (resize, minimize, close, the menu, the end of the session) reaches the program as it
// expects.
#include "desktop.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>

namespace {

constexpr char Title[] = "Sonda Qt";

// The probe's last report of its rectangles: outer left, top, right, bottom, client size.
struct Shown {
    int left = 0, top = 0, right = 0, bottom = 0, width = 0, height = 0;
};

class QtHostTest : public Desktop {
  protected:
    Started probe;
    std::string window;
    int run = 0;

    void TearDown() override {
        Stop(probe);
        std::string said = probe.Output();
        EXPECT_EQ(said.find("Sanitizer"), std::string::npos) << said;
        EXPECT_EQ(said.find("runtime error"), std::string::npos) << said;
    }

    void StartProbe(const std::string &arguments, std::vector<std::string> environment = {}) {
        std::vector<std::string> argv{QT_PROBE};
        std::istringstream words(arguments);
        for (std::string w; words >> w;)
            argv.push_back(w);
        probe = StartProcess({.argv = argv, .set = environment},
                             *scratch / ("probe" + std::to_string(++run) + ".log"));
        ASSERT_TRUE(WaitUntil([this] { return GeometryOf(window = WindowNamed(Title)).viewable; }))
            << probe.Output();
        Settle();
    }

    // The probe has said all it has to say about its start when it is quiet for a while.
    void Settle() {
        WaitUntilSteady([this] { return probe.Output(); });
    }

    // The lines of the probe that start with prefix, in order.
    std::vector<std::string> SaidStarting(const char *prefix) {
        std::vector<std::string> found;
        for (const std::string &l : Lines(probe.Output()))
            if (l.rfind(prefix, 0) == 0) found.push_back(l);
        return found;
    }

    // Waits until the probe has said line, count times.
    bool Said(const std::string &line, size_t count = 1) {
        return WaitUntil([&] {
            std::vector<std::string> lines = Lines(probe.Output());
            return static_cast<size_t>(std::count(lines.begin(), lines.end(), line)) >= count;
        });
    }

    std::vector<int> Fit() {
        std::vector<std::string> fits = SaidStarting("fit ");
        int width = 0, height = 0;
        if (!fits.empty()) sscanf(fits.back().c_str(), "fit %d %d", &width, &height);
        return {width, height};
    }
};

std::string StateOf(const std::string &window) {
    return Tool("xprop -id " + window + " _NET_WM_STATE");
}

// A window that comes and goes by itself, as desktop popups do: out of taskbar and cycle.
bool OutOfTaskbar(const std::string &window) {
    std::string state = StateOf(window);
    return state.find("_NET_WM_STATE_SKIP_TASKBAR") != std::string::npos &&
           state.find("_NET_WM_STATE_SKIP_PAGER") != std::string::npos;
}

// xprop writes window ids in hexadecimal, xdotool in decimal.
std::string WindowIdHex(const std::string &decimal) {
    char hex[32];
    snprintf(hex, sizeof hex, "0x%lx", std::stoul(decimal));
    return hex;
}

TEST_F(QtHostTest, AppearsAtItsPlacementOnTopWithoutTakingTheFocus) {
    std::string other;
    Started editor = OtherProgramWithFocus(other);
    std::string focus = Focus();
    ASSERT_FALSE(focus.empty());
    StartProbe("100 120 300 beep");
    EXPECT_EQ(Focus(), focus);
    EXPECT_NE(StateOf(window).find("_NET_WM_STATE_ABOVE"), std::string::npos) << StateOf(window);
    EXPECT_TRUE(OutOfTaskbar(window)) << StateOf(window);
    EXPECT_NE(Tool("xprop -id " + window + " _NET_WM_WINDOW_TYPE").find("_NORMAL"),
              std::string::npos);
    EXPECT_TRUE(HasLine(probe.Output(), "beeped")) << probe.Output(); // silent here, no error

    // The outer rectangle the program sees is the window manager's frame round the client.
    XGeometry g = GeometryOf(window);
    std::vector<int> frame = FrameExtentsOf(window); // left, right, top, bottom
    ASSERT_EQ(frame.size(), 4u);
    EXPECT_EQ(g.x - frame[0], 100);
    EXPECT_EQ(g.y - frame[2], 120);
    EXPECT_EQ(g.x + g.width + frame[1], 400);
    std::vector<std::string> shown = SaidStarting("shown ");
    ASSERT_FALSE(shown.empty());
    Shown s;
    sscanf(shown.back().c_str(), "shown %d %d %d %d client %d %d", &s.left, &s.top, &s.right,
           &s.bottom, &s.width, &s.height);
    EXPECT_EQ(s.left, 100);
    EXPECT_EQ(s.top, 120);
    EXPECT_EQ(s.width, g.width);
    Stop(editor);
}

// No sound device here: each of the sounds is silence, and nothing on standard error. The
// probe beeps before it says anything, so its first line is its own word that it beeped.
TEST_F(QtHostTest, BeepsWithoutASoundDeviceWriteNothing) {
    StartProbe("100 120 300 beep");
    std::vector<std::string> lines = Lines(probe.Output());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "beeped") << probe.Output();
}

// Most runs never play a sound: the sound chain's libraries come with the first beep.
TEST_F(QtHostTest, TheSoundChainIsLoadedAtTheFirstBeep) {
    auto loaded = [this] {
        return ReadFileBytes("/proc/" + std::to_string(probe.pid) + "/maps").find("libcanberra") !=
               std::string::npos;
    };
    StartProbe("100 120 300");
    EXPECT_FALSE(loaded());
    Stop(probe);
    StartProbe("100 120 300 beep");
    EXPECT_TRUE(loaded());
}

// The screen-saver and X-Resource extensions' xcb libraries come when the program first asks
// which window is active, not at start; the X toolkit's editor in front sets no _NET_WM_PID, so
// its program is known through the X-Resource extension. Xlib's forms of the two, which bring
// libXext along, never come.
TEST_F(QtHostTest, TheXExtensionsComeWithTheFirstQuestionForTheActiveWindow) {
    auto mapped = [this](const char *library) {
        return ReadFileBytes("/proc/" + std::to_string(probe.pid) + "/maps").find(library) !=
               std::string::npos;
    };
    StartProbe("100 120 300");
    EXPECT_FALSE(mapped("/libxcb-screensaver.so"));
    EXPECT_FALSE(mapped("/libxcb-res.so"));
    Stop(probe);
    std::string other;
    Started editor = OtherProgramWithFocus(other);
    StartProbe("100 120 300 watch");
    EXPECT_TRUE(Said("active \\usr\\bin\\xmessage")) << probe.Output();
    EXPECT_TRUE(mapped("/libxcb-screensaver.so"));
    EXPECT_TRUE(mapped("/libxcb-res.so"));
    for (const char *xlibs : {"/libXss.so", "/libXRes.so", "/libXext.so"})
        EXPECT_FALSE(mapped(xlibs)) << xlibs;
    Stop(editor);
}

// A window with a menu bar reads no image file to show itself, so no image format plugin
// comes; Qt's translations come with the first dialog, and there is none yet.
TEST_F(QtHostTest, TheWindowAloneLoadsNoImagePluginNorQtsTranslations) {
    StartProbe("100 120 300");
    std::string maps = ReadFileBytes("/proc/" + std::to_string(probe.pid) + "/maps");
    EXPECT_EQ(maps.find("/imageformats/"), std::string::npos);
    EXPECT_EQ(maps.find("/translations/qtbase_"), std::string::npos);
}

TEST_F(QtHostTest, HidesAndShowsOnItsTimerLeavingTheFocusWhereItWas) {
    std::string other;
    Started editor = OtherProgramWithFocus(other);
    std::string focus = Focus();
    StartProbe("100 120 300 cycle 700 500");
    XGeometry first = GeometryOf(window);
    Cycles c = WatchCycles(window, focus, 3, 8000, *scratch / "cycles.xev");
    EXPECT_GE(c.shows, 3);
    EXPECT_GE(c.hides, 3);
    ASSERT_TRUE(WaitUntil([&] { return GeometryOf(window).viewable; }));
    EXPECT_EQ(GeometryOf(window).x, first.x); // shown again where it was
    EXPECT_EQ(GeometryOf(window).y, first.y);
    EXPECT_NE(StateOf(window).find("_NET_WM_STATE_ABOVE"), std::string::npos);
    EXPECT_TRUE(OutOfTaskbar(window)) << StateOf(window); // at every show, not the first only
    Stop(editor);
}

// A hidden window gives its pixels back to the system at every hide, not only the first, and
// has them again when it shows: one mapping of the client area's screen pixels, four a side
// for each of the window's here, as the probe finds them right after each show and hide.
TEST_F(QtHostTest, AHiddenWindowHoldsNoPixels) {
    constexpr int Scale = 4;
    StartProbe("40 50 240 cycle 600 300", {"QT_SCALE_FACTOR=" + std::to_string(Scale)});
    // Four shows and three hides, each line followed by the probe's count; the bound is for
    // a probe that stopped cycling, however slowly a busy machine runs its timer.
    ASSERT_TRUE(WaitUntil([&] { return SaidStarting("pixels ").size() >= 7; }, 30000))
        << probe.Output();
    const unsigned long page = sysconf(_SC_PAGESIZE);
    int shows = 0, hides = 0;
    std::vector<std::string> lines = Lines(probe.Output());
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        unsigned long bytes = 0;
        if (sscanf(lines[i + 1].c_str(), "pixels %lu", &bytes) != 1) continue;
        int width = 0, height = 0;
        if (lines[i] == "hidden") {
            ++hides;
            EXPECT_EQ(bytes, 0u) << "hide " << hides;
        } else if (sscanf(lines[i].c_str(), "shown %*d %*d %*d %*d client %d %d", &width,
                          &height) == 2) {
            ++shows;
            unsigned long pixels = (unsigned long)(width)*height * Scale * Scale * 4;
            ASSERT_GT(pixels, 0u);
            EXPECT_EQ(bytes, (pixels + page - 1) / page * page) << "show " << shows;
        }
    }
    EXPECT_GE(hides, 3) << probe.Output();
    EXPECT_GE(shows, 4) << probe.Output();
}

// The probe fits its height to its text, as the quote window does.
TEST_F(QtHostTest, RefitsItsHeightWhenThePersonResizesIt) {
    StartProbe("100 120 400");
    XGeometry wide = GeometryOf(window);
    int menuAndClient = wide.height, wideText = Fit()[1];
    int menu = menuAndClient - wideText;
    ASSERT_GT(wideText, 0);
    for (int width : {160, 520}) {
        Tool("xdotool windowsize " + window + " " + std::to_string(width) + " 40");
        ASSERT_TRUE(WaitUntil([&] {
            return Fit()[0] == width && GeometryOf(window).width == width;
        })) << probe.Output();
        Settle();
        XGeometry g = GeometryOf(window);
        EXPECT_EQ(g.height, menu + Fit()[1]) << "width " << width;
        if (width < 400) {
            EXPECT_GT(Fit()[1], wideText);
        } else {
            EXPECT_LE(Fit()[1], wideText);
        }
    }
}

// The program decides what the minimize button does: the quote window hides instead, a
// program may refuse, or leave it to DefWindowProc, which minimizes.
TEST_F(QtHostTest, TheMinimizeButtonAsksTheProgram) {
    struct Case {
        const char *answer;
        bool viewable;
        bool iconic;
    };
    for (Case c : {Case{"", false, false}, Case{"minimize=refuse", true, false},
                   Case{"minimize=default", false, true}}) {
        StartProbe(std::string("100 120 300 ") + c.answer);
        WindowEvents events(window, *scratch / "minimize.xev");
        Tool("xdotool windowminimize " + window);
        EXPECT_TRUE(Said("syscommand F020")) << c.answer << probe.Output();
        // The desktop unmaps it first, whatever the program answers.
        EXPECT_TRUE(WaitUntil([&] { return events.Count("UnmapNotify") > 0; })) << c.answer;
        // Iconic from the unmap on, until the program's answer withdraws or restores it.
        auto iconic = [&] {
            return Tool("xprop -id " + window + " WM_STATE").find("Iconic") != std::string::npos;
        };
        EXPECT_TRUE(WaitUntil([&] {
            return GeometryOf(window).viewable == c.viewable && iconic() == c.iconic;
        })) << c.answer << ": iconic " << iconic();
        Stop(probe);
    }
}

TEST_F(QtHostTest, TheCloseButtonAsksTheProgramWhichEnds) {
    StartProbe("100 120 300");
    ASSERT_TRUE(Activate(window)) << Focus();
    Tool("xdotool key --clearmodifiers alt+F4");
    EXPECT_EQ(WaitForExit(probe, 5000), 0) << probe.Output();
    std::vector<std::string> lines = Lines(probe.Output());
    auto close = std::find(lines.begin(), lines.end(), "syscommand F060");
    EXPECT_NE(close, lines.end());
    EXPECT_NE(std::find(close, lines.end(), "destroy"), lines.end()) << probe.Output();
}

// Alt+F4 sent to the window itself, past the window manager's hold on it: the window closes it,
// as Windows does, so that a desktop that lets the key through, or misses it, loses no close.
TEST_F(QtHostTest, AltF4LeftToTheWindowIsTheCloseButton) {
    StartProbe("100 120 300");
    // Sent as an event to the window: xdotool would type it for the whole desktop, where the
    // window manager takes it, if the window had the focus.
    ASSERT_NE(Focus(), window);
    Tool("xdotool key --window " + window + " alt+F4");
    EXPECT_EQ(WaitForExit(probe, 5000), 0) << probe.Output();
    std::vector<std::string> lines = Lines(probe.Output());
    auto close = std::find(lines.begin(), lines.end(), "syscommand F060");
    ASSERT_NE(close, lines.end()) << probe.Output();
    EXPECT_NE(std::find(close, lines.end(), "destroy"), lines.end()) << probe.Output();
}

// Alt and a mnemonic, the menu's keys, then the mouse on the help menu at the bar's right end.
TEST_F(QtHostTest, TheMenuSendsItsMessagesInTheOrderTheProgramExpects) {
    StartProbe("100 120 300");
    ASSERT_TRUE(OpenMenu(window, probe.pid, "m")) << probe.Output();
    ASSERT_TRUE(Said("initmenu")) << probe.Output();
    Tool("xdotool key Home Return"); // the first entry: "&Copiar cita" shares its C
    ASSERT_TRUE(Said("command 10")) << probe.Output();
    std::vector<std::string> lines = Lines(probe.Output());
    auto init = std::find(lines.begin(), lines.end(), "initmenu");
    auto end = std::find(init, lines.end(), "menuselect 0 65535 0");
    auto command = std::find(end, lines.end(), "command 10");
    EXPECT_NE(end, lines.end()) << probe.Output();
    EXPECT_NE(command, lines.end());
    // "&Menu" highlighted as a popup (MF_HILITE | MF_POPUP), before the menu is left.
    EXPECT_NE(std::find(init, end, "menuselect 0 144 0"), end) << probe.Output();

    XGeometry g = GeometryOf(window);
    std::string x = std::to_string(g.x + g.width - 20), y = std::to_string(g.y + 8);
    Tool("xdotool mousemove " + x + " " + y + " click 1");
    ASSERT_TRUE(Said("initmenu", 2)) << probe.Output();
    ASSERT_TRUE(WaitUntil([this] { return DropDownShown(probe.pid); }));
    Tool("xdotool mousemove_relative 0 24 click 1");
    EXPECT_TRUE(Said("command 20")) << probe.Output();

    // The about box is open, modal over the window; Escape cancels it. The window gets the
    // keyboard back, and no menu session is left open behind the dialog.
    std::string about;
    ASSERT_TRUE(WaitUntil([&] { return !(about = WindowNamed("Acerca de Refrano")).empty(); }));
    EXPECT_NE(Tool("xprop -id " + about + " WM_TRANSIENT_FOR").find(WindowIdHex(window)),
              std::string::npos);
    EXPECT_NE(StateOf(about).find("_NET_WM_STATE_MODAL"), std::string::npos) << StateOf(about);
    EXPECT_NE(StateOf(about).find("_NET_WM_STATE_ABOVE"), std::string::npos);
    EXPECT_EQ(StateOf(about).find("_SKIP_TASKBAR"), std::string::npos) << StateOf(about);
    Tool("xdotool key Escape");
    EXPECT_TRUE(Said("dialog 2")) << probe.Output();
    Settle();
    EXPECT_EQ(SaidStarting("initmenu").size(), SaidStarting("menuselect 0 65535 0").size())
        << probe.Output();
}

TEST_F(QtHostTest, TheEndOfTheSessionIsWmEndSessionThenAnExit) {
    StartProbe("100 120 300");
    kill(probe.pid, SIGTERM);
    EXPECT_EQ(WaitForExit(probe, 5000), 0);
    EXPECT_TRUE(HasLine(probe.Output(), "endsession 1")) << probe.Output();
    EXPECT_FALSE(HasLine(probe.Output(), "destroy"));
}

TEST_F(QtHostTest, CtrlCInTheTerminalIsTheCloseButton) {
    StartProbe("100 120 300");
    kill(probe.pid, SIGINT);
    EXPECT_EQ(WaitForExit(probe, 5000), 0);
    std::vector<std::string> lines = Lines(probe.Output());
    auto close = std::find(lines.begin(), lines.end(), "syscommand F060");
    EXPECT_NE(std::find(close, lines.end(), "destroy"), lines.end()) << probe.Output();
    EXPECT_FALSE(HasLine(probe.Output(), "endsession 1"));
}

// Another program in front, then the X server's screen saver, then the probe itself.
TEST_F(QtHostTest, TheActiveWindowNamesItsProgramAndTheScreenSaverEndsInScr) {
    std::string other;
    Started editor = OtherProgramWithFocus(other);
    StartProbe("100 120 300 watch");
    EXPECT_TRUE(Said("active \\usr\\bin\\xmessage")) << probe.Output();
    Tool("xset s activate");
    EXPECT_TRUE(Said("active C:\\WINDOWS\\SCRNSAVE.SCR")) << probe.Output();
    Tool("xset s reset");
    EXPECT_TRUE(Said("active \\usr\\bin\\xmessage", 2)) << probe.Output();
    Activate(window);
    std::string own = "active " + std::string(QT_PROBE);
    std::replace(own.begin(), own.end(), '/', '\\');
    EXPECT_TRUE(Said(own)) << probe.Output();
    Stop(editor);
}

// The number the X server gives the atom of that name.
std::string AtomNumber(const std::string &name) {
    Tool("xprop -root -f _TEST_ATOM 32a -set _TEST_ATOM " + name);
    std::string said = Tool("xprop -root -f _TEST_ATOM 32c _TEST_ATOM");
    return std::to_string(atoi(said.c_str() + said.find('=') + 1));
}

// xscreensaver's word on the root window, as it writes it: the first item 0 while the screen is
// the person's, the atom of what it does while it blanks or locks it; gone once it has ended.
TEST_F(QtHostTest, XscreensaversStatusOnTheRootWindowCounts) {
    std::string other;
    Started editor = OtherProgramWithFocus(other);
    StartProbe("100 120 300 watch");
    EXPECT_TRUE(Said("active \\usr\\bin\\xmessage")) << probe.Output();
    struct {
        std::string first; // empty: no status
        bool saverOn;
    } cases[] = {
        {AtomNumber("BLANK"), true}, {"0", false}, {AtomNumber("LOCK"), true}, {"", false}};
    std::map<bool, size_t> times{{false, 1}};
    for (const auto &c : cases) {
        Tool(c.first.empty() ? "xprop -root -remove _SCREENSAVER_STATUS"
                             : "xprop -root -f _SCREENSAVER_STATUS 32i -set _SCREENSAVER_STATUS " +
                                   c.first + ",1798798768,0");
        EXPECT_TRUE(
            Said(c.saverOn ? "active C:\\WINDOWS\\SCRNSAVE.SCR" : "active \\usr\\bin\\xmessage",
                 ++times[c.saverOn]))
            << "first item " << c.first << ": " << probe.Output();
    }
    Stop(editor);
}

// A desktop whose X server has neither the screen-saver nor the X-Resource extension.
class QtHostWithoutXExtensionsTest : public QtHostTest {
  protected:
    static void SetUpTestSuite() {
        serverOptions = {"-extension", "MIT-SCREEN-SAVER", "-extension", "X-Resource"};
        QtHostTest::SetUpTestSuite();
    }
    static void TearDownTestSuite() {
        QtHostTest::TearDownTestSuite();
        serverOptions.clear();
    }
};

// The program lives on without them (a request for either would end its connection to the
// server): the editor in front, which sets no _NET_WM_PID, is another program of no known file,
// and with the server's saver on, the probe's own window is seen when it takes the focus.
TEST_F(QtHostWithoutXExtensionsTest, TheSaverIsNotSeenAndNoOwnerIsKnown) {
    StartProbe("100 120 300 watch");
    std::string own = "active " + std::string(QT_PROBE);
    std::replace(own.begin(), own.end(), '/', '\\');
    Activate(window);
    EXPECT_TRUE(Said(own)) << probe.Output();
    std::string other;
    Started editor = OtherProgramWithFocus(other);
    EXPECT_TRUE(Said("active ")) << probe.Output();
    Tool("xset s activate");
    Activate(window);
    EXPECT_TRUE(Said(own, 2)) << probe.Output();
    EXPECT_FALSE(HasLine(probe.Output(), "active C:\\WINDOWS\\SCRNSAVE.SCR")) << probe.Output();
    Tool("xset s reset");
    Stop(editor);
}

// An X display that is there but lets no one in: its socket, in the abstract namespace where
// X clients look first, answers each connection's setup request with a refusal, as a server
// does to a client without the right authorization.
struct ClosedDisplay {
    int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    std::string name;
    std::thread server;

    ClosedDisplay() {
        for (int number = 20000 + getpid() % 10000; name.empty() && number < 40000; ++number) {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
            memcpy(address.sun_path + 1, path.data(), path.size()); // sun_path[0] = 0: abstract
            socklen_t size = offsetof(sockaddr_un, sun_path) + 1 + path.size();
            if (bind(listening, reinterpret_cast<sockaddr *>(&address), size) == 0)
                name = ":" + std::to_string(number);
        }
        listen(listening, 8);
        server = std::thread([fd = listening] {
            for (int peer; (peer = accept(fd, nullptr, nullptr)) >= 0;) {
                char request[4096];
                if (recv(peer, request, sizeof request, 0) > 0) {
                    // Failed, the reason's length, protocol 11.0, then the reason in 4-byte units.
                    const char reason[] = "Authorization required";
                    constexpr size_t length = sizeof reason - 1, padded = (length + 3) / 4 * 4;
                    std::string reply = {0, static_cast<char>(length),     11, 0, 0,
                                         0, static_cast<char>(padded / 4), 0};
                    reply += std::string(reason, length) + std::string(padded - length, '\0');
                    send(peer, reply.data(), reply.size(), MSG_NOSIGNAL);
                }
                close(peer);
            }
        });
    }

    ~ClosedDisplay() {
        shutdown(listening, SHUT_RDWR); // ends the accept
        server.join();
        close(listening);
    }
};

struct UnreachableCase {
    std::vector<std::string> options;
    std::vector<std::string> set, unset;
    std::string named;  // the display the line names
    std::string before; // what Xlib says first
};

// Qt ends a program whose display it cannot reach; the program ends by itself instead, with
// one line of its own and status 1, whatever the reason and wherever the display was named.
TEST(QtHostStart, WithoutAReachableDisplayOneLineAndStatusOne) {
    ClosedDisplay closed;
    ASSERT_FALSE(closed.name.empty()) << "no free display number";
    const UnreachableCase cases[] = {
        {{}, {"DISPLAY=:9999"}, {}, ":9999", ""}, // no server there
        {{}, {"DISPLAY=" + closed.name}, {}, closed.name, "Authorization required\n"},
        {{}, {}, {"DISPLAY"}, "", ""},
        {{"-display", closed.name}, {"DISPLAY=:9999"}, {}, closed.name, "Authorization required\n"},
    };
    for (const UnreachableCase &c : cases) {
        Command command{.argv = {QT_PROBE}, .set = c.set, .unset = c.unset};
        command.argv.insert(command.argv.end(), c.options.begin(), c.options.end());
        ProcessResult r = RunProcess(command);
        EXPECT_EQ(r.status, 1) << c.named << ": signal " << r.signal;
        EXPECT_EQ(r.errors, c.before + QT_PROBE +
                                ": no hay pantalla X en la que mostrar la ventana (DISPLAY=" + c.named + ")\n");
        EXPECT_EQ(r.output, "") << c.named;
    }
}

// What Qt says while it starts on a display it reaches comes out, as Qt says it.
TEST_F(QtHostTest, WhatQtSaysAtItsStartIsSaid) {
    StartProbe("100 120 300 -style NoSuchStyle");
    EXPECT_NE(probe.Output().find("invalid style override 'NoSuchStyle'"), std::string::npos)
        << probe.Output();
}

#ifdef FAKE_SCREEN_SAVER
// The desktops' screen-saver services, and the login manager that lockers of no service tell.
struct SaverService {
    const char *name, *path;
    bool system = false; // on the system bus
};

constexpr SaverService SaverServices[] = {
    {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver"},
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver"},
    {"org.mate.ScreenSaver", "/org/mate/ScreenSaver"},
    {"org.xfce.ScreenSaver", "/org/xfce/ScreenSaver"},
    {"org.cinnamon.ScreenSaver", "/org/cinnamon/ScreenSaver"},
    {"org.freedesktop.login1", "/org/freedesktop/login1/session/auto", true},
};

// A session bus and a system bus of the test's own, which the programs started next reach.
class QtHostOnBusesTest : public QtHostTest {
  protected:
    static constexpr const char *Variables[] = {"DBUS_SESSION_BUS_ADDRESS",
                                                "DBUS_SYSTEM_BUS_ADDRESS"};
    Started buses[2];
    std::string desktopsOwn[2]; // what the desktop of the tests had them reach

    void SetUp() override {
        QtHostTest::SetUp();
        for (int i = 0; i < 2; ++i)
            if (const char *was = getenv(Variables[i])) desktopsOwn[i] = was;
        for (const char *tool : {"dbus-daemon", "dbus-send"})
            if (!IsSkipped() && !HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
    }

    void TearDown() override {
        QtHostTest::TearDown();
        for (int i = 0; i < 2; ++i) {
            Stop(buses[i]);
            if (desktopsOwn[i].empty())
                unsetenv(Variables[i]);
            else
                setenv(Variables[i], desktopsOwn[i].c_str(), 1);
        }
    }

    // Each bus takes the services it may start on demand from the folder it finds then.
    void StartBuses() {
        for (int i = 0; i < 2; ++i) {
            buses[i] = Start({"dbus-daemon", "--session", "--nofork", "--print-address"},
                             *scratch / ("bus" + std::to_string(i) + ".log"));
            ASSERT_TRUE(WaitUntil([&] {
                return buses[i].Output().find('\n') != std::string::npos;
            })) << buses[i].Output();
            setenv(Variables[i], Lines(buses[i].Output()).front().c_str(), 1);
        }
    }

    Started StartService(const SaverService &s, const std::string &state) {
        std::vector<std::string> argv{FAKE_SCREEN_SAVER, state, s.name, s.path};
        if (s.system) argv.push_back("system");
        Started saver = Start(argv, *scratch / (std::string(s.name) + ".log"));
        EXPECT_TRUE(WaitUntil([&] { return HasLine(saver.Output(), "ready"); }))
            << s.name << ": " << saver.Output();
        return saver;
    }
};

// Screen lockers the X server knows nothing of, seen through the desktop's services: each in
// turn comes on and goes off while another program has the focus.
TEST_F(QtHostOnBusesTest, EachDesktopsScreenSaverServiceCounts) {
    StartBuses();
    std::string other;
    Started editor = OtherProgramWithFocus(other);
    StartProbe("100 120 300 watch");
    EXPECT_TRUE(Said("active \\usr\\bin\\xmessage")) << probe.Output();
    size_t n = 0;
    for (const SaverService &s : SaverServices) {
        std::string state = scratch->Write("saver-state", "0");
        Started saver = StartService(s, state);
        scratch->Write("saver-state", "1");
        EXPECT_TRUE(Said("active C:\\WINDOWS\\SCRNSAVE.SCR", ++n))
            << s.name << ": " << probe.Output();
        scratch->Write("saver-state", "0");
        EXPECT_TRUE(Said("active \\usr\\bin\\xmessage", n + 1)) << s.name << ": " << probe.Output();
        Stop(saver);
    }
    Stop(editor);
}

// A saver service that a bus would start on demand (MATE's is, wherever it is installed) is not
// started by the question: the desktop runs another saver, or none.
TEST_F(QtHostOnBusesTest, AskingStartsNoScreenSaverService) {
    std::string services = *scratch / "XDG_RUNTIME_DIR/dbus-1/services";
    std::filesystem::create_directories(services);
    std::string on = scratch->Write("saver-on", "1");
    // One started all the same outlives the bus: it ends by itself.
    for (const SaverService &s : SaverServices)
        if (!s.system)
            std::ofstream(services + "/" + s.name + ".service")
                << "[D-BUS Service]\nName=" << s.name << "\nExec=/usr/bin/timeout 20 "
                << FAKE_SCREEN_SAVER << " " << on << " " << s.name << " " << s.path << "\n";
    StartBuses();
    std::string other;
    Started editor = OtherProgramWithFocus(other);
    StartProbe("100 120 300 watch");
    EXPECT_TRUE(Said("active \\usr\\bin\\xmessage")) << probe.Output();
    std::string names = "dbus-send --session --print-reply --dest=org.freedesktop.DBus "
                        "/org/freedesktop/DBus org.freedesktop.DBus.ListNames";
    EXPECT_FALSE(
        WaitUntil([&] { return Tool(names).find("ScreenSaver") != std::string::npos; }, 3000))
        << Tool(names);
    EXPECT_FALSE(HasLine(probe.Output(), "active C:\\WINDOWS\\SCRNSAVE.SCR")) << probe.Output();
    Stop(editor);
}
#endif

} // namespace
