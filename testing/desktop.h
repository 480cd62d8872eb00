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
#include <filesystem>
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

// The window managers a desktop of the tests' own can have, each the real program.
enum class Manager { Openbox, IceWM, Xfwm4, MutterX11, KWin, MutterWayland };

struct ManagerCommand {
    const char *name; // as the tests and their logs name it
    std::vector<std::string> argv;
    std::vector<std::string> set; // its own environment, besides the desktop's
    bool sessionBus;              // needs a session bus, as its desktop gives it
    bool wayland; // a Wayland compositor with an Xwayland of its own; else it runs on Xvfb
};

inline const ManagerCommand &CommandOf(Manager manager) {
    static const ManagerCommand commands[] = {
        {"openbox", {"openbox", "--sm-disable"}, {}, false, false},
        {"icewm", {"icewm"}, {}, true, false},
        {"xfwm4", {"xfwm4", "--sm-client-disable"}, {}, true, false},
        {"mutter", {"mutter", "--x11", "--replace", "--sm-disable"}, {}, true, false},
        // KWin draws no caption without the breeze decoration; it is a Qt program of its own.
        {"kwin", {"kwin_x11", "--replace"}, {"QT_QPA_PLATFORM=xcb", "KDE_DEBUG=1"}, true, false},
        {"mutter-wayland",
         {"mutter", "--wayland", "--headless", "--virtual-monitor", "1280x800", "--sm-disable"},
         {},
         true,
         true},
    };
    return commands[static_cast<int>(manager)];
}

// A desktop's own processes live in namespaces of their own where the system allows them: a
// network and a mount namespace, so that what they offer by name (abstract sockets) reaches no
// other desktop running beside it, and a process namespace, so that whatever the window
// manager or the bus starts (a file system service, the accessibility bus) ends with them. An X
// server must see the processes of the others, whose lock files it trusts only while their
// writers live: a Wayland compositor with its Xwayland keeps the system's process namespace.
// The X servers' sockets are files, which all of them reach. Each ends with the test program,
// however it ends.
inline std::vector<std::string> IsolationPrefix(bool ownProcesses) {
    static const bool allowed = [] {
        bool can = HaveTool("unshare") && HaveTool("setpriv") &&
                   RunProcess({.argv = {"unshare", "--pid", "--fork", "--mount-proc", "--net",
                                        "--mount", "true"}})
                           .status == 0;
        if (!can) fprintf(stderr, "desktop: no namespaces of its own (unshare refused)\n");
        return can;
    }();
    std::vector<std::string> prefix{"setpriv", "--pdeathsig", "KILL", "--"};
    if (!allowed) return HaveTool("setpriv") ? prefix : std::vector<std::string>{};
    prefix.insert(prefix.end(), {"unshare", "--net", "--mount"});
    if (ownProcesses)
        prefix.insert(prefix.end(), {"--pid", "--fork", "--kill-child", "--mount-proc"});
    return prefix;
}

