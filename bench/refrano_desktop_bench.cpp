// refrano on a desktop beside a bare Qt Widgets window (bare_qt_window), as paired ratios: the
// two are run alternately, pair by pair, and each figure is the median of the pairs' ratios.
// Start: the wall time and the processor time (user and system, all threads) from the start to
// the first quote painted. Memory: resident memory after some minutes of 1 s show-and-hide
// cycles, while a quote is shown and while it is hidden, over the cycles that follow. Idle:
// processor time per second while hidden, over spans of the idle time, each span a pair, and the
// system calls per second, against a bare window whose only work once hidden is a one-second
// timer. Run it on an X display with a window manager (bench/refrano-desktop sets one up); the
// system calls are counted with strace.
//
// Usage: refrano_desktop_bench REFRANO BARE_WINDOW [pairs] [memory-minutes] [idle-seconds]
#include "process.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr char RefranoTitle[] = "¡Es tiempo de una cita!";
constexpr char BareTitle[] = "Ventana Qt";
constexpr int MemoryCycles = 9;

struct Program {
    std::string path;
    std::string title;
};

// A window listed a moment ago may be gone by the time it is asked about, as the programs end
// and start: the call fails, and that is no fault of the bench.
int IgnoreXError(Display *, XErrorEvent *) {
    return 0;
}

std::vector<Window> ManagedWindows(Display *display) {
    Atom list = XInternAtom(display, "_NET_CLIENT_LIST", False), type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    std::vector<Window> windows;
    if (XGetWindowProperty(display, DefaultRootWindow(display), list, 0, 4096, False, XA_WINDOW,
                           &type, &format, &count, &after, &data) == Success &&
        data)
        windows.assign(reinterpret_cast<Window *>(data), reinterpret_cast<Window *>(data) + count);
    if (data) XFree(data);
    return windows;
}

std::string TitleOf(Display *display, Window window) {
    Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False), type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, name, 0, 256, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data)
        title.assign(reinterpret_cast<char *>(data), count);
    if (data) XFree(data);
    return title;
}

// Shown, and the lower half (below any menu bar) holds more than one colour: text is there.
bool Painted(Display *display, Window window) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, window, &a) || a.map_state != IsViewable) return false;
    int top = a.height / 2;
    XImage *image = XGetImage(display, window, 0, top, a.width, a.height - top, AllPlanes, ZPixmap);
    if (!image) return false;
    std::set<unsigned long> colours;
    for (int y = 0; y < image->height && colours.size() < 2; ++y)
        for (int x = 0; x < image->width && colours.size() < 2; ++x)
            colours.insert(XGetPixel(image, x, y));
    XDestroyImage(image);
    return colours.size() >= 2;
}

bool PaintedWindowTitled(Display *display, const std::string &title) {
    for (Window w : ManagedWindows(display))
        if (TitleOf(display, w) == title && Painted(display, w)) return true;
    return false;
}

// The settings folders of the runs, removed at the end.
std::vector<std::string> &Folders() {
    static std::vector<std::string> folders;
    return folders;
}

