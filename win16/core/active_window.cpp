// The active window and the program files behind windows. Another program's window and its
// instance get stand-in handles, valid until the next GetActiveWindow: the program only asks
// which program is in front, never acts on that window.
#include "active_window.h"

#include "ansi_text.h"
#include "core_state.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace {

// The name Windows 3.1 gave its own blank-screen saver.
constexpr char ScreenSaverProgram[] = "C:\\WINDOWS\\SCRNSAVE.SCR";

struct OtherProgram {
    HWND window = 0;
    HINSTANCE instance = 0;
    std::string path; // with backslashes, Windows ANSI
};

OtherProgram &Other() {
    static OtherProgram other;
    return other;
}

std::string WindowsPath(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

HWND OtherProgramWindow(std::string path) {
    OtherProgram &o = Other();
    if (!o.window || FindWindowRecord(o.window) || Core().peerWindows.count(o.window))
        o.window = NewWindowHandle();
    HANDLE last = o.instance;
    o.instance = NextFreeHandle(last, [](HANDLE h) { return Core().instances.count(h) > 0; });
    o.path = std::move(path);
    return o.window;
}

// The program's own file, for any of its instances.
std::string OwnProgramPath() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    return n > 0 ? WindowsPath(Utf8ToAnsi({buffer, static_cast<size_t>(n)})) : "";
}

} // namespace

HINSTANCE OtherProgramInstance(HWND window) {
    const OtherProgram &o = Other();
    return window && window == o.window && !FindWindowRecord(window) ? o.instance : 0;
}

HWND WINAPI GetActiveWindow(void) {
    HostActiveWindow active = Host().activeWindow();
    switch (active.kind) {
    case HostActiveKind::Ours:
        return FindWindowRecord(active.ours) ? active.ours : 0;
    case HostActiveKind::OtherProgram:
        return OtherProgramWindow(WindowsPath(active.program));
    case HostActiveKind::ScreenSaver:
        return OtherProgramWindow(ScreenSaverProgram);
    case HostActiveKind::None:
        break;
    }
    return 0;
}

int16_t WINAPI GetModuleFileName(HINSTANCE instance, LPSTR buffer, int16_t size) {
    if (!buffer || size <= 0) return 0;
    std::string path = Core().instances.count(instance)           ? OwnProgramPath()
                       : instance && instance == Other().instance ? Other().path
                                                                  : "";
    size_t length = std::min(path.size(), static_cast<size_t>(size - 1));
    memcpy(buffer, path.data(), length);
    buffer[length] = '\0';
    return static_cast<int16_t>(length);
}
