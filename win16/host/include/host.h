// The host interface: what the core asks of a desktop (or of a stand-in for tests), and the
// few calls by which the host hands the core what happened there.
//
// The core holds all behaviour: windows, messages, the queue, timers. A host only carries the
// native side: a top-level window that mirrors each of the core's, the frame the desktop puts
// around a client area, the clock, the sounds, and the wait for events. Every call is made on
// the program's one thread; a host that gets input on another thread must post it from this one
// when waitForEvents runs. Text passed either way is Windows ANSI (code page 1252).
//
// Input comes in as messages: the host posts them with PostMessage (the close button as
// WM_SYSCOMMAND/SC_CLOSE, the minimize button as WM_SYSCOMMAND/SC_MINIMIZE) or reports a
// move or resize by the user with Win16HostWindowMoved.
#pragma once

#include "host_dialogs.h"
#include "program_image.h"
#include "win16.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr DWORD WaitForever = 0xFFFFFFFF;

// The signed distance from now to a tick count, so that one past the count's wrap compares right.
inline int32_t TicksUntil(DWORD tick, DWORD now) {
    return static_cast<int32_t>(tick - now);
}

// The core's timer due first: at dueTick, then every periodMs after it (0: once); none unless
// armed.
struct HostTimer {
    bool armed;
    DWORD dueTick;
    DWORD periodMs;
};

struct HostText {
    RECT rect; // where its lines lie on the client area
    std::string text;
};

struct HostFontMetrics {
    int16_t height;       // of a line
    int16_t averageWidth; // of a character; tabs stop every eight
};

enum class HostShow { Hide, ShowWithoutActivating, Show, Minimize };

// The window that has the keyboard on the desktop. While the screen saver or the screen locker
// runs, it is what is active, whatever had the focus before.
enum class HostActiveKind { None, Ours, OtherProgram, ScreenSaver };
struct HostActiveWindow {
    HostActiveKind kind;
    HWND ours;           // Ours: which of the core's windows
    std::string program; // OtherProgram: its executable's path, empty when it cannot be had
};

struct HostWindowSpec {
    DWORD style;
    DWORD exStyle; // WS_EX_TOPMOST keeps the window above the others
    const char *caption;
    RECT outer;                                // in screen coordinates
    const std::vector<MenuTemplateItem> *menu; // the menu bar, or none
    HICON icon;                                // for the frame and the task bar, or 0
    // A dialog's font, from its template, which its controls are shown in and measured by
    // (dialog units); none: the system font.
    const LOGFONT *font = nullptr;
    // The narrowest the outer rectangle may be made, by the program or by the person; 0: no
    // more than the frame.
    int16_t minimumWidth = 0;
};

struct Win16Host {
    // Makes the native window; false when the desktop cannot. It starts hidden. The request's
    // texts and menu are the caller's: the host copies what it keeps.
    bool (*createWindow)(HWND window, const HostWindowSpec &request);
    void (*destroyWindow)(HWND window);
    void (*showWindow)(HWND window, HostShow how);
    // Places the window's outer rectangle, in screen coordinates.
    void (*moveWindow)(HWND window, RECT outer);
    // How far the frame (caption, borders, one line of menu bar) reaches in from each side of
    // the outer rectangle to the client area, for a window of that style.
    RECT (*frameInsets)(DWORD style, DWORD exStyle, bool hasMenu);
    // The narrowest outer width a frame of that style has room for: its borders and the boxes
    // of its caption, as Windows keeps a window at least SM_CXMIN wide.
    int16_t (*minimumWidth)(DWORD style, DWORD exStyle);
    // The room an item of a menu bar takes along the bar, the gap to the next item included;
    // its text as the template has it, & before the mnemonic.
    int16_t (*menuItemWidth)(const char *text);
    // Milliseconds since the desktop started; wraps after 49.7 days.
    DWORD (*tickCount)();
    // Blocks until input may have been posted, one of fds is readable, or the timer is due (none
    // armed: no limit). It may return early; the core looks again and waits again. A readable
    // descriptor is handed to Win16HostDescriptorReadable. The timer is due again every period
    // after, so a host may keep one repeating wake-up for it.
    void (*waitForEvents)(HostTimer next, std::span<const int> fds);
    // MessageBeep: 0xFFFF the plain bell, MB_OK and the MB_ICON values the matching sounds.
    void (*beep)(UINT type);

    // Text. The host maps a LOGFONT to a real font ("System" and "MS Sans Serif" are the
    // desktop's interface font; a negative height is the character height in pixels, 0 the
    // face's usual size) and measures and draws with it.
    HostFontMetrics (*fontMetrics)(const LOGFONT &font);
    int16_t (*textWidth)(const LOGFONT &font, const char *text, int16_t length);

    // Drawing into a window's client area, in its coordinates, nothing outside clip. Text
    // lies with its top at y, on the background colour.
    void (*drawText)(HWND window, RECT clip, int16_t x, int16_t y, const LOGFONT &font,
                     const char *text, int16_t length, COLORREF textColour, COLORREF background);
    void (*drawIcon)(HWND window, RECT clip, int16_t x, int16_t y, const IconPixels &icon);
    void (*fillRect)(HWND window, RECT rect, COLORREF colour);
    // A paint pass (or drawing through GetDC) has ended: what was drawn may be shown.
    void (*drawingDone)(HWND window);
    // A paint pass has ended (before its drawingDone) with these texts laid out by DrawText, in
    // the order drawn: what the window shows, each text whole as it reads, its prefixes taken
    // out, for a screen reader to read as one. Drawing through GetDC, which the next paint
    // covers, tells none. Optional.
    void (*textsShown)(HWND window, std::span<const HostText> texts);

