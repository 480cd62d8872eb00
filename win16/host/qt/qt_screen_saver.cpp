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
#include <X11/extensions/scrnsaver.h>

namespace {

struct SaverExtension {
    decltype(&XScreenSaverQueryExtension) queryExtension = nullptr;
    decltype(&XScreenSaverAllocInfo) allocInfo = nullptr;
    decltype(&XScreenSaverQueryInfo) queryInfo = nullptr;
};

bool ResolveSaver(void *library, SaverExtension &c) {
    return Resolve(library, "XScreenSaverQueryExtension", c.queryExtension, "XScreenSaverAllocInfo",
                   c.allocInfo, "XScreenSaverQueryInfo", c.queryInfo);
}

bool XServerSaverOn() {
    Display *display = QtX11Display();
    if (!display) return false;
    // Without the library the server's saver is not seen, as with a server without the extension.
    const SaverExtension *x = LibraryCalls("libXss.so.1", ResolveSaver);
    int event = 0, error = 0;
    if (!x || !x->queryExtension(display, &event, &error)) return false;
    XScreenSaverInfo *info = x->allocInfo();
    if (!info) return false;
    bool on =
        x->queryInfo(display, DefaultRootWindow(display), info) && info->state == ScreenSaverOn;
    XFree(info);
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
