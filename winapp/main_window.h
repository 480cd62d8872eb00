// The main window: its class, its procedure, and the show/hide cycle that a one-second timer
// drives. The window is shown with a new quote, stays secsVisible seconds, hides for secsHidden
// seconds, and so on; a menu or dialog pauses the cycle, and a screen saver in front keeps the
// next quote back.
#pragma once

#include "quote_history.h"
#include "settings.h"
#include "win16.h"

inline constexpr char MainWindowClass[] = "RefranoMainWnd"; // a second start finds it by this
inline constexpr char MainMenuName[] = "MenuPpal";
// Captioned, system menu, sizing frame and minimize box; no maximize box; created hidden.
inline constexpr DWORD MainWindowStyle = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
inline constexpr int16_t MainWindowFirstHeight = 10; // the first quote fits it at once

inline constexpr UINT CycleTimer = 1;
inline constexpr UINT CyclePeriod = 1000; // ms

// The private messages, sent by the window to itself (a second start posts WM_QUOTE_SHOW).
// Each returns 0.
#define WM_QUOTE_RESUME (WM_USER + 1) // the current phase starts afresh; the pause ends
#define WM_QUOTE_PAUSE (WM_USER + 2)
#define WM_QUOTE_SHOW (WM_USER + 3) // wParam: the quote to show, 0 for a choice; only if hidden
#define WM_QUOTE_HIDE (WM_USER + 4) // only if visible

// The class of the main window, for the instance; false when it cannot be registered.
bool RegisterMainWindowClass(HINSTANCE instance);
// The main window, hidden, at the placement's position and width; 0 when it cannot be made.
HWND CreateMainWindow(HINSTANCE instance, const char *caption, const WindowPlacement &placement);

LRESULT CALLBACK MAINWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Chooses, records and loads the next quote, takes its icon, plays the sound and fits the
// window's height, while the window is still hidden.
void ShowNextQuote(HWND window, QuoteState &state, const DisplaySettings &settings);

// The active window belongs to a program whose file name ends in ".SCR".
bool IsScreenSaverActive();