// Each run starts from a settings folder of its own, with a profile of these lines.
pid_t Launch(const Program &p, const std::string &profile,
             std::vector<std::string> arguments = {}) {
    std::string config =
        std::filesystem::temp_directory_path() /
        ("refrano-bench-" + std::to_string(getpid()) + "-" + std::to_string(Folders().size()));
    Folders().push_back(config);
    std::filesystem::create_directories(config + "/refrano");
    std::ofstream(config + "/refrano/REFRANO.INI") << profile;
    arguments.insert(arguments.begin(), p.path);
    std::vector<char *> argv;
    for (std::string &a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    fflush(stdout); // the child must not write what is still buffered here
    pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execv(p.path.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

void End(pid_t pid) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// User and system time of every thread of the process so far, ended ones too, in ms.
double CpuMs(pid_t pid) {
    clockid_t clock;
    timespec used{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0) return -1;
    return used.tv_sec * 1e3 + used.tv_nsec / 1e6;
}

struct FirstPaint {
    double wallMs = -1;
    double cpuMs = -1;
};

FirstPaint StartToFirstPaint(Display *display, const Program &p) {
    auto start = Clock::now();
    pid_t pid = Launch(p, "");
    FirstPaint paint;
    while (Clock::now() - start < std::chrono::seconds(10)) {
        if (PaintedWindowTitled(display, p.title)) {
            paint.cpuMs = CpuMs(pid);
            paint.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    End(pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // let the window manager settle
    return paint;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

// The median of each side and of the pairs' ratios, beside the target for the ratio.
void PrintPaired(const char *figure, const char *unit, const std::vector<double> &ours,
                 const std::vector<double> &theirs, double target) {
    std::vector<double> ratios;
    for (size_t i = 0; i < ours.size() && i < theirs.size(); ++i)
        if (ours[i] >= 0 && theirs[i] > 0) ratios.push_back(ours[i] / theirs[i]);
    double ratio = Median(ratios);
    printf("%-34s refrano %9.1f %s, bare %9.1f %s, ratio %.3f (target at most %.2f: %s)\n", figure,
           Median(ours), unit, Median(theirs), unit, ratio, target,
           ratios.empty()    ? "no pair measured"
           : ratio <= target ? "met"
                             : "missed");
}

bool Shown(Display *display, const Program &p) {
    return PaintedWindowTitled(display, p.title);
}

bool Hidden(Display *display, const Program &p) {
    for (Window w : ManagedWindows(display)) {
        XWindowAttributes a;
        if (TitleOf(display, w) == p.title && XGetWindowAttributes(display, w, &a) &&
            a.map_state == IsViewable)
            return false;
    }
    return true;
}

void WaitFor(Display *display, const Program &p, bool (*state)(Display *, const Program &)) {
    auto start = Clock::now();
    while (!state(display, p) && Clock::now() - start < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// strace attached to the process (all its threads), counting system calls until SIGINT.
pid_t CountSystemCalls(pid_t traced, const std::string &summary) {
    pid_t pid = fork();
    if (pid == 0) {
        freopen("/dev/null", "w", stderr);
        execlp("strace", "strace", "-f", "-c", "-q", "-o", summary.c_str(), "-p",
               std::to_string(traced).c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    return pid;
}

// The calls column of strace's total line; -1 when there is none.
double CountedCalls(pid_t counter, const std::string &summary) {
    kill(counter, SIGINT);
    int status = 0;
    waitpid(counter, &status, 0);
    std::ifstream table(summary);
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::vector<std::string> f{std::istream_iterator<std::string>(fields), {}};
        if (f.size() >= 5 && f.back() == "total") return atof(f[3].c_str());
    }
    return -1;
}

bool HaveStrace() {
    return system("strace -V >/dev/null 2>&1") == 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s REFRANO BARE_WINDOW [pairs] [memory-minutes] [idle-seconds]\n",
                argv[0]);
        return 2;
    }
    Program refrano{argv[1], RefranoTitle}, bare{argv[2], BareTitle};
    int pairs = argc > 3 ? atoi(argv[3]) : 20;
    double minutes = argc > 4 ? atof(argv[4]) : 3;
    int idleSeconds = argc > 5 ? atoi(argv[5]) : 60;
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "%s: no X display\n", argv[0]);
        return 1;
    }
    XSetErrorHandler(IgnoreXError);

    // Alternately, each pair in the other order, so that neither side always goes first.
    std::vector<double> oursWall, theirsWall, oursCpu, theirsCpu;
    for (int i = 0; i < pairs; ++i) {
        FirstPaint ours, theirs;
        if (i % 2 == 0) {
            ours = StartToFirstPaint(display, refrano);
            theirs = StartToFirstPaint(display, bare);
        } else {
            theirs = StartToFirstPaint(display, bare);
            ours = StartToFirstPaint(display, refrano);
        }
        oursWall.push_back(ours.wallMs);
        theirsWall.push_back(theirs.wallMs);
        oursCpu.push_back(ours.cpuMs);
        theirsCpu.push_back(theirs.cpuMs);
    }
    printf("medians of %d pairs, refrano against a bare Qt window:\n", pairs);
    PrintPaired("start to first paint, wall time:", "ms", oursWall, theirsWall, 1.15);
    PrintPaired("start to first paint, processor:", "ms", oursCpu, theirsCpu, 1.15);

    // Both run side by side; refrano shows and hides a quote every two seconds meanwhile.
    pid_t cycling = Launch(refrano, "[Config]\nSecsVisible=1\nSecsOculto=1\n");
    pid_t yardstick = Launch(bare, "");
    WaitFor(display, bare, Shown);
    std::this_thread::sleep_for(std::chrono::duration<double>(minutes * 60));
    // refrano holds a shown quote's pixels and gives them back when it hides: a figure each,
    // over some cycles, as the pages of the libraries that a process has mapped come and go by
    // some hundred KB from one moment to the next.
    std::vector<double> shownKb, bareShownKb, hiddenKb, bareHiddenKb;
    for (int cycle = 0; cycle < MemoryCycles; ++cycle) {
        WaitFor(display, refrano, Shown);
        shownKb.push_back(StatusKb(cycling, "VmRSS:"));
        bareShownKb.push_back(StatusKb(yardstick, "VmRSS:"));
        WaitFor(display, refrano, Hidden);
        hiddenKb.push_back(StatusKb(cycling, "VmRSS:"));
        bareHiddenKb.push_back(StatusKb(yardstick, "VmRSS:"));
    }
    printf("after %.1f min of 1 s cycles, %d cycles (refrano's peak %ld KB):\n", minutes,
           MemoryCycles, StatusKb(cycling, "VmHWM:"));
    PrintPaired("resident memory, quote shown:", "KB", shownKb, bareShownKb, 1.05);
    PrintPaired("resident memory, quote hidden:", "KB", hiddenKb, bareHiddenKb, 1.05);
    End(cycling);
    End(yardstick);

    // Both hidden, side by side: refrano for the hour after its first quote, the bare window
    // after its first second; only their one-second timers run.
    pid_t idle = Launch(refrano, "[Config]\nSecsVisible=1\nSecsOculto=3600\n");
    pid_t timer = Launch(bare, "", {"--hide-after-a-second"});
    for (auto state : {Shown, Hidden})
        for (const Program *p : {&refrano, &bare})
            WaitFor(display, *p, state);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // The idle time in as many spans as there are pairs, each a pair: the load of the machine
    // moves while they run, and the median of the spans' ratios is what stays.
    int spans = std::max(1, std::min(pairs, idleSeconds / 2));
    double spanSeconds = static_cast<double>(idleSeconds) / spans;
    std::vector<double> oursUs, theirsUs;
    for (int i = 0; i < spans; ++i) {
        double oursBefore = CpuMs(idle), theirsBefore = CpuMs(timer);
        std::this_thread::sleep_for(std::chrono::duration<double>(spanSeconds));
        oursUs.push_back((CpuMs(idle) - oursBefore) * 1e3 / spanSeconds);
        theirsUs.push_back((CpuMs(timer) - theirsBefore) * 1e3 / spanSeconds);
    }
    printf("hidden, per second (one tick of the timer), %d spans of %.1f s:\n", spans, spanSeconds);
    PrintPaired("processor time:", "us", oursUs, theirsUs, 1.0);
    if (HaveStrace()) {
        std::string folder = Folders().front();
        pid_t oursCounter = CountSystemCalls(idle, folder + "/refrano.strace");
        pid_t theirsCounter = CountSystemCalls(timer, folder + "/bare.strace");
        std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
        double ours = CountedCalls(oursCounter, folder + "/refrano.strace") / idleSeconds;
        double theirs = CountedCalls(theirsCounter, folder + "/bare.strace") / idleSeconds;
        PrintPaired("system calls:", "/s", {ours}, {theirs}, 1.0);
    } else {
        printf("system calls: not counted, strace is not installed\n");
    }
    End(idle);
    End(timer);
    XCloseDisplay(display);
    for (const std::string &folder : Folders())
        std::filesystem::remove_all(folder);
    return 0;
}
