// A desktop of the tests' own: Xvfb with the openbox window manager, and programs started on
// it as processes whose output is collected in a file, with the X tools (xprop, xwininfo,
// xdotool, xset) to look at what they show.
#pragma once

#include "process.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

// A program on the desktop, with the tests' environment (the display, the scratch folders),
// found in PATH when named bare. extraFd, when given, becomes descriptor 3 of the child.
inline Started Start(const std::vector<std::string> &argv, const std::string &output,
                     int extraFd = -1) {
    return StartProcess({.argv = argv, .extraFd = extraFd}, output);
}

// The process's exit status, or -1 when it did not end within the time or was killed.
inline int WaitForExit(Started &p, int timeoutMs) {
    return WaitForProcess(p, timeoutMs).status;
}

// A program under test is stopped dead; a helper that must clean up after itself gets SIGTERM.
inline void Stop(Started &p, int signal = SIGKILL) {
    StopProcess(p, signal);
}

inline bool WaitUntil(const std::function<bool()> &condition, int timeoutMs = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Waits until what sample returns has stayed the same for steadyMs: the desktop and the
// program have stopped answering each other.
template <typename Sample> void WaitUntilSteady(Sample sample, int steadyMs = 300) {
    auto last = sample();
    auto since = std::chrono::steady_clock::now();
    WaitUntil([&] {
        auto now = sample();
        if (now != last) {
            last = now;
            since = std::chrono::steady_clock::now();
        }
        return std::chrono::steady_clock::now() - since >= std::chrono::milliseconds(steadyMs);
    });
}

inline std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline bool HasLine(const std::string &text, const std::string &line) {
    for (const std::string &l : Lines(text))
        if (l == line) return true;
    return false;
}

// What an X tool prints; what it complains of is not wanted.
inline std::string Tool(const std::string &command) {
    return RunShell(command).output;
}

// What xwininfo says of a window: its client area on the screen and whether it is mapped.
struct XGeometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool viewable = false;
};

inline XGeometry GeometryOf(const std::string &window) {
    XGeometry g;
    for (const std::string &line : Lines(Tool("xwininfo -id " + window))) {
        auto value = [&line](const char *key) {
            size_t at = line.find(key);
            return at == std::string::npos ? -1 : atoi(line.c_str() + at + strlen(key));
        };
        if (line.find("Absolute upper-left X:") != std::string::npos) g.x = value("X:");
        if (line.find("Absolute upper-left Y:") != std::string::npos) g.y = value("Y:");
        if (line.find("  Width:") != std::string::npos) g.width = value("Width:");
        if (line.find("  Height:") != std::string::npos) g.height = value("Height:");
        if (line.find("Map State: IsViewable") != std::string::npos) g.viewable = true;
    }
    return g;
}

// left, right, top, bottom, as the window manager drew them round the window.
inline std::vector<int> FrameExtentsOf(const std::string &window) {
    std::string s = Tool("xprop -id " + window + " _NET_FRAME_EXTENTS");
    std::vector<int> v;
    size_t at = s.find('=');
    for (std::istringstream in(at == std::string::npos ? "" : s.substr(at + 1)); in;) {
        int n;
        char comma;
        if (in >> n) v.push_back(n);
        in >> comma;
    }
    return v;
}

// The window that has the keyboard, by its id as xdotool search gives it; empty when none does.
inline std::string Focus() {
    std::vector<std::string> lines = Lines(Tool("xdotool getwindowfocus"));
    return lines.empty() ? "" : lines.front();
}

// A window's id by its exact title; empty when there is none.
inline std::string WindowNamed(const std::string &title) {
    std::vector<std::string> ids =
        Lines(Tool("xdotool search --name " + ShellWord("^" + title + "$")));
    return ids.empty() ? "" : ids.front();
}

// One of the program's drop-down menus is on the screen, where keys and clicks now go.
inline bool DropDownShown(pid_t program) {
    for (const std::string &id :
         Lines(Tool("xdotool search --onlyvisible --pid " + std::to_string(program))))
        if (Tool("xprop -id " + id + " _NET_WM_WINDOW_TYPE").find("_DROPDOWN_MENU") !=
            std::string::npos)
            return true;
    return false;
}

