// A small Windows program on the Qt host, for the desktop tests: the kind of window the quote
// program has (caption, menu bar, sizing frame, minimize box, always on top), shown without
// activation, with a text whose height it fits to the width as the quote window does. It
// says on standard output what reaches its window procedure, one line per event, and after
// each show and hide how many bytes of window pixels it holds.
//
// Command line: x y width [cycle shownMs hiddenMs] [watch] [beep] [minimize=refuse|default]
// (a minimize request hides the window unless told otherwise, as the quote window does)
#include "win16.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr char ClassName[] = "QtProbeWnd";
constexpr char Text[] = "Más vale pájaro en mano que ciento volando; y quien mucho abarca, "
                        "poco aprieta.";
constexpr UINT TextFormat = DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP;
constexpr UINT TickId = 1, TickMs = 100;

struct Options {
    int x = 40, y = 50, width = 300;
    int shownMs = 0, hiddenMs = 0; // 0: shown once, for good
    bool watch = false;            // say which program is active, as it changes
    bool beep = false;
    bool refuseMinimize = false, defaultMinimize = false;
};

Options options;
HINSTANCE probeInstance = 0;
bool visible = false;
DWORD phaseStart = 0;
std::string lastActive;

void Say(const char *format, ...) {
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    putchar('\n');
    fflush(stdout);
}

Options ReadOptions(const char *commandLine) {
    Options o;
    sscanf(commandLine, "%d %d %d", &o.x, &o.y, &o.width);
    if (const char *cycle = strstr(commandLine, "cycle"))
        sscanf(cycle, "cycle %d %d", &o.shownMs, &o.hiddenMs);
    o.watch = strstr(commandLine, "watch") != nullptr;
    o.beep = strstr(commandLine, "beep") != nullptr;
    o.refuseMinimize = strstr(commandLine, "minimize=refuse") != nullptr;
    o.defaultMinimize = strstr(commandLine, "minimize=default") != nullptr;
    return o;
}

// Lays the text out above the client area, where the window's context clips it away.
int16_t MeasureText(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    if (!dc) return client.bottom;
    RECT r{8, -4000, static_cast<int16_t>(client.right - 8), -2000};
    int16_t height = DrawText(dc, Text, -1, &r, TextFormat);
    ReleaseDC(window, dc);
    return height;
}

void FitHeight(HWND window) {
    int16_t height = MeasureText(window);
    RECT client, outer;
    GetClientRect(window, &client);
    Say("fit %d %d", client.right, height);
    if (client.bottom == height) return;
    GetWindowRect(window, &outer);
    MoveWindow(window, outer.left, outer.top, static_cast<int16_t>(outer.right - outer.left),
               static_cast<int16_t>(outer.bottom - outer.top - client.bottom + height), TRUE);
}

void Paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    RECT client;
    GetClientRect(window, &client);
    RECT r{8, 0, static_cast<int16_t>(client.right - 8), client.bottom};
    DrawText(dc, Text, -1, &r, TextFormat);
    EndPaint(window, &ps);
}

// The bytes the process holds in the host's mappings of window pixels, as the system lists them.
unsigned long PixelBytes() {
    unsigned long bytes = 0;
    FILE *maps = fopen("/proc/self/maps", "r");
    if (!maps) return 0;
    char line[512];
    while (fgets(line, sizeof line, maps)) {
        unsigned long start, end;
        if (strstr(line, "/memfd:win16 window pixels") && sscanf(line, "%lx-%lx", &start, &end) == 2)
            bytes += end - start;
    }
    fclose(maps);
    return bytes;
}

void Show(HWND window) {
    ShowWindow(window, SW_SHOWNA);
    visible = true;
    phaseStart = GetTickCount();
    RECT outer, client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    Say("shown %d %d %d %d client %d %d", outer.left, outer.top, outer.right, outer.bottom,
        client.right, client.bottom);
    Say("pixels %lu", PixelBytes());
}

void Hide(HWND window) {
    ShowWindow(window, SW_HIDE);
    visible = false;
    phaseStart = GetTickCount();
    Say("hidden");
    Say("pixels %lu", PixelBytes());
}

void SayActive() {
    HWND active = GetActiveWindow();
    char path[260] = "";
    if (active) GetModuleFileName(GetWindowWord(active, GWW_HINSTANCE), path, sizeof path);
    std::string now = active ? path : "(none)";
    if (now != lastActive) Say("active %s", now.c_str());
    lastActive = now;
}

void Tick(HWND window) {
    if (options.watch) SayActive();
    if (!options.shownMs) return;
    DWORD elapsed = GetTickCount() - phaseStart;
    if (visible && elapsed >= static_cast<DWORD>(options.shownMs))
        Hide(window);
    else if (!visible && elapsed >= static_cast<DWORD>(options.hiddenMs))
        Show(window);
}

BOOL CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message != WM_COMMAND) return FALSE;
    EndDialog(dialog, static_cast<int16_t>(wParam));
    return TRUE;
}

void Command(HWND window, WPARAM id) {
    Say("command %u", id);
    if (id == 30) DestroyWindow(window);
    if (id == 20)
        Say("dialog %d", DialogBoxParam(probeInstance, "DlgAcerca", window, AboutProc, 0));
}

LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOVE:
        Say("move %d %d", static_cast<int16_t>(LOWORD(lParam)),
            static_cast<int16_t>(HIWORD(lParam)));
        return 0;
    case WM_SIZE:
        Say("size %u %u", LOWORD(lParam), HIWORD(lParam));
        FitHeight(window);
        return 0;
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_TIMER:
        Tick(window);
        return 0;
    case WM_INITMENU:
        Say("initmenu");
        return 0;
    case WM_MENUSELECT:
        Say("menuselect %u %u %u", wParam, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_COMMAND:
        Command(window, wParam);
        return 0;
    case WM_ENDSESSION:
        Say("endsession %u", wParam);
        return 0;
    case WM_DESTROY:
        Say("destroy");
        PostQuitMessage(0);
        return 0;
    case WM_SYSCOMMAND:
        Say("syscommand %04X", wParam);
        if (wParam == SC_MINIMIZE && options.refuseMinimize) return 0;
        if (wParam == SC_MINIMIZE && !options.defaultMinimize) {
            Hide(window);
            return 0;
        }
        return DefWindowProc(window, message, wParam, lParam);
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace

int16_t PASCAL WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int16_t) {
    options = ReadOptions(commandLine);
    probeInstance = instance;
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ProbeProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIcon(instance, MAKEINTRESOURCE(1));
    wc.hbrBackground = COLOR_WINDOW + 1;
    wc.lpszMenuName = "MenuPpal";
    wc.lpszClassName = ClassName;
    if (!RegisterClass(&wc)) return 1;
    HWND window = CreateWindowEx(WS_EX_TOPMOST, ClassName, "Sonda Qt", 0xCE0000,
                                 static_cast<int16_t>(options.x), static_cast<int16_t>(options.y),
                                 static_cast<int16_t>(options.width), 10, 0, 0, instance, nullptr);
    if (!window) return 2;
    if (options.beep) {
        for (UINT type :
             {0xFFFF, MB_OK, MB_ICONHAND, MB_ICONQUESTION, MB_ICONEXCLAMATION, MB_ICONASTERISK})
            MessageBeep(type);
        Say("beeped");
    }
    FitHeight(window);
    Show(window);
    SetTimer(window, TickId, TickMs, nullptr);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int16_t>(msg.wParam);
}
