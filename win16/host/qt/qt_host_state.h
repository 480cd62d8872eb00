// The Qt host's own records, shared by its files: the native side of each of the core's
// windows, and the wait in Qt's event loop that input ends early.
#pragma once

#include "host.h"
#include "host_dialogs.h"

#include <QAccessible>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <deque>
#include <optional>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

class QLabel;
class QMenuBar;
class QWidget;
class QIcon;

struct QtWindow {
    QWidget *frame = nullptr;    // the top level; the desktop draws caption and borders round it
    QMenuBar *menuBar = nullptr; // inside the frame, above the client area
    QWidget *client = nullptr;   // where the program's drawing shows
    QImage surface;              // the client area's pixels as the program last drew them
    RECT insets{};               // what the core was told for this window's style
    int menuHeight = 0;          // the bar's first line, which the insets hold
    std::vector<QLabel *> texts; // the texts on the client area, for screen readers
    bool textsShown = false;     // painted with its texts since it was last shown
    std::deque<QRect> requested; // frame geometries asked of the desktop, not yet seen
    QRect seen;                  // the last geometry the desktop reported
    QRect place;                 // where it belongs: the program's last request, the person's last move
    DWORD style = 0;             // as the core created it: which boxes and frame it has
    bool dialog = false;
    bool shownBefore = false;     // placed on a screen already
    bool popup = false;           // comes and goes by itself: out of the taskbar and the cycle
    bool minimizedByUser = false; // the desktop iconified it; the program decides
    bool minimizeAllowed = false; // the program minimized it
    bool reportQueued = false;    // a move by the person waits to be reported
    int restoring = 0;            // after a refused maximize: the desktop's answers to take back
    bool mapping = false;         // shown, and not yet on the screen
    bool withdrawing = false;     // hidden, and not yet let go by the window manager
    bool mapAgain = false;        // to be mapped again once on the screen
    std::optional<bool> showWaiting; // a show asked meanwhile: whether it takes the focus
};

// A control of a dialog: a Qt widget inside the dialog's client area.
struct QtControl {
    QWidget *widget = nullptr;
    HWND dialog = 0;
    HostControlKind kind{};
    DWORD style = 0;
    QRect rect; // where the template put it, in the dialog's client area
};

// A dialog's last static text, which names the controls after it.
struct QtLabel {
    QString text; // with its mnemonic mark
    DWORD style = 0;
    QLabel *widget = nullptr;
};

struct QtHostState {
    std::map<HWND, QtWindow> windows; // the program's windows and its dialogs
    std::map<HWND, QtControl> controls;
    std::map<HWND, QtLabel> lastLabel;           // of each dialog
    QObject *events = nullptr;                   // the filter on every widget of the host
    bool woken = false;                          // the wait of waitForEvents is to end
    std::vector<std::function<void()>> deferred; // calls into the core, for when the wait ends
};

QtHostState &QtHost();
QtWindow *FindQtWindow(HWND window);
// The top level whose native window that is, or 0 when it is none of ours.
HWND WindowWithNative(unsigned long native);
// The window a widget of the host belongs to, or 0.
HWND WindowOfWidget(const QObject *widget);
void TagWidget(QObject *widget, HWND window);

// Input was posted for the core: the wait in progress ends so that the core looks.
void WakeCore();
// What the person did that runs the program (a move, a click in a dialog) is handed to the
// core when the wait ends, outside Qt's event handling, so that the program never runs inside
// it and may open a Qt dialog in turn.
void DeferToCore(std::function<void()> call);
// As a wait begins: windows whose minimize the program refused come back.
void RestoreRefusedMinimizes();

// A top level for one of the core's windows or dialogs; owner: the window it stays over.
QtWindow &MakeTopLevel(HWND window, const HostWindowSpec &request, QWidget *owner);

// Screen readers: the role Qt gives a plain widget of the host is what it is there.
void SetAccessibleRole(QWidget *widget, QAccessible::Role role);

// Events of the host's widgets, by concern; each returns true when it consumed the event.
bool WindowEvent(HWND window, QObject *widget, QEvent *event);
bool ClientPaintEvent(HWND window, QObject *widget, QEvent *event);
bool ControlEvent(HWND control, QObject *widget, QEvent *event);
bool MenuBarEvent(HWND window, QObject *widget, QEvent *event);
bool ClientKeyEvent(HWND window, QObject *widget, QEvent *event);
bool TextObjectEvent(QObject *widget, QEvent *event);

QString AnsiToQString(std::string_view ansi);
std::string QStringToAnsi(const QString &text);
QColor ColourOf(COLORREF colour);

// The desktop's frame round a top-level window, caption and borders, from the window manager.
QMargins DesktopFrameExtents(bool resizable);
// Once a window with a frame is on the screen: true when the manager drew another frame than
// the one known for its kind, which is then the one known.
bool LearnFrameExtents(QWidget *frame, bool resizable);
// The height of one line of a window's menu bar, which the window's insets hold; and of the
// whole bar, all the lines its items take at that width.
int MenuBarHeight();
int MenuBarHeightAt(const QMenuBar *bar, int width);
// Before the first window: the application's style, which every widget without its own uses.
void UseApplicationStyle();

// The menu bar of a window, and the messages of a menu session as the person goes through it.
QMenuBar *MakeMenuBar(HWND window, QWidget *frame, const std::vector<MenuTemplateItem> &items);

QIcon IconOf(HICON icon);

// The desktop's own menu of a window is the program's menu session, as its system menu was.
void WatchDesktopMenus();

// Before a top level's every show: its states (a popup's: on top, out of the taskbar and the
// window cycle) and whether it takes the focus, all on the window before it maps.
struct MapWishes {
    QRect place;              // where it goes, as Qt places the top level
    bool popup = false;       // comes and goes by itself
    bool activate = false;    // takes the focus as it shows
    bool minimizeBox = false; // the person may hide it early
};
void PrepareMap(QWidget *frame, MapWishes wishes);
// Once the window manager has mapped it: a person's click may give it the keyboard, and it
// demands no attention.
void SettleAfterMap(QWidget *frame);
// The window manager said what frame it drew round a shown top level, by its X window.
void FrameDrawn(unsigned long nativeWindow);
// A top level is taken off the screen: true when a window manager had it, which will say when
// it has let go of it; and the window manager said so, by its X window.
bool HideFromManager(QWidget *frame);
void WithdrawnByManager(unsigned long nativeWindow);
// A shown top level is taken off the screen and mapped again, for the window manager to take it
// anew: what it offers a window it decides as it takes it.
void MapAgain(unsigned long nativeWindow);

// A handle on the X display Qt talks to, or null when Qt does not run on X11.
struct _XDisplay;
_XDisplay *QtX11Display();
// Qt's connection to the X server when the server has the extension (named by the id its xcb
// library knows it by), else null, as when Qt does not run on X11. A request for an extension
// the server lacks would make libxcb end the whole connection: such requests go only on this one.
struct xcb_connection_t;
struct xcb_extension_t;
xcb_connection_t *QtXcbConnectionWith(xcb_extension_t *extension);
// The items of a window's property of 32-bit items (atoms, cardinals) of that type; empty when
// it is not there. Window and atom are X's numbers.
std::vector<unsigned long> LongProperty(_XDisplay *display, unsigned long window,
                                        unsigned long property, unsigned long type);
