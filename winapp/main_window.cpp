// The main window's class and procedure, and the show/hide cycle that its timer drives.
#include "main_window.h"

#include "dialogs.h"
#include "program_state.h"
#include "quote_copy.h"
#include "quote_layout.h"
#include "resource.h"

#include <cstring>

namespace {

// The tick count wraps after 49.7 days: the signed distance still says whether the deadline
// has come, so a phase that spans the wrap ends on time.
bool DeadlinePassed(uint32_t now, uint32_t deadline) {
    return static_cast<int32_t>(now - deadline) >= 0;
}

// WM_QUOTE_RESUME: the phase lasts its full seconds from now. The settings hold what the
// configuration dialog accepts, 1 to 65535, in 16 bits: read unsigned, each is that many
// seconds, well inside the half of the tick count's range that the phase test looks at.
void ArmDeadline(QuoteState &state, const DisplaySettings &settings) {
    int16_t seconds = state.visible ? settings.secsVisible : settings.secsHidden;
    state.deadline = GetTickCount() + static_cast<uint16_t>(seconds) * 1000u;
    state.paused = false;
}

void PhaseTest(HWND window, const QuoteState &state) {
    if (state.paused || !DeadlinePassed(GetTickCount(), state.deadline)) return;
    if (state.visible)
        SendMessage(window, WM_QUOTE_HIDE, 0, 0);
    else if (!IsScreenSaverActive())
        SendMessage(window, WM_QUOTE_SHOW, 0, 0);
}

void ShowQuote(HWND window, QuoteState &state, const DisplaySettings &settings,
               QuoteStringSource strings, int16_t count, WPARAM number) {
    if (state.visible) return;
    if (number) state.forcedNumber = static_cast<int16_t>(number);
    ShowNextQuote(window, state, settings, strings, count);
    if (--state.saveCountdown <= 0) {
        SaveHistory(state.history);
        state.saveCountdown = QuotesBetweenSaves;
    }
    ShowWindow(window, SW_SHOWNA);
    state.visible = true;
    SendMessage(window, WM_QUOTE_RESUME, 0, 0);
}

void HideQuote(HWND window, QuoteState &state) {
    if (!state.visible) return;
    ShowWindow(window, SW_HIDE);
    state.visible = false;
    SendMessage(window, WM_QUOTE_RESUME, 0, 0);
}

// Quotes with a category take its icon; the others the general icons in turn.
void TakeIcon(QuoteState &state, QuoteCategory category) {
    if (category != 0) {
        state.iconNumber = CategoryIconTable[category];
        return;
    }
    state.iconNumber = GeneralIconTable[state.iconCounter - 1];
    state.iconCounter = static_cast<int16_t>(state.iconCounter % GeneralIconTable.size() + 1);
}

LRESULT Command(HWND window, WPARAM command) {
    switch (command) {
    case IDM_CONFIG:
        ShowConfigDialog(window, programInstance, displaySettings, quoteState.text);
        break;
    case IDM_ABOUT:
        ShowAboutDialog(window, programInstance, quoteCount);
        break;
    case IDM_EXIT:
        DestroyWindow(window);
        break;
    case IDM_COPY:
        CopyQuote(window, quoteState.text);
        break;
    }
    return 0;
}

} // namespace

bool RegisterMainWindowClass(HINSTANCE instance) {
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MAINWNDPROC;
    wc.hInstance = instance;
    wc.hIcon = LoadIcon(instance, MAKEINTRESOURCE(IDI_PROGRAM));
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszMenuName = MainMenuName;
    wc.lpszClassName = MainWindowClass;
    return RegisterClass(&wc) != 0;
}

HWND CreateMainWindow(HINSTANCE instance, const char *caption, const WindowPlacement &placement) {
    return CreateWindowEx(WS_EX_TOPMOST, MainWindowClass, caption, MainWindowStyle, placement.x,
                          placement.y, placement.width, MainWindowFirstHeight, 0, 0, instance,
                          nullptr);
}

