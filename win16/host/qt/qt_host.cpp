// The host's table and its start: Qt on the desktop's X display, in device pixels, with the
// program's own event loop (the core's GetMessage) driving Qt's.
#include "ansi_text.h"
#include "qt_host_functions.h"
#include "qt_host_state.h"

#include <QApplication>
#include <QWidget>
#include <QColor>
#include <QEvent>
#include <QVariant>

#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

// One filter for every widget of the host, so that the host needs no widget classes of its
// own: each event goes to the file that handles its concern.
class HostEvents : public QObject {
  public:
    bool eventFilter(QObject *widget, QEvent *event) override {
        HWND window = WindowOfWidget(widget);
        if (!window) return false;
        return ClientPaintEvent(window, widget, event) || TextObjectEvent(widget, event) ||
               ControlEvent(window, widget, event) || MenuBarEvent(window, widget, event) ||
               ClientKeyEvent(window, widget, event) || WindowEvent(window, widget, event);
    }
};

// Milliseconds since boot, suspended time included, as Windows counted them.
[[gnu::hot]] DWORD TickCount() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<DWORD>(static_cast<uint64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
}

constexpr Win16Host QtHostTable = {
    .createWindow = CreateQtWindow,
    .destroyWindow = DestroyQtWindow,
    .showWindow = ShowQtWindow,
    .moveWindow = MoveQtWindow,
    .frameInsets = QtFrameInsets,
    .minimumWidth = QtMinimumWidth,
    .menuItemWidth = QtMenuItemWidth,
    .tickCount = TickCount,
    .waitForEvents = WaitForQtEvents,
    .beep = PlayBeep,
    .fontMetrics = QtFontMetrics,
    .textWidth = QtTextWidth,
    .drawText = QtDrawText,
    .drawIcon = QtDrawIcon,
    .fillRect = QtFillRect,
    .drawingDone = QtDrawingDone,
    .textsShown = QtTextsShown,
    .logPixelsY = QtLogPixelsY,
    .sysColor = QtSysColor,
    .activeWindow = QtActiveWindow,
    .createDialog = CreateQtDialog,
    .createControl = CreateQtControl,
    .updateControl = UpdateQtControl,
    .focusControl = FocusQtControl,
    .messageBox = ShowQtMessageBox,
    .chooseFont = ChooseQtFont,
    .setClipboardText = SetQtClipboardText,
};

// The display Qt will use: its -display option, else DISPLAY.
const char *DisplayName(int argc, char **argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (strcmp(argv[i], "-display") == 0) return argv[i + 1];
    return getenv("DISPLAY");
}

// Whether the display lets us in. Asked only once Qt has given up, so that a normal start
// opens one connection, Qt's.
bool DisplayReachable(const char *name) {
    Display *display = XOpenDisplay(name);
    if (!display) return false;
    XCloseDisplay(display);
    return true;
}

// While QApplication starts, what goes to standard error is held in a file in memory and Qt's
// fatal message is ours to handle. When Qt gives up because the display cannot be reached,
// the person reads what Xlib says of it and one line of ours, and the program ends with
// status 1; otherwise what Qt said comes out as it came, and a fatal message ends the program
// as Qt ends it.
struct HeldStart {
    int standardError = -1; // the real one, while held
    int held = -1;
    QtMessageHandler qts = nullptr;
    const char *program = "";
    const char *display = nullptr;
};

HeldStart &Holding() {
    static HeldStart start;
    return start;
}

void StopHolding(bool sayWhatWasHeld) {
    HeldStart &h = Holding();
    if (h.held < 0) return;
    fflush(stderr);
    dup2(h.standardError, STDERR_FILENO);
    close(h.standardError);
    char buffer[4096];
    lseek(h.held, 0, SEEK_SET);
    for (ssize_t n; sayWhatWasHeld && (n = read(h.held, buffer, sizeof buffer)) > 0;)
        if (write(STDERR_FILENO, buffer, n) != n) break;
    close(h.held);
    h.held = -1;
}

