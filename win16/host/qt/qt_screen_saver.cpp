// The screen saver, wherever the desktop keeps it: the X server's own (the MIT screen-saver
// extension, which also sees a saver started with `xset s activate`); xscreensaver, which says
// on the root window what it does; the desktop's screen-saver service on the session bus
// (GNOME's, the freedesktop one of KDE and others, MATE's, Xfce's, Cinnamon's), which runs
// lockers the X server knows nothing of; and the login manager, told by other lockers that the
// session is locked. Each is asked only when the program asks, with a property read or a call:
// no process is started and nothing is watched in between. The extension's library is loaded
// when the saver is first asked about, at the end of the first hidden phase, not at start.
#include "qt_screen_saver.h"

#include "qt_host_state.h"
#include "qt_library.h"

#ifdef WIN16_QT_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#endif

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstdlib>
#include <iterator>
#include <xcb/screensaver.h>

namespace {

struct SaverExtension {
    xcb_extension_t *id = nullptr;
    decltype(&xcb_screensaver_query_info) queryInfo = nullptr;
    decltype(&xcb_screensaver_query_info_reply) queryInfoReply = nullptr;
};

bool ResolveSaver(void *library, SaverExtension &c) {
    return Resolve(library, "xcb_screensaver_id", c.id, "xcb_screensaver_query_info", c.queryInfo,
                   "xcb_screensaver_query_info_reply", c.queryInfoReply);
}

bool XServerSaverOn(Display *display) {
    // Without the library the server's saver is not seen, as with a server without the extension.
    const SaverExtension *x = LibraryCalls("libxcb-screensaver.so.0", ResolveSaver);
    xcb_connection_t *connection = x ? QtXcbConnectionWith(x->id) : nullptr;
    if (!connection) return false;
    xcb_generic_error_t *error = nullptr;
    xcb_screensaver_query_info_reply_t *info =
        x->queryInfoReply(connection, x->queryInfo(connection, DefaultRootWindow(display)), &error);
    bool on = info && info->state == XCB_SCREENSAVER_STATE_ON;
    free(info);
    free(error);
    return on;
}

// xscreensaver's status on the root window begins with 0 while the screen is as the person
// left it, and with the atom BLANK or LOCK while it blanks or locks it. It leaves the server's
// own saver off. No atom of that name: no xscreensaver has run on this display.
bool XScreenSaverOn(Display *display) {
    Atom status = XInternAtom(display, "_SCREENSAVER_STATUS", True);
    if (status == None) return false;
    std::vector<unsigned long> items =
        LongProperty(display, DefaultRootWindow(display), status, XA_INTEGER);
    return !items.empty() && items.front() != 0;
}

#ifdef WIN16_QT_DBUS
// A service that is not there answers at once; one that hangs is not waited for long.
constexpr int ServiceTimeoutMs = 250;

// Each screen-saver service is its own interface, active while its saver blanks the screen and
// while its locker holds it. Lockers with no service of these (light-locker, and the desktops'
// own lockers too) tell the login manager, which keeps it as the session's LockedHint: a locked
// session is one the person has left, as under a saver. "auto" is the program's session, or the
// person's graphical one when the program was started outside it (by the user's service
// manager).
struct SaverQuestion {
    QDBusConnection::BusType bus;
    const char *service, *path, *interface, *member;
    const char *property = nullptr; // a property of the interface: asked with Get
};

constexpr char Properties[] = "org.freedesktop.DBus.Properties";

constexpr SaverQuestion SaverQuestions[] = {
    {QDBusConnection::SessionBus, "org.gnome.ScreenSaver", "/org/gnome/ScreenSaver",
     "org.gnome.ScreenSaver", "GetActive"},
    {QDBusConnection::SessionBus, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
     "org.freedesktop.ScreenSaver", "GetActive"},
    {QDBusConnection::SessionBus, "org.mate.ScreenSaver", "/org/mate/ScreenSaver",
     "org.mate.ScreenSaver", "GetActive"},
    {QDBusConnection::SessionBus, "org.xfce.ScreenSaver", "/org/xfce/ScreenSaver",
     "org.xfce.ScreenSaver", "GetActive"},
    {QDBusConnection::SessionBus, "org.cinnamon.ScreenSaver", "/org/cinnamon/ScreenSaver",
     "org.cinnamon.ScreenSaver", "GetActive"},
    {QDBusConnection::SystemBus, "org.freedesktop.login1", "/org/freedesktop/login1/session/auto",
     "org.freedesktop.login1.Session", "Get", "LockedHint"},
};

// A question never starts the service: MATE's, for one, is started on demand wherever it is
// installed, whatever saver the desktop runs.
bool SaysOn(const SaverQuestion &q) {
    QDBusConnection bus = q.bus == QDBusConnection::SessionBus ? QDBusConnection::sessionBus()
                                                               : QDBusConnection::systemBus();
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        q.service, q.path, q.property ? Properties : q.interface, q.member);
    if (q.property) call << QString(q.interface) << QString(q.property);
    call.setAutoStartService(false);
    QDBusMessage reply = bus.call(call, QDBus::Block, ServiceTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    QVariant answer = reply.arguments().first();
    return (q.property ? qvariant_cast<QDBusVariant>(answer).variant() : answer).toBool();
}

// While a saver is on, the program asks every second: the one that said so is asked first.
bool ServiceSaverOn() {
    static size_t lastOn = 0;
    constexpr size_t count = std::size(SaverQuestions);
    for (size_t i = 0; i < count; ++i)
        if (size_t n = (lastOn + i) % count; SaysOn(SaverQuestions[n])) {
            lastOn = n;
            return true;
        }
    return false;
}
#else
bool ServiceSaverOn() {
    return false;
}
#endif

bool XSaverOn() {
    Display *display = QtX11Display();
    return display && (XServerSaverOn(display) || XScreenSaverOn(display));
}

} // namespace

bool ScreenSaverRuns() {
    return XSaverOn() || ServiceSaverOn();
}
