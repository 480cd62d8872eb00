// The entries of the Qt host's table, each in the file of its concern.
#pragma once

#include "host.h"
#include "host_dialogs.h"

// qt_windows.cpp
bool CreateQtWindow(HWND window, const HostWindowSpec &request);
void DestroyQtWindow(HWND window);
void ShowQtWindow(HWND window, HostShow how);
void MoveQtWindow(HWND window, RECT outer);
RECT QtFrameInsets(DWORD style, DWORD exStyle, bool hasMenu);

// qt_caption.cpp
int16_t QtMinimumWidth(DWORD style, DWORD exStyle);

// qt_menus.cpp
int16_t QtMenuItemWidth(const char *text);

// qt_event_wait.cpp
void WaitForQtEvents(HostTimer next, std::span<const int> fds);

// qt_sound.cpp
void PlayBeep(UINT type);

// qt_fonts.cpp
HostFontMetrics QtFontMetrics(const LOGFONT &font);
int16_t QtTextWidth(const LOGFONT &font, const char *text, int16_t length);

// qt_painting.cpp
void QtDrawText(HWND window, RECT clip, int16_t x, int16_t y, const LOGFONT &font, const char *text,
                int16_t length, COLORREF textColour, COLORREF background);
void QtDrawIcon(HWND window, RECT clip, int16_t x, int16_t y, const IconPixels &icon);
void QtFillRect(HWND window, RECT rect, COLORREF colour);
void QtDrawingDone(HWND window);
int16_t QtLogPixelsY();

// qt_accessibility.cpp
void QtTextsShown(HWND window, std::span<const HostText> texts);
COLORREF QtSysColor(int16_t index);

// qt_active_window.cpp
HostActiveWindow QtActiveWindow();

// qt_dialogs.cpp
bool CreateQtDialog(HWND dialog, HWND owner, const HostWindowSpec &request);
int16_t ShowQtMessageBox(HWND owner, const char *text, const char *caption, UINT type);
bool ChooseQtFont(HWND owner, DWORD flags, LOGFONT &font, int16_t &pointSize);

// qt_controls.cpp
bool CreateQtControl(HWND control, HWND dialog, const HostControlSpec &request);
void UpdateQtControl(HWND control, const HostControlState &state);
void FocusQtControl(HWND control);

// qt_clipboard.cpp
void SetQtClipboardText(std::string_view text);

// qt_session_end.cpp
class QApplication;
// The application, which ends the session on its Quit event and on SIGTERM or SIGHUP.
QApplication *StartSessionApplication(int &argc, char **argv);