// Asks the window manager to give the window the keyboard; true once the X server says it has
// it, so that keys sent next reach the window manager after it has seen the window take the
// focus. The window manager's own word, _NET_ACTIVE_WINDOW (what xdotool's --sync waits for),
// can still name a window that has closed, and the server gives a new window of the next
// program the same id: keys sent on that word alone can come before the window has the focus,
// and Alt+F4 then closes nothing.
//
// A window shown without the focus refuses input until the desktop has mapped it (its hints
// say so to window managers that would give it the focus anyway), as a person could not click
// it before it is on the screen: the request waits for the hints to allow it.
inline bool Activate(const std::string &window) {
    WaitUntil([&window] {
        return Tool("xprop -id " + window + " WM_HINTS").find("input focus: True") !=
               std::string::npos;
    });
    Tool("xdotool windowactivate " + window);
    return WaitUntil([&window] { return Focus() == window; });
}

// Opens a menu of the window by Alt and its mnemonic; true once it is on the screen.
inline bool OpenMenu(const std::string &window, pid_t program, const std::string &mnemonic) {
    if (!Activate(window)) return false;
    Tool("xdotool key --clearmodifiers alt+" + mnemonic);
    return WaitUntil([program] { return DropDownShown(program); });
}

// The X server's account of a window's maps, unmaps, moves and property changes, as xev
// prints it: a test waits on these instead of guessing how long the desktop takes.
struct WindowEvents {
    Started xev;

    WindowEvents(const std::string &window, const std::string &log) {
        xev = Start({"xev", "-id", window, "-event", "structure", "-event", "property"}, log);
        // xev says nothing once it listens; a property of the test's own marks that moment.
        int mark = 0;
        WaitUntil([&] {
            Tool("xprop -id " + window + " -f _TEST_MARK 32c -set _TEST_MARK " +
                 std::to_string(++mark));
            return Count("_TEST_MARK") > 0;
        });
    }
    ~WindowEvents() { Stop(xev); }
    WindowEvents(const WindowEvents &) = delete;
    WindowEvents &operator=(const WindowEvents &) = delete;

    // Events of that kind ("UnmapNotify", "MapNotify") or naming that property so far.
    int Count(const std::string &what) const {
        int n = 0;
        for (const std::string &line : Lines(xev.Output()))
            if (line.rfind(what + " event", 0) == 0 ||
                line.find("(" + what + ")") != std::string::npos)
                ++n;
        return n;
    }
};

// The window's comings and goings, from the X server's account of its maps and unmaps (logged
// in log), until it was shown and hidden that many times or the time ran out, checking at every
// look that the keyboard stayed where it was. Each look starts programs of its own: on a busy
// machine a short phase can pass between two looks, but not unseen by the server's account.
struct Cycles {
    int shows = 0, hides = 0;
};

inline Cycles WatchCycles(const std::string &window, const std::string &focus, int times,
                          int timeoutMs, const std::string &log) {
    WindowEvents events(window, log);
    Cycles c;
    WaitUntil(
        [&] {
            c = {events.Count("MapNotify"), events.Count("UnmapNotify")};
            EXPECT_EQ(Focus(), focus) << "after " << c.shows << " shows";
            return c.shows >= times && c.hides >= times;
        },
        timeoutMs);
    return c;
}

// The X server and the window manager, once for all the tests of a suite. DISPLAY and the
// user's folders point at them and at a scratch folder for every program the tests start.
// The tests are skipped only when a tool is not installed; a desktop that does not come up
// fails them, with what the server and the window manager said.
class Desktop : public testing::Test {
  protected:
    static inline ScratchDir *scratch = nullptr;
    static inline Started server, manager;
    static inline std::string missingTool;
    static inline std::string failure; // why the desktop did not come up; empty once it is up
    // More of the server's options, for a suite whose server must differ (set before set-up).
    static inline std::vector<std::string> serverOptions;
    static constexpr char UsualSansFace[] = "DejaVu Sans"; // make test installs it

    // fontconfig as a desktop set to that sans face has it: the path of its configuration.
    static std::string SansFontConfig(const std::string &family) {
        std::string path = *scratch / ("fonts-" + family + ".conf");
        std::string prefer = "<prefer><family>" + family + "</family></prefer>";
        std::ofstream(path, std::ios::trunc)
            << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
               "<fontconfig>\n<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
            << "<alias binding=\"strong\"><family>sans-serif</family>" << prefer << "</alias>\n"
            << "<alias binding=\"strong\"><family>Sans Serif</family>" << prefer << "</alias>\n"
            << "</fontconfig>\n";
        return path;
    }

