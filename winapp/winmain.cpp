// The entry point: one copy only (a second start hands its quote number, or what its option
// asks, to the first and ends), then the state, the settings, the hidden main window, the
// timer and the message loop.
#include "decimal.h"
#include "main_window.h"
#include "program_state.h"
#include "quote_random.h"
#include "resource.h"

#include <cstring>

namespace {

constexpr char FallbackCaption[] = "Refrano";

// The options a start may carry instead of a quote number, for a person without a mouse (or a
// launcher's shortcut) to reach the running copy's dialogs and its next quote.
struct Request {
    const char *option;
    UINT message;
    WPARAM wParam;
};
constexpr Request Requests[] = {
    {"--configuracion", WM_QUOTE_COMMAND, IDM_CONFIG},
    {"--acerca", WM_QUOTE_COMMAND, IDM_ABOUT},
    {"--siguiente", WM_QUOTE_NEXT, 0},
};

// What the command line asks of the running copy: its option's request, else the quote number.
Request RequestOf(const char *commandLine) {
    const char *line = SkipWhiteSpace(commandLine);
    for (const Request &r : Requests)
        if (strcmp(line, r.option) == 0) return r;
    return {"", WM_QUOTE_SHOW, static_cast<WPARAM>(ParseDecimal16(line))};
}

} // namespace

int16_t PASCAL WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int16_t) {
    Request request = RequestOf(commandLine);
    if (HWND running = FindWindow(MainWindowClass, nullptr)) {
        PostMessage(running, request.message, request.wParam, 0);
        MessageBeep(0);
        return 0;
    }
    int16_t number = request.message == WM_QUOTE_SHOW ? static_cast<int16_t>(request.wParam) : 0;
    if (!RegisterMainWindowClass(instance)) return 1;
    SeedQuoteRandomFromClock();
    SetUpProgramState(instance);
    WindowPlacement placement;
    ReadWindowPlacement(placement);
    quoteState.forcedNumber = number;
    char caption[80];
    if (LoadString(instance, IDS_CAPTION, caption, sizeof caption) == 0)
        strcpy(caption, FallbackCaption);
    HWND window = CreateMainWindow(instance, caption, placement);
    if (!window) return 1;
    if (!SetTimer(window, CycleTimer, CyclePeriod, nullptr)) return 0; // never shown
    // The first quote is the next one already; a dialog asked for opens over it.
    if (request.message == WM_QUOTE_COMMAND)
        PostMessage(window, request.message, request.wParam, 0);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int16_t>(msg.wParam);
}