LRESULT CALLBACK MAINWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    QuoteState &state = quoteState;
    const DisplaySettings &settings = displaySettings;
    switch (message) {
    case WM_CREATE:
        PostMessage(window, WM_QUOTE_SHOW, 0, 0);
        return 0;
    case WM_DESTROY:
        SaveHistory(state.history);
        KillTimer(window, CycleTimer);
        PostQuitMessage(0);
        return 0;
    case WM_MOVE:
        WriteWindowPlacement(window);
        return 0;
    case WM_SIZE:
        WriteWindowPlacement(window);
        FitWindowToQuote(window, true, state.text, settings);
        return 0;
    case WM_PAINT:
        PaintQuoteWindow(window, programInstance, state, settings);
        return 0;
    case WM_ENDSESSION:
        if (!wParam) break;
        WriteWindowPlacement(window); // the history is not saved at shutdown
        return 0;
    case WM_COMMAND:
        return Command(window, wParam);
    case WM_SYSCOMMAND:
        if (wParam != SC_MINIMIZE) break;
        SendMessage(window, WM_QUOTE_HIDE, 0, 0); // hidden, never an icon
        return 0;
    case WM_KEYDOWN: // Ctrl+C is the menu's "Copiar cita"
        if (wParam != 'C' || GetKeyState(VK_CONTROL) >= 0) break;
        SendMessage(window, WM_COMMAND, IDM_COPY, 0);
        return 0;
    case WM_TIMER:
        PhaseTest(window, state);
        return 0;
    case WM_INITMENU:
        SendMessage(window, WM_QUOTE_PAUSE, 0, 0);
        return 0;
    case WM_MENUSELECT:
        if (LOWORD(lParam) == 0xFFFF && HIWORD(lParam) == 0)
            SendMessage(window, WM_QUOTE_RESUME, 0, 0);
        return 0;
    case WM_QUOTE_RESUME:
        ArmDeadline(state, settings);
        return 0;
    case WM_QUOTE_PAUSE:
        state.paused = true;
        return 0;
    case WM_QUOTE_SHOW:
        ShowQuote(window, state, settings, InstanceStrings(programInstance), quoteCount, wParam);
        return 0;
    case WM_QUOTE_HIDE:
        HideQuote(window, state);
        return 0;
    case WM_QUOTE_COMMAND:
        if (!state.paused && (wParam == IDM_CONFIG || wParam == IDM_ABOUT))
            return Command(window, wParam);
        return 0;
    case WM_QUOTE_NEXT:
        if (state.paused) return 0;
        SendMessage(window, WM_QUOTE_HIDE, 0, 0);
        SendMessage(window, WM_QUOTE_SHOW, 0, 0);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void ShowNextQuote(HWND window, QuoteState &state, const DisplaySettings &settings,
                   QuoteStringSource strings, int16_t count) {
    int16_t n = ChooseQuote(state.forcedNumber, state.history, strings, count);
    RecordQuote(state.history, n);
    LoadQuote(strings, n, count, state.text, QuoteBufferSize, MissingQuote::ShowFallback);
    TakeIcon(state, ParseQuoteMarkup(state.text, QuoteBufferSize, nullptr));
    PlaySettingsSound(settings.soundIndex);
    FitWindowToQuote(window, false, state.text, settings);
}

// A screen saver is a program whose file name, from its first full stop on, is exactly ".SCR".
bool IsScreenSaverActive() {
    HWND active = GetActiveWindow();
    if (!active) return false;
    char path[80];
    if (!GetModuleFileName(GetWindowWord(active, GWW_HINSTANCE), path, sizeof path)) return false;
    const char *name = strrchr(path, '\\');
    const char *extension = name ? strchr(name, '.') : nullptr;
    return extension && strcmp(extension, ".SCR") == 0;
}