    static void SetUpTestSuite() {
        missingTool.clear();
        for (const char *tool : {"Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "xmessage"})
            if (!HaveTool(tool)) {
                missingTool = tool;
                return;
            }
        scratch = new ScratchDir;
        failure = StartDesktop();
    }

    // Empty once the server runs and the window manager frames windows; else what went wrong,
    // with what the programs said. Now and then, while other servers come and go, openbox
    // cannot open the display that Xvfb has just announced: a new server is tried then.
    static std::string StartDesktop() {
        std::string failures;
        for (int attempt = 1; attempt <= 3; ++attempt) {
            std::string why = StartServerAndManager();
            if (why.empty()) return "";
            std::string said = why + "\n--- Xvfb said:\n" + server.Output() +
                               "--- openbox said:\n" + manager.Output();
            fprintf(stderr, "desktop, try %d: %s\n", attempt, said.c_str());
            failures += said;
            StopDesktop();
        }
        return failures;
    }

    static std::string StartServerAndManager() {
        int fds[2];
        if (pipe(fds) != 0) return std::string("pipe: ") + strerror(errno);
        std::vector<std::string> argv{"Xvfb", "-displayfd",  "3",         "-screen",
                                      "0",    "1280x800x24", "-nolisten", "tcp"};
        argv.insert(argv.end(), serverOptions.begin(), serverOptions.end());
        server = Start(argv, *scratch / "xvfb.log", fds[1]);
        close(fds[1]);
        // Xvfb writes the number, then a line feed; a pipe closed before the line feed ends it.
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty()) return "Xvfb gave no display number";
        std::string display = ":" + number;
        setenv("DISPLAY", display.c_str(), 1);
        for (const char *dir : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "HOME"}) {
            std::string path = *scratch / dir;
            mkdir(path.c_str(), 0700);
            setenv(dir, path.c_str(), 1);
        }
        unsetenv("SESSION_MANAGER");
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        // Nor the machine's system bus: the person's own session, locked while the tests run,
        // would hold the quotes back.
        setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + *scratch / "no-system-bus").c_str(), 1);
        // What the programs measure must not hang on the sans faces this machine happens to
        // have installed (fonts-noto-core would take over from DejaVu Sans).
        setenv("FONTCONFIG_FILE", SansFontConfig(UsualSansFace).c_str(), 1);
        // Qt keeps its own allocations to the end; the programs' leak check would report them.
        std::string asan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
        if (asan.find("detect_leaks=0") == std::string::npos)
            setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "detect_leaks=0").c_str(),
                   1);
        manager = Start({"openbox", "--sm-disable"}, *scratch / "openbox.log");
        // openbox names itself on the root window once it has taken over the root's windows; a
        // window mapped while it starts can stay unframed for good, so the probe comes after.
        bool ended = false;
        if (!WaitUntil(
                [&ended] {
                    WaitForExit(manager, 0); // an ended process is reaped, its pid gone
                    ended = manager.pid <= 0;
                    return ended ||
                           Tool("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") !=
                               std::string::npos;
                },
                60000) ||
            ended)
            return "openbox did not take over the screen " + display +
                   (ended ? " (it ended)" : " (it still runs)");
        if (!ManagerFramesWindows()) return "openbox did not frame a window on " + display;
        return "";
    }

    // Ready once it has framed a window. Even after openbox has named itself, a window mapped
    // in its first moments can stay unframed for good; a probe that waits too long is replaced
    // by a new one.
    static bool ManagerFramesWindows() {
        for (int attempt = 1; attempt <= 12; ++attempt) {
            std::string title = "Listo " + std::to_string(attempt);
            Started probe = Start({"xmessage", "-title", title, "listo"}, *scratch / "probe.log");
            bool framed = WaitUntil(
                [&title] {
                    std::string window = WindowNamed(title);
                    return !window.empty() && FrameExtentsOf(window).size() == 4;
                },
                5000);
            Stop(probe);
            if (framed) return true;
        }
        return false;
    }

    // SIGTERM lets the server remove its socket; one still there after a while is killed, so
    // that a manager or server stuck in its own exit cannot hold up the suite.
    static void StopDesktop() {
        for (Started *p : {&manager, &server}) {
            if (p->pid > 0) kill(p->pid, SIGTERM);
            WaitForExit(*p, 10000);
            Stop(*p);
        }
    }

    static void TearDownTestSuite() {
        StopDesktop();
        delete scratch;
        scratch = nullptr;
    }

    void SetUp() override {
        if (!missingTool.empty()) GTEST_SKIP() << missingTool << " is not installed";
        if (!failure.empty()) FAIL() << failure;
    }

    // Another program's window that has the keyboard focus, as the person's editor would.
    static Started OtherProgramWithFocus(std::string &window) {
        Started other = Start({"xmessage", "-name", "otro", "-title", "Otro programa", "otro"},
                              *scratch / "xmessage.log");
        WaitUntil([&window] { return !(window = WindowNamed("Otro programa")).empty(); });
        Activate(window);
        return other;
    }
};