// The X server and the window manager. DISPLAY and the user's folders point at them and at a
// scratch folder for every program the tests start. A suite has openbox, or brings the manager
// each test asks for. The tests are skipped only when a tool is not installed; a desktop that
// does not come up fails them, with what the server and the window manager said.
class Desktop : public testing::Test {
  protected:
    static inline ScratchDir *scratch = nullptr;
    static inline Started server, bus, manager;
    static inline Manager running = Manager::Openbox;
    static inline bool brought = false;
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
        PrepareSuite();
        Bring(Manager::Openbox);
    }

    // The tools every desktop needs, and the scratch folder.
    static void PrepareSuite() {
        missingTool.clear();
        for (const char *tool : {"Xvfb", "xdotool", "xprop", "xwininfo", "xmessage"})
            if (!HaveTool(tool)) {
                missingTool = tool;
                return;
            }
        scratch = new ScratchDir;
    }

    // The desktop with that window manager, started unless it is the one running.
    static void Bring(Manager wanted) {
        if (!scratch || (brought && running == wanted)) return;
        StopDesktop();
        running = wanted;
        brought = true;
        const ManagerCommand &command = CommandOf(wanted);
        missingTool = HaveTool(command.argv[0]) ? "" : command.argv[0];
        if (command.sessionBus && !HaveTool("dbus-daemon")) missingTool = "dbus-daemon";
        failure = missingTool.empty() ? StartDesktop(command) : "";
    }

    // Empty once the server runs and the window manager frames windows; else what went wrong,
    // with what the programs said. Now and then, while other servers come and go, a window
    // manager cannot open the display that Xvfb has just announced: a new server is tried then.
    static std::string StartDesktop(const ManagerCommand &command) {
        std::string failures;
        for (int attempt = 1; attempt <= 3; ++attempt) {
            std::string why = StartServerAndManager(command);
            if (why.empty()) return "";
            std::string said = why + "\n--- Xvfb said:\n" + server.Output() +
                               "--- the session bus said:\n" + bus.Output() + "--- " +
                               command.name + " said:\n" + manager.Output();
            fprintf(stderr, "desktop %s, try %d: %s\n", command.name, attempt, said.c_str());
            failures += said;
            StopDesktop();
        }
        return failures;
    }

    // A program of the desktop itself, in the desktop's namespaces.
    static Started StartIsolated(std::vector<std::string> argv, const std::vector<std::string> &set,
                                 const std::string &log, bool ownProcesses = true) {
        std::vector<std::string> prefix = IsolationPrefix(ownProcesses);
        argv.insert(argv.begin(), prefix.begin(), prefix.end());
        return StartProcess({.argv = argv, .set = set}, log);
    }

    // The display Xvfb announces on descriptor 3, as ":n"; empty when it announces none.
    static std::string StartServer() {
        int fds[2];
        if (pipe(fds) != 0) return "";
        std::vector<std::string> argv{"Xvfb", "-displayfd",  "3",         "-screen",
                                      "0",    "1280x800x24", "-nolisten", "tcp"};
        argv.insert(argv.end(), serverOptions.begin(), serverOptions.end());
        if (HaveTool("setpriv"))
            argv.insert(argv.begin(), {"setpriv", "--pdeathsig", "TERM", "--"});
        server = Start(argv, *scratch / "xvfb.log", fds[1]);
        close(fds[1]);
        // Xvfb writes the number, then a line feed; a pipe closed before the line feed ends it.
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        return number.empty() ? "" : ":" + number;
    }

    // The user's folders, the fonts and the sanitizers' options of every program on the desktop.
    static void SetSessionEnvironment(const ManagerCommand &command) {
        for (const char *dir :
             {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "HOME"}) {
            std::string path = *scratch / (std::string(command.name) + "-" + dir);
            std::filesystem::remove_all(path); // a desktop's second start begins as its first
            mkdir(path.c_str(), 0700);
            setenv(dir, path.c_str(), 1);
        }
        for (const char *variable : {"SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS", "XAUTHORITY",
                                     "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"})
            unsetenv(variable);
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
    }

    // The session bus, its address once it listens; empty when it does not come up.
    static std::string StartBus(const ManagerCommand &command) {
        std::string address = "unix:path=" + *scratch / (std::string(command.name) + "-bus");
        bus = StartIsolated(
            {"dbus-daemon", "--session", "--nofork", "--address=" + address, "--print-address"}, {},
            *scratch / "bus.log");
        bool up = WaitUntil([] { return bus.Output().find('\n') != std::string::npos; }, 20000);
        return up ? address : "";
    }

    // A Wayland compositor names the display of its Xwayland when it has started it, in a line
    // "Using public X11 display :1, (using :2 for managed services)"; the key to it is a file
    // of its own in the runtime folder.
    static bool FindXwayland(std::string &display, std::string &wayland) {
        std::string output = manager.Output();
        auto after = [&output](const std::string &said, const char *ends) {
            size_t at = output.find(said);
            size_t end =
                at == std::string::npos ? at : output.find_first_of(ends, at + said.size());
            return end == std::string::npos
                       ? ""
                       : output.substr(at + said.size(), end - at - said.size());
        };
        display = after("Using public X11 display ", ", \n");
        wayland = after("Using Wayland display name '", "'");
        if (display.empty() || wayland.empty()) return false;
        std::error_code error;
        for (const auto &entry :
             std::filesystem::directory_iterator(getenv("XDG_RUNTIME_DIR"), error))
            if (entry.path().filename().string().rfind(".mutter-Xwaylandauth.", 0) == 0) {
                setenv("XAUTHORITY", entry.path().c_str(), 1);
                return true;
            }
        return false;
    }

    static std::string StartServerAndManager(const ManagerCommand &command) {
        SetSessionEnvironment(command);
        if (command.sessionBus) {
            std::string address = StartBus(command);
            if (address.empty()) return "the session bus did not come up";
            setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        }
        std::string display, wayland;
        if (!command.wayland) {
            display = StartServer();
            if (display.empty()) return "Xvfb gave no display number";
            setenv("DISPLAY", display.c_str(), 1);
        } else {
            unsetenv("DISPLAY");
        }
        manager = StartIsolated(command.argv, command.set,
                                *scratch / (std::string(command.name) + ".log"), !command.wayland);
        bool ended = false;
        auto gone = [&ended] {
            WaitForExit(manager, 0); // an ended process is reaped, its pid gone
            return ended = manager.pid <= 0;
        };
        if (command.wayland) {
            if (!WaitUntil([&] { return gone() || FindXwayland(display, wayland); }, 60000) ||
                ended)
                return std::string(command.name) + " started no Xwayland" +
                       (ended ? " (it ended)" : " (it still runs)");
            setenv("DISPLAY", display.c_str(), 1);
            setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
            setenv("XDG_SESSION_TYPE", "wayland", 1);
        }
        // A window manager names itself on the root window once it has taken over the root's
        // windows; a window mapped while it starts can stay unframed for good, so the probe
        // comes after.
        if (!WaitUntil(
                [&] {
                    return gone() ||
                           Tool("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") !=
                               std::string::npos;
                },
                60000) ||
            ended)
            return std::string(command.name) + " did not take over the screen " + display +
                   (ended ? " (it ended)" : " (it still runs)");
        if (!ManagerFramesWindows())
            return std::string(command.name) + " did not frame a window on " + display;
        return "";
    }

    // Ready once it has framed a window. Even after the window manager has named itself, a
    // window mapped in its first moments can stay unframed for good; a probe that waits too
    // long is replaced by a new one.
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
    // that a server stuck in its own exit cannot hold up the suite. The window manager and the
    // bus end at once with all they started: their namespace's first process passes SIGTERM on
    // to a child that may ignore it.
    static void StopDesktop() {
        Stop(manager);
        Stop(bus);
        if (server.pid > 0) kill(server.pid, SIGTERM);
        WaitForExit(server, 10000);
        Stop(server);
        brought = false;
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
