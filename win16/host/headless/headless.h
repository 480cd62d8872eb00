// The headless host: no display, a virtual clock that only the test moves, and a record of
// what the program asked of the desktop. A test installs it with HeadlessStart, acts as the
// user through the calls below, and reads back what happened.
//
// When the program waits for messages (GetMessage with nothing to give), the host runs the
// test's idle action if there is one; otherwise it moves the clock straight to the end of the
// wait, so that timers fire at their exact times. Only a wait without end blocks for real, on
// the sockets by which other copies of the program reach this one; with none, it is a program
// that can never wake, and the host says so and aborts instead of hanging.
//
// A whole program, WinMain and its message loop, can run taking turns with the test instead:
// see headless_program.h.
#pragma once

#include "program_image.h"
#include "win16.h"
// The tests reach the core's answers through their host.
#include "window_queries.h"

#include <functional>
#include <string>
#include <vector>

// The frame of a captioned window with a sizing border and a menu bar: each box of the caption
// (system menu, minimize, maximize) as wide as the caption is high, each line of the menu bar
// HeadlessMenuBar high, an item of the bar its text in the system font with
// HeadlessMenuItemMargin on each side.
inline constexpr int16_t HeadlessBorder = 4;
inline constexpr int16_t HeadlessCaption = 18;
inline constexpr int16_t HeadlessMenuBar = 18;
inline constexpr int16_t HeadlessMenuItemMargin = 8;

struct HeadlessWindow {
    bool exists = false;
    bool visible = false;
    bool minimized = false;
    bool active = false; // took the keyboard focus when shown
    int shows = 0;       // times it went from hidden to shown
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string caption;
    RECT outer{};
    std::vector<MenuTemplateItem> menu;
    std::vector<int16_t> menuLines; // the line of each item of the bar, at the window's width
    int16_t minimumWidth = 0;       // the narrowest the person can make it
    HICON icon = 0;
};

// Fixed text metrics, so that layouts are exact numbers: a line is as high as the font's
// height (16 for a height of 0), every character half as wide, one more when bold.
inline constexpr int16_t HeadlessDefaultFontHeight = 16;
inline constexpr int16_t HeadlessLogPixelsY = 96;

struct HeadlessDrawing {
    HWND window;
    enum Kind { Text, Icon, Fill } kind;
    int16_t x, y;
    RECT rect; // the clip of text and icons, the rectangle of a fill
    std::string text;
    LOGFONT font;
    COLORREF colour, background;
    int16_t iconWidth;
    std::vector<uint32_t> iconPixels = {}; // of an icon as IconImage has them: which one it was
};

// Installs the host with the clock at startTicks; the core starts afresh.
void HeadlessStart(DWORD startTicks = 1000);

void HeadlessAdvance(DWORD milliseconds);
void HeadlessSetIdle(std::function<void()> action); // an empty action clears it
int HeadlessWaitCount();                            // times the program waited for events

HeadlessWindow HeadlessWindowState(HWND window);
// The user drags the window's frame to a new outer rectangle.
void HeadlessUserMoves(HWND window, RECT outer);
// The window manager says, once the window is on the screen, that it drew another frame.
void HeadlessFrameDrawn(HWND window, RECT insets);
// The user opens the window's menu and chooses the item with that command id, going to it
// through its popup; an id the menu does not have is a mistake of the test, and false.
bool HeadlessUserChoosesMenuItem(HWND window, UINT id);
// The user opens the menu, looks at the first popup's items, and closes it.
void HeadlessUserBrowsesMenu(HWND window);
// The person, having clicked the window, presses a key (a virtual key: 'C' for C), with Ctrl
// and Shift held or not.
void HeadlessUserPressesKey(HWND window, UINT virtualKey, bool control = false, bool shift = false);
// Which window has the keyboard: one of the program's, another program's (by its executable's
// path, "" when that cannot be had), or none. While the screen saver runs, it is the active one.
void HeadlessUserActivates(HWND window);
void HeadlessOtherProgramActive(const std::string &path);
void HeadlessNothingActive();
void HeadlessScreenSaverRuns(bool running);
// The desktop cannot make windows (out of resources): creating one fails.
void HeadlessDesktopRefusesWindows(bool refuse);
// What the program played and drew: the newest HeadlessRecordLimit of each, older ones dropped.
inline constexpr size_t HeadlessRecordLimit = 4096;
std::vector<UINT> HeadlessBeeps();
std::vector<HeadlessDrawing> HeadlessDrawings(HWND window);
void HeadlessClearDrawings();
int HeadlessDrawingsDone(HWND window); // paint passes and GetDC drawings ended
// What the desktop's clipboard was given, oldest first: each text as the program wrote it,
// "" when the clipboard was emptied.
std::vector<std::string> HeadlessClipboardTexts();

#include "headless_dialogs.h"
