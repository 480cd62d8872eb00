// The screen saver: the X server's own (the MIT screen-saver extension, which also sees a
// saver started with `xset s activate`), or the desktop's screen-saver service on the session
// bus (GNOME's, or the freedesktop one of KDE and others), which runs lockers the X server
// knows nothing of. The extension's library is loaded when the saver is first asked about, at
// the end of the first hidden phase, not at start.
#include "qt_screen_saver.h"

#include "qt_host_state.h"
#include "qt_library.h"

#ifdef WIN16_QT_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#endif

#include <X11/Xlib.h>
#include <cstdlib>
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

bool XServerSaverOn() {
    Display *display = QtX11Display();
    if (!display) return false;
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

#ifdef WIN16_QT_DBUS
// A service that is not there answers at once; one that hangs is not waited for long.
constexpr int ServiceTimeoutMs = 250;

struct SaverService {
    const char *service, *path, *interface;
};

constexpr SaverService SaverServices[] = {
    {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver"},
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver"},
};

bool ServiceSaverOn() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    for (const SaverService &s : SaverServices) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(s.service, s.path, s.interface, "GetActive");
        QDBusMessage reply = bus.call(call, QDBus::Block, ServiceTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
            reply.arguments().first().toBool())
            return true;
    }
    return false;
}
#else
bool ServiceSaverOn() {
    return false;
}
#endif

} // namespace

bool ScreenSaverRuns() {
    return XServerSaverOn() || ServiceSaverOn();
}
