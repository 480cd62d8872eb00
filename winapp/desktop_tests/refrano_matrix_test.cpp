// refrano on each of the window managers people use, every one the real program on a screen of
// its own: the quote comes and goes on a short cycle beside a terminal that has the keyboard, as
// the person's editor would, and each look at it asks the X server what it shows. The failures
// say what was seen at each show, so that a desktop's own judgement can be told from ours.
#include "refrano_desktop.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

// A few short quotes, so that every show is as tall as the first and fits the screen at any
// scale: a tall one would be moved into the screen, rightly, and hide a place that drifts.
constexpr char ShortQuotes[] = "Cuando marzo mayea, mayo marcea.\n%\n"
                               "A quien madruga, Dios le ayuda.\n%\n"
                               "Más vale tarde que nunca.\n%\n"
                               "No hay mal que por bien no venga.\n%\n";

// xprop writes window ids in hexadecimal, xdotool in decimal.
std::string WindowIdHex(const std::string &decimal) {
    char hex[32];
    snprintf(hex, sizeof hex, "0x%lx", decimal.empty() ? 0ul : std::stoul(decimal));
    return hex;
}

std::string StateOf(const std::string &window) {
    return Tool("xprop -id " + window + " _NET_WM_STATE");
}

bool Has(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

enum class Stacking { Above, Below, Unlisted };

// Where the window manager's stacking order puts the first window against the second; a window
// just mapped is not in it yet.
Stacking StackingOf(const std::string &window, const std::string &other) {
    std::string stacking = Tool("xprop -root _NET_CLIENT_LIST_STACKING");
    stacking = stacking.substr(0, stacking.find_last_not_of(" \n") + 1) + ","; // ids end in ','
    size_t at = stacking.find(WindowIdHex(window) + ","),
           otherAt = stacking.find(WindowIdHex(other) + ",");
    if (at == std::string::npos || otherAt == std::string::npos) return Stacking::Unlisted;
    return at > otherAt ? Stacking::Above : Stacking::Below;
}

// The urgency hint of WM_HINTS, or _NET_WM_STATE_DEMANDS_ATTENTION: a dock or taskbar flashes.
bool AsksForAttention(const std::string &window, const std::string &state) {
    std::string hints = Tool("xprop -id " + window + " -notype -f WM_HINTS 32c ' $0\\n' WM_HINTS");
    unsigned long flags = 0;
    sscanf(hints.c_str(), "WM_HINTS %lu", &flags);
    constexpr unsigned long UrgencyHint = 1ul << 8;
    return (flags & UrgencyHint) || Has(state, "_NET_WM_STATE_DEMANDS_ATTENTION");
}

// More of the X server's resources, as a desktop's settings put them there, for as long as it
// lives; the server's own are put back after.
struct ServerResources {
    std::string saved;

    ServerResources(const std::string &more, const std::string &path) {
        if (more.empty()) return;
        saved = path;
        Tool("xrdb -query > " + saved);
        Tool("echo " + ShellWord(more) + " | xrdb -merge");
    }
    ~ServerResources() {
        if (!saved.empty()) Tool("xrdb -load " + saved);
    }
    ServerResources(const ServerResources &) = delete;
    ServerResources &operator=(const ServerResources &) = delete;
};

// The X server's account of the window's maps, unmaps, reparentings and changes of its states,
// in order, from what xev printed: "map", "unmap", "reparent", "+_NET_WM_STATE" (written),
// "-WM_STATE" (deleted).
std::string EventsTold(const std::string &xev) {
    static const std::pair<const char *, const char *> kinds[] = {
        {"MapNotify event", "map"},
        {"UnmapNotify event", "unmap"},
        {"ReparentNotify event", "reparent"}};
    std::string told;
    for (const std::string &line : Lines(xev)) {
        for (const auto &[printed, word] : kinds)
            if (line.rfind(printed, 0) == 0) told += std::string(word) + " ";
        for (const char *state : {"_NET_WM_STATE", "WM_STATE"})
            if (Has(line, std::string("(") + state + ")"))
                told += (Has(line, "PropertyDelete") ? "-" : "+") + std::string(state) + " ";
    }
    return told;
}

// What was seen of one show of the quote, over all the looks taken while it was on the screen.
struct Show {
    int looks = 0;
    // The outer rectangle's place and width, and the client's height, at the last look.
    int left = 0, top = 0, width = 0, height = 0;
    bool above = true, outOfTaskbar = true;  // its states, at every look
    bool inTaskbar = true;                   // without SKIP_TASKBAR at every look
    int underTheOther = 0;                   // looks that found it below the terminal
    bool focused = false, attention = false; // at some look
    std::string state;                       // its _NET_WM_STATE at the last look
};

// GNOME's and Xfce's managers offer no minimize to a window out of their taskbar: there the
// quote goes into the taskbar, so that a person can hide it early.
bool OffersMinimizeOutOfTaskbar(Manager manager) {
    return manager != Manager::Xfwm4 && manager != Manager::MutterX11 &&
           manager != Manager::MutterWayland;
}

class RefranoMatrixTest : public RefranoDesktop, public testing::WithParamInterface<Manager> {
  protected:
    Started terminal;
    std::string other, otherFocus; // the terminal's window; the window that has the keyboard
    std::string typedPath;
    std::string program; // refrano, copied where it finds the short quotes
    std::string told;    // the window's events during the last watch

    static void SetUpTestSuite() { PrepareSuite(); }

    void SetUp() override {
        Bring(GetParam());
        RefranoDesktop::SetUp();
        if (IsSkipped() || HasFailure()) return;
        if (!HaveTool("xterm")) GTEST_SKIP() << "xterm is not installed";
        // Without a module beside it, the copy reads the person's own collection.
        program = *scratch / "bin/refrano";
        if (!std::filesystem::exists(program)) {
            std::filesystem::create_directories(*scratch / "bin");
            std::filesystem::copy_file(REFRANO, program);
        }
        ProcessResult built =
            RunProcess({.argv = {REFRANO_COLECCION, scratch->Write("cortas", ShortQuotes)}});
        ASSERT_EQ(built.status, 0) << built.errors;
    }

    void TearDown() override {
        Stop(terminal);
        RefranoDesktop::TearDown();
    }

    // A terminal with the keyboard, whose typed keys land in a file as they come.
    void StartTerminalWithFocus() {
        typedPath = *scratch / "typed";
        std::filesystem::remove(typedPath);
        terminal = Start({"xterm", "-title", "Otro programa", "-e", "sh", "-c",
                          "stty -icanon -echo; exec cat > " + ShellWord(typedPath)},
                         *scratch / "xterm.log");
        ASSERT_TRUE(WaitUntil([&] {
            other = WindowNamed("Otro programa");
            return !other.empty() && GeometryOf(other).viewable;
        })) << terminal.Output();
        ASSERT_TRUE(Activate(other)) << "the terminal did not get the keyboard: " << Focus();
        otherFocus = Focus();
    }

    // The quote window, once shown and still; environment is more of the program's.
    void StartShown(const std::vector<std::string> &environment = {}) {
        started.push_back(
            StartProcess({.argv = {program, "1"}, .set = environment},
                         *scratch / ("refrano" + std::to_string(started.size()) + ".log")));
        ASSERT_TRUE(
            WaitUntil([this] { return GeometryOf(window = WindowNamed(Title)).viewable; }, 20000))
            << "the quote never showed\n"
            << started.back().Output();
        Quiet();
    }

    void Quiet() {
        WaitUntilSteady([this] {
            XGeometry g = GeometryOf(window);
            return std::vector<int>{g.x, g.y, g.width, g.height, g.viewable};
        });
    }

    bool WaitHidden() {
        return WaitUntil([this] { return !GeometryOf(window).viewable; }, 20000);
    }

    // The shows from now until the window has come back times times and gone again: the first
    // is the one on the screen now, if any. meanwhile runs between looks.
    std::vector<Show> Watch(int times, const std::function<void()> &meanwhile = {}) {
        WindowEvents events(window, *scratch / "cycles.xev");
        std::vector<Show> shows(times + 1);
        bool done = WaitUntil(
            [&] {
                if (meanwhile) meanwhile();
                // A look counts when the window was on the screen from its start to its end: a
                // hide in the middle takes the states and the frame away, and a look that began
                // before it would blame the show for that.
                auto comings = [&] {
                    return std::vector<int>{events.Count("MapNotify"), events.Count("UnmapNotify")};
                };
                std::vector<int> before = comings();
                XGeometry g = GeometryOf(window);
                std::vector<int> frame = FrameExtentsOf(window);
                std::string state = StateOf(window);
                Stacking stacking = other.empty() ? Stacking::Unlisted : StackingOf(window, other);
                bool focused = Focus() == window, attention = AsksForAttention(window, state);
                bool stillShown = GeometryOf(window).viewable;
                std::vector<int> now = comings();
                int after = now[0];
                if (g.viewable && stillShown && before == now && after <= times) {
                    if (frame.size() != 4) frame = {0, 0, 0, 0};
                    Show &s = shows[after];
                    ++s.looks;
                    s.left = g.x - frame[0];
                    s.top = g.y - frame[2];
                    s.width = g.width + frame[0] + frame[1];
                    s.height = g.height;
                    s.above = s.above && Has(state, "_NET_WM_STATE_ABOVE");
                    s.outOfTaskbar = s.outOfTaskbar && Has(state, "_NET_WM_STATE_SKIP_TASKBAR");
                    s.inTaskbar = s.inTaskbar && !Has(state, "_NET_WM_STATE_SKIP_TASKBAR");
                    s.underTheOther += stacking == Stacking::Below;
                    s.focused = s.focused || focused;
                    s.attention = s.attention || attention;
                    s.state = state;
                }
                return after >= times && events.Count("UnmapNotify") > times;
            },
            60000);
        told = EventsTold(events.xev.Output());
        EXPECT_TRUE(done) << "the quote did not come back " << times << " times in 60 s: it showed "
                          << events.Count("MapNotify") << " times and hid "
                          << events.Count("UnmapNotify") << " times, and is "
                          << (GeometryOf(window).viewable ? "shown" : "hidden") << " now, "
                          << Tool("xprop -id " + window + " WM_STATE");
        return shows;
    }

    // Each show's figures, a line each, for a failure message.
    std::string Account(const std::vector<Show> &shows) const {
        std::ostringstream out;
        out << "the window's events: " << told << "\n";
        for (size_t i = 0; i < shows.size(); ++i) {
            const Show &s = shows[i];
            out << "show " << i << ": ";
            if (s.looks == 0) {
                out << "not seen\n";
                continue;
            }
            out << s.looks << " looks, at " << s.left << "," << s.top << " width " << s.width
                << " client height " << s.height << ", ABOVE " << (s.above ? "kept" : "lost")
                << ", SKIP_TASKBAR " << (s.outOfTaskbar ? "kept" : "lost")
                << ", under the terminal in " << s.underTheOther << ", focus "
                << (s.focused ? "TAKEN" : "left") << ", attention "
                << (s.attention ? "ASKED" : "not asked") << "; last " << s.state;
        }
        return out.str();
    }

    static bool Seen(const Show &s) { return s.looks > 0; }

    // The place a show was at, as the profile keeps one: "x,y width".
    static std::string PlaceOf(const Show &s) {
        return std::to_string(s.left) + "," + std::to_string(s.top) + " " + std::to_string(s.width);
    }

    static std::string StoredPlace() {
        return Key("PosVentana", "x") + "," + Key("PosVentana", "y") + " " +
               Key("PosVentana", "ancho");
    }

    // The quote in its place, a second on the screen and a second away, beside the terminal that
    // has the keyboard.
    void StartInTheShortCycle() {
        WriteProfile("[Config]\nSecsVisible=1\nSecsOculto=1\n"
                     "[PosVentana]\nx=200\ny=150\nancho=360\n");
        ASSERT_NO_FATAL_FAILURE(StartTerminalWithFocus());
        ASSERT_NO_FATAL_FAILURE(StartShown());
    }

    // The window's states at every show after a person's request of its frame.
    void ExpectStatesHeldAfter(const std::string &request) {
        ASSERT_TRUE(WaitHidden()) << "after " << request << " the quote never hid";
        std::vector<Show> shows = Watch(2);
        std::string account = Account(shows);
        for (size_t i = 1; i < shows.size(); ++i) {
            EXPECT_TRUE(Seen(shows[i])) << "after " << request << "\n" << account;
            bool taskbarKept = OffersMinimizeOutOfTaskbar(GetParam()) ? shows[i].outOfTaskbar
                                                                       : shows[i].inTaskbar;
            EXPECT_TRUE(shows[i].above && taskbarKept) << "show " << i << " after " << request
                                                       << "\n"
                                                       << account;
            EXPECT_EQ(shows[i].underTheOther, 0) << "show " << i << " after " << request << "\n"
                                                 << account;
        }
    }

    // The text twice as tall as without environment, or with the server's Xft.dpi at 192; the
    // place the same at every show and in the profile. The place is kept in the program's
    // pixels, scale times the screen's: within the pixel or two that halving the frame's odd
    // widths costs.
    void ExpectTwiceAsTallInItsPlace(const std::vector<std::string> &environment, bool xftDpi,
                                     int scale) {
        WriteProfile("[Config]\nSecsVisible=600\nSecsOculto=600\n"
                     "[PosVentana]\nx=20\ny=20\nancho=600\n");
        ASSERT_NO_FATAL_FAILURE(StartShown());
        int usual = GeometryOf(window).height;
        Stop(started.back());
        ServerResources resources(xftDpi ? "Xft.dpi: 192" : "", *scratch / "resources");
        WriteProfile("[Config]\nSecsVisible=1\nSecsOculto=1\n"
                     "[PosVentana]\nx=20\ny=20\nancho=600\n");
        ASSERT_NO_FATAL_FAILURE(StartShown(environment));
        int twice = GeometryOf(window).height;
        std::vector<Show> shows = Watch(2);
        std::string stored = StoredPlace();
        EXPECT_GE(twice, 19 * usual / 10) << "client height " << usual << " then " << twice;
        EXPECT_LE(twice, 25 * usual / 10) << "client height " << usual << " then " << twice;
        std::string account = Account(shows);
        const int near = 2 * (scale - 1);
        for (size_t i = 0; i < shows.size(); ++i) {
            EXPECT_EQ(PlaceOf(shows[i]), PlaceOf(shows.front())) << "show " << i << "\n" << account;
            EXPECT_NEAR(shows[i].left, 20 * scale, near) << "show " << i << "\n" << account;
            EXPECT_NEAR(shows[i].top, 20 * scale, near) << "show " << i << "\n" << account;
            EXPECT_NEAR(shows[i].width, 600 * scale, near) << "show " << i << "\n" << account;
        }
        EXPECT_EQ(stored, "20,20 600") << account << "\n" << Profile();
    }
};


TEST_P(RefranoMatrixTest, ShowsAboveTheWindowThatHasTheKeyboard) {
    ASSERT_NO_FATAL_FAILURE(StartInTheShortCycle());
    // The person works in the terminal, which the desktop raises as they do: the quote stays above.
    std::vector<Show> shows = Watch(2, [&] { Tool("xdotool windowactivate " + other); });
    std::string account = Account(shows);
    for (size_t i = 0; i < shows.size(); ++i) {
        EXPECT_TRUE(Seen(shows[i])) << account;
        EXPECT_TRUE(shows[i].above) << "show " << i << "\n" << account;
        EXPECT_EQ(shows[i].underTheOther, 0) << "show " << i << "\n" << account;
    }
}

// Keys typed while the quote comes and goes, in small runs between looks: each of them reaches
// the terminal, none the quote.
TEST_P(RefranoMatrixTest, EveryKeyTypedIntoTheOtherWindowArrivesThere) {
    ASSERT_NO_FATAL_FAILURE(StartInTheShortCycle());
    const std::string run = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string typed;
    std::vector<Show> shows = Watch(3, [&] {
        Tool("xdotool type --delay 4 " + run);
        typed += run;
    });
    std::string arrived;
    WaitUntilSteady([&] { return arrived = ReadFileBytes(typedPath); }, 500);
    std::string account = Account(shows);
    EXPECT_TRUE(arrived == typed) << typed.size() - arrived.size() << " of " << typed.size()
                                  << " keys did not reach the terminal\n"
                                  << account;
    for (size_t i = 0; i < shows.size(); ++i)
        EXPECT_FALSE(shows[i].focused) << "show " << i << " took the keyboard\n" << account;
    EXPECT_EQ(Focus(), otherFocus);
}

TEST_P(RefranoMatrixTest, KeepsItsPlaceOnTheScreenAndInTheProfile) {
    ASSERT_NO_FATAL_FAILURE(StartInTheShortCycle());
    std::vector<Show> shows = Watch(2);
    std::string account = Account(shows);
    for (size_t i = 0; i < shows.size(); ++i)
        EXPECT_EQ(PlaceOf(shows[i]), "200,150 360") << "show " << i << "\n" << account;
    EXPECT_EQ(StoredPlace(), "200,150 360") << account << "\n" << Profile();
}

// The desktop's minimize, asked for as a taskbar or a key does: the quote hides, and comes back
// at its next show with its states, above the window with the keyboard.
TEST_P(RefranoMatrixTest, KeepsItsStatesAfterAMinimizeRequest) {
    WriteProfile("[Config]\nSecsVisible=2\nSecsOculto=1\n[PosVentana]\nx=200\ny=150\nancho=360\n");
    ASSERT_NO_FATAL_FAILURE(StartTerminalWithFocus());
    ASSERT_NO_FATAL_FAILURE(StartShown());
    Tool("xdotool windowminimize " + window);
    ExpectStatesHeldAfter("a minimize request");
}

// The window has no maximize box; a double click on the caption is a maximize request all the
// same on these desktops. The program keeps its size, and the states hold.
TEST_P(RefranoMatrixTest, KeepsItsStatesAfterARefusedMaximize) {
    WriteProfile("[Config]\nSecsVisible=3\nSecsOculto=1\n[PosVentana]\nx=200\ny=150\nancho=360\n");
    ASSERT_NO_FATAL_FAILURE(StartTerminalWithFocus());
    ASSERT_NO_FATAL_FAILURE(StartShown());
    XGeometry before = GeometryOf(window);
    std::vector<int> frame = FrameExtentsOf(window);
    ASSERT_EQ(frame.size(), 4u) << "no frame extents";
    std::string caption =
        std::to_string(before.x + before.width / 2) + " " + std::to_string(before.y - frame[2] / 2);
    Tool("xdotool mousemove " + caption + " click --repeat 2 --delay 80 1");
    Quiet();
    XGeometry after = GeometryOf(window);
    if (after.viewable) {
        EXPECT_EQ(std::vector<int>({after.x, after.y, after.width, after.height}),
                  std::vector<int>({before.x, before.y, before.width, before.height}))
            << StateOf(window);
        EXPECT_FALSE(Has(StateOf(window), "MAXIMIZED")) << StateOf(window);
    }
    ExpectStatesHeldAfter("a maximize request");
}

TEST_P(RefranoMatrixTest, NeverAsksForAttention) {
    ASSERT_NO_FATAL_FAILURE(StartInTheShortCycle());
    std::vector<Show> shows = Watch(2);
    std::string account = Account(shows);
    for (size_t i = 0; i < shows.size(); ++i)
        EXPECT_FALSE(shows[i].attention) << "show " << i << "\n" << account;
}

// The person hides a quote early with the desktop's own minimize: the desktop offers it, and the
// quote goes at once, withdrawn rather than iconified, long before its seconds are up.
TEST_P(RefranoMatrixTest, AMinimizeRequestHidesItEarly) {
    WriteProfile("[Config]\nSecsVisible=600\nSecsOculto=600\n");
    ASSERT_NO_FATAL_FAILURE(StartShown());
    std::string actions;
    EXPECT_TRUE(WaitUntil([&] {
        return Has(actions = Tool("xprop -id " + window + " _NET_WM_ALLOWED_ACTIONS"),
                   "_NET_WM_ACTION_MINIMIZE");
    })) << "the desktop offers no minimize: "
        << actions;
    Quiet();
    Tool("xdotool windowminimize " + window);
    auto iconic = [&] { return Has(Tool("xprop -id " + window + " WM_STATE"), "Iconic"); };
    EXPECT_TRUE(WaitUntil([&] { return !GeometryOf(window).viewable && !iconic(); }))
        << "after a minimize request: " << (GeometryOf(window).viewable ? "still shown" : "hidden")
        << ", " << Tool("xprop -id " + window + " WM_STATE") << StateOf(window);
}

// Xft.dpi 192, as a desktop sets it for a screen of twice the usual pixels.
TEST_P(RefranoMatrixTest, AtXftDpi192TheTextIsTwiceAsTallAndThePlaceHolds) {
    if (!HaveTool("xrdb")) GTEST_SKIP() << "xrdb is not installed";
    ExpectTwiceAsTallInItsPlace({}, true, 1);
}

TEST_P(RefranoMatrixTest, AtAScaleFactorOf2TheTextIsTwiceAsTallAndThePlaceHolds) {
    ExpectTwiceAsTallInItsPlace({"QT_SCALE_FACTOR=2"}, false, 2);
}

std::string ManagerName(const testing::TestParamInfo<Manager> &info) {
    std::string name = CommandOf(info.param).name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Desktops, RefranoMatrixTest,
                         testing::Values(Manager::Openbox, Manager::IceWM, Manager::Xfwm4,
                                         Manager::MutterX11, Manager::KWin, Manager::MutterWayland),
                         ManagerName);

// The desktops whose window manager opens a window menu of its own from the keyboard (Alt+Space);
// mutter alone leaves its window menu to GNOME Shell.
class RefranoWindowMenuTest : public RefranoMatrixTest {};

// The person clicks the quote and opens the desktop's window menu: the quote waits under the
// open menu as it does under its own, well past its seconds, and goes its way once the menu has
// closed.
TEST_P(RefranoWindowMenuTest, TheDesktopsWindowMenuPausesTheCycle) {
    WriteProfile("[Config]\nSecsVisible=2\nSecsOculto=600\n[PosVentana]\nx=200\ny=150\nancho=360\n");
    ASSERT_NO_FATAL_FAILURE(StartShown());
    XGeometry g = GeometryOf(window);
    Tool("xdotool mousemove " + std::to_string(g.x + g.width / 2) + " " +
         std::to_string(g.y + g.height - 8) + " click 1");
    ASSERT_TRUE(WaitUntil([&] { return Focus() == window; })) << Focus();
    Tool("xdotool key alt+space");
    std::this_thread::sleep_for(std::chrono::seconds(5)); // more than twice its seconds
    EXPECT_TRUE(GeometryOf(window).viewable) << "hidden under the desktop's window menu";
    Tool("xdotool key Escape");
    EXPECT_TRUE(WaitUntil([&] { return !GeometryOf(window).viewable; }, 15000))
        << "the cycle did not go on once the menu closed";
}

INSTANTIATE_TEST_SUITE_P(Desktops, RefranoWindowMenuTest,
                         testing::Values(Manager::Openbox, Manager::IceWM, Manager::Xfwm4),
                         ManagerName);

} // namespace