    int16_t (*logPixelsY)();
    COLORREF (*sysColor)(int16_t index);
    HostActiveWindow (*activeWindow)();

    // Dialogs, message boxes and the font chooser. Optional: without the first four no dialog
    // can be made (DialogBoxParam gives -1), without messageBox MessageBox gives 0, without
    // chooseFont ChooseFont gives FALSE. The core keeps the controls' state and all of a
    // dialog's behaviour; the host shows native controls and reports the user (host_dialogs.h).
    //
    // The dialog's native window, hidden, modal over its owner's (owner 0: none). The core shows
    // it with showWindow and ends it, and its native controls with it, with destroyWindow.
    bool (*createDialog)(HWND dialog, HWND owner, const HostWindowSpec &request);
    bool (*createControl)(HWND control, HWND dialog, const HostControlSpec &request);
    // The control's state changed; the host shows the state given.
    void (*updateControl)(HWND control, const HostControlState &state);
    // The keyboard focus went to this control within its dialog.
    void (*focusControl)(HWND control);
    // The next two block until the user answers; the program's messages wait meanwhile.
    // A message box with the MB_ icon and buttons of type: the id of the button pressed.
    int16_t (*messageBox)(HWND owner, const char *text, const char *caption, UINT type);
    // The font chooser with the CF_ flags, started from font (an empty face: the desktop's
    // usual font). True when the user confirms one: it is in font, with its height negative in
    // pixels, and its size in tenths of a point in pointSize.
    bool (*chooseFont)(HWND owner, DWORD flags, LOGFONT &font, int16_t &pointSize);

    // The desktop's clipboard now holds this text (Windows ANSI, CR LF line ends), or nothing
    // when it is empty. Optional: without it the clipboard stays the program's own.
    void (*setClipboardText)(std::string_view text);
};

// How a menu bar whose items take these widths (menuItemWidth) lies at that width, the client
// area's: the line of each item, from 0. As on Windows, an item that would pass the bar's right
// end begins a new line, unless it begins its line already; each line is as high as the
// first, which frameInsets holds.
std::vector<int16_t> MenuBarLines(std::span<const int16_t> itemWidths, int16_t width);

// Installs the host and starts afresh: no classes, windows, timers or messages remain.
void Win16SetHost(const Win16Host *host);

// The layer's main starts its host with this, which each host library defines: the host is
// installed, or false, with the reason on standard error, when it cannot be (no display). The
// host names itself to the desktop after the program (Win16ProgramName). argv[0] is the path
// the program was started by, for messages; the host takes the desktop's own options out of
// the arguments after it (as a toolkit does with -display), leaving the program's.
bool Win16StartHost(int &argc, char **argv);

// A host that ends the program at once (the session ends) first closes the sockets by which
// other copies reach it, so that they find it gone.
void ClosePeerChannels();
// It also writes the profile changes still held for the message being handled (the session may
// end while a dialog runs), which would otherwise be lost.
void WritePendingProfiles();

// One of the descriptors that the last wait watched is readable. The core only reads and
// answers there, and what came waits for GetMessage; so a host may call this from any loop it
// runs (a native dialog's as well), and other copies are answered meanwhile.
void Win16HostDescriptorReadable(int fd);

// The person's way through a window's menu, told as it happens: the window gets what Windows
// sent from its menu loop. There are no menu handles here: wParam of WM_INITMENU and the high
// word of WM_MENUSELECT's lParam are 0.
// The menu is entered (a click on the bar, or Alt): WM_INITMENU.
void Win16HostMenuEntered(HWND window);
// An item is highlighted, by its command id, or a popup's title (id 0, popup true):
// WM_MENUSELECT with MF_HILITE, and MF_POPUP for a popup.
void Win16HostMenuHighlighted(HWND window, UINT id, bool popup);
// The menu is left, with the command chosen or 0: WM_MENUSELECT with 0xFFFF and 0, then for a
// choice WM_COMMAND with its id in the queue.
void Win16HostMenuLeft(HWND window, UINT chosen);

// A key went down in a top-level window that has the keyboard (the person clicked it), with
// Ctrl and Shift held or not: the window gets WM_KEYDOWN, GetKeyState answering for those keys
// while it handles it.
void Win16HostKeyDown(HWND window, UINT virtualKey, bool control, bool shift);

// The user moved or resized the window on the desktop: the core takes the new outer rectangle
// and sends WM_MOVE and WM_SIZE as MoveWindow would.
void Win16HostWindowMoved(HWND window, RECT outer);

// The desktop's frame round the window is not what frameInsets said (a window manager that
// tells it only once the window is on the screen): the outer rectangle stays, and the client
// area is what the new insets leave of it, with WM_MOVE and WM_SIZE as a move would send.
void Win16HostFrameChanged(HWND window, RECT insets);