void QtGaveUpOrSaid(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    HeldStart &h = Holding();
    if (type == QtFatalMsg) {
        StopHolding(false);
        if (!DisplayReachable(h.display)) {
            fprintf(stderr, "%s: no hay pantalla X en la que mostrar la ventana (DISPLAY=%s)\n", h.program,
                    h.display ? h.display : "");
            fflush(nullptr);
            _exit(1); // Qt is half made: nothing of it may run again
        }
        qInstallMessageHandler(h.qts);
    }
    h.qts(type, context, text);
}

void HoldStartMessages(const char *program, const char *display) {
    HeldStart &h = Holding();
    h.program = program;
    h.display = display;
    h.qts = qInstallMessageHandler(QtGaveUpOrSaid);
    h.held = memfd_create("qt-start", MFD_CLOEXEC);
    if (h.held < 0) return;
    fflush(stderr);
    h.standardError = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    dup2(h.held, STDERR_FILENO);
}

void SayStartMessages() {
    StopHolding(true);
    qInstallMessageHandler(Holding().qts);
}

QNativeInterface::QX11Application *QtX11() {
    return qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}

} // namespace

[[gnu::hot]] QtHostState &QtHost() {
    static QtHostState state;
    return state;
}

HWND WindowWithNative(unsigned long native) {
    for (const auto &[window, w] : QtHost().windows)
        if (w.frame->internalWinId() == native) return window;
    return 0;
}

QtWindow *FindQtWindow(HWND window) {
    auto it = QtHost().windows.find(window);
    return it == QtHost().windows.end() ? nullptr : &it->second;
}

HWND WindowOfWidget(const QObject *widget) {
    return static_cast<HWND>(widget->property("win16Window").toUInt());
}

void TagWidget(QObject *widget, HWND window) {
    widget->setProperty("win16Window", QVariant(static_cast<unsigned>(window)));
    widget->installEventFilter(QtHost().events);
}

QString AnsiToQString(std::string_view ansi) {
    return QString::fromStdString(AnsiToUtf8(ansi));
}

std::string QStringToAnsi(const QString &text) {
    return Utf8ToAnsi(text.toStdString());
}

QColor ColourOf(COLORREF colour) {
    return QColor(colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF);
}

_XDisplay *QtX11Display() {
    QNativeInterface::QX11Application *x11 = QtX11();
    return x11 ? x11->display() : nullptr;
}

xcb_connection_t *QtXcbConnectionWith(xcb_extension_t *extension) {
    QNativeInterface::QX11Application *x11 = QtX11();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection) return nullptr;
    // Asked of the server once; libxcb keeps the answer for the connection.
    const xcb_query_extension_reply_t *data = xcb_get_extension_data(connection, extension);
    return data && data->present ? connection : nullptr;
}

bool Win16StartHost(int &argc, char **argv) {
    // Under Wayland the window goes through XWayland, even where the session asks Qt programs
    // for Wayland: placement and staying on top need X11.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // The program works in device pixels and scales its fonts by the screen's pixels per inch.
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 0);
    HoldStartMessages(argv[0], DisplayName(argc, argv));
    // Menu bars stay in their windows; a desktop's global menu is not even asked for.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    // The desktop knows the program by its module's name: Qt names the window's WM_CLASS after
    // the first argument and the application, and gives the desktop file's as its id. Qt takes
    // its own options (-style, -display, ...) out of the rest, which go back to the program.
    static std::string name = Win16ProgramName().lowerCase;
    static std::vector<char *> arguments(argv, argv + argc + 1);
    static int count = argc;
    arguments[0] = name.data();
    static QApplication *app = StartSessionApplication(count, arguments.data());
    SayStartMessages();
    for (int i = 1; i <= count; ++i)
        argv[i] = arguments[i];
    argc = count;
    QApplication::setApplicationName(QString::fromStdString(name));
    QApplication::setDesktopFileName(QString::fromStdString(name));
    app->setQuitOnLastWindowClosed(false); // the program ends itself
    UseApplicationStyle();
    WatchDesktopMenus();
    static HostEvents events;
    QtHost().events = &events;
    Win16SetHost(&QtHostTable);
    return true;
}
