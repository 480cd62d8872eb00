// refrano on a desktop beside a bare Qt Widgets window (bare_qt_window): the time from start
// to the first quote painted, the resident memory after some minutes of show-and-hide cycles,
// and the processor time used while the window waits hidden, per hour. Run it on an X display
// with a window manager (bench/refrano-desktop sets one up).
//
// Usage: refrano_desktop_bench REFRANO BARE_WINDOW [runs] [memory-minutes] [idle-seconds]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr char RefranoTitle[] = "¡Es tiempo de una cita!";
constexpr char BareTitle[] = "Ventana Qt";

struct Program {
    std::string path;
    std::string title;
};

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
pid_t Launch(const Program &p, const std::string &profile) {
    std::string config =
        std::filesystem::temp_directory_path() /
        ("refrano-bench-" + std::to_string(getpid()) + "-" + std::to_string(Folders().size()));
    Folders().push_back(config);
    std::filesystem::create_directories(config + "/refrano");
    std::ofstream(config + "/refrano/REFRANO.INI") << profile;
    fflush(stdout); // the child must not write what is still buffered here
    pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execl(p.path.c_str(), p.path.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    return pid;
}

void End(pid_t pid) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

double StartupMs(Display *display, const Program &p) {
    auto start = Clock::now();
    pid_t pid = Launch(p, "");
    double ms = -1;
    while (Clock::now() - start < std::chrono::seconds(10)) {
        if (PaintedWindowTitled(display, p.title)) {
            ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    End(pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // let the window manager settle
    return ms;
}

long StatusKb(pid_t pid, const char *field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return atol(line.c_str() + strlen(field));
    return -1;
}

// Every thread's time on the processor, in nanoseconds.
double CpuSeconds(pid_t pid) {
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    double ns = 0;
    for (const auto &task : std::filesystem::directory_iterator(tasks)) {
        std::ifstream stat(task.path() / "schedstat");
        double onCpu = 0;
        if (stat >> onCpu) ns += onCpu;
    }
    return ns / 1e9;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

void WaitShown(Display *display, const Program &p) {
    auto start = Clock::now();
    while (!PaintedWindowTitled(display, p.title) &&
           Clock::now() - start < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s REFRANO BARE_WINDOW [runs] [memory-minutes] [idle-seconds]\n",
                argv[0]);
        return 2;
    }
    Program refrano{argv[1], RefranoTitle}, bare{argv[2], BareTitle};
    int runs = argc > 3 ? atoi(argv[3]) : 20;
    double minutes = argc > 4 ? atof(argv[4]) : 3;
    int idleSeconds = argc > 5 ? atoi(argv[5]) : 120;
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "%s: no X display\n", argv[0]);
        return 1;
    }

    std::vector<double> ours, theirs;
    for (int i = 0; i < runs; ++i) {
        ours.push_back(StartupMs(display, refrano));
        theirs.push_back(StartupMs(display, bare));
    }
    printf("start to first quote painted (median of %d): refrano %.1f ms, bare Qt window %.1f ms"
           " (target: refrano within 300 ms)\n",
           runs, Median(ours), Median(theirs));

    // Both run side by side; refrano shows and hides a quote every two seconds meanwhile.
    pid_t cycling = Launch(refrano, "[Config]\nSecsVisible=1\nSecsOculto=1\n");
    pid_t yardstick = Launch(bare, "");
    WaitShown(display, bare);
    std::this_thread::sleep_for(std::chrono::duration<double>(minutes * 60));
    long oursKb = StatusKb(cycling, "VmRSS:"), theirsKb = StatusKb(yardstick, "VmRSS:");
    printf("resident memory after %.1f min: refrano %ld KB (peak %ld KB), bare Qt window %ld KB:"
           " %.2f times (target: within 1.3)\n",
           minutes, oursKb, StatusKb(cycling, "VmHWM:"), theirsKb,
           theirsKb > 0 ? double(oursKb) / theirsKb : 0.0);
    End(cycling);
    End(yardstick);

    // Hidden for the hour after its first quote: only its one-second timer runs.
    pid_t idle = Launch(refrano, "[Config]\nSecsVisible=1\nSecsOculto=3600\n");
    WaitShown(display, refrano);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    double before = CpuSeconds(idle);
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    double used = CpuSeconds(idle) - before;
    printf("processor time while hidden: %.4f s in %d s, %.3f s per hour (target: under 1 s)\n",
           used, idleSeconds, used * 3600 / idleSeconds);
    End(idle);
    XCloseDisplay(display);
    for (const std::string &folder : Folders())
        std::filesystem::remove_all(folder);
    return 0;
}
