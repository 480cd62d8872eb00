// The desktop's frame round a window, asked of the window manager before any window of ours
// exists: the core needs the frame's size when it creates a window, to give the program its
// outer rectangle. A window manager of the EWMH kind answers _NET_REQUEST_FRAME_EXTENTS for a
// window not yet mapped by setting _NET_FRAME_EXTENTS on it; one that does not, or no window
// manager at all, means no frame.
#include "qt_host_state.h"

#include <QGuiApplication>
#include <QScreen>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

namespace {

constexpr int ProbeWidth = 200, ProbeHeight = 100;
// A manager that says it answers does so within a millisecond or so, but a busy machine may
// hold it up far longer, and a frame taken as none would leave every outer rectangle short.
// The connection's events are Qt's, so the property is polled rather than waited for: often
// at first, where the answer usually comes and the first window waits for it, then less often.
using Clock = std::chrono::steady_clock;
constexpr auto AnswerWithin = std::chrono::seconds(2);
constexpr auto FirstPollPeriod = std::chrono::microseconds(250);
constexpr auto LongestPollPeriod = std::chrono::microseconds(4000);

bool ManagerAnswersRequests(Display *display) {
    Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    for (unsigned long atom : LongProperty(display, DefaultRootWindow(display), supported, XA_ATOM))
        if (static_cast<Atom>(atom) == request) return true;
    return false;
}

// A window that is not resizable has no grip at its bottom edge in many window managers.
void DescribeProbe(Display *display, Window probe, bool resizable) {
    XSizeHints *hints = XAllocSizeHints();
    if (!hints) return;
    if (!resizable) {
        hints->flags = PMinSize | PMaxSize;
        hints->min_width = hints->max_width = ProbeWidth;
        hints->min_height = hints->max_height = ProbeHeight;
    }
    XSetWMNormalHints(display, probe, hints);
    XFree(hints);
}

QMargins AskManager(Display *display, bool resizable) {
    Window root = DefaultRootWindow(display);
    Window probe = XCreateSimpleWindow(display, root, 0, 0, ProbeWidth, ProbeHeight, 0, 0, 0);
    DescribeProbe(display, probe, resizable);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(display);
    Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    QMargins frame;
    Clock::time_point deadline = Clock::now() + AnswerWithin;
    for (auto period = FirstPollPeriod;; period = std::min(2 * period, LongestPollPeriod)) {
        std::vector<unsigned long> v = LongProperty(display, probe, extents, XA_CARDINAL);
        if (v.size() == 4) {
            frame = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3])); // left right top bottom
            break;
        }
        if (Clock::now() >= deadline) break;
        std::this_thread::sleep_for(period);
    }
    XDestroyWindow(display, probe);
    XFlush(display);
    return frame;
}

} // namespace

std::vector<unsigned long> LongProperty(Display *display, Window window, Atom property, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format,
                           &count, &after, &data) == Success &&
        actualType == type && format == 32) {
        const auto *items = reinterpret_cast<const unsigned long *>(data);
        values.assign(items, items + count);
    }
    if (data) XFree(data);
    return values;
}

// The manager gives the frame in the screen's pixels; the program's pixels are Qt's, which a
// scale factor (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS) makes larger.
QMargins DesktopFrameExtents(bool resizable) {
    static std::map<bool, QMargins> known;
    auto it = known.find(resizable);
    if (it != known.end()) return it->second;
    Display *display = QtX11Display();
    QMargins frame =
        display && ManagerAnswersRequests(display) ? AskManager(display, resizable) : QMargins();
    QScreen *screen = QGuiApplication::primaryScreen();
    qreal ratio = screen ? screen->devicePixelRatio() : 1;
    frame = QMargins(qRound(frame.left() / ratio), qRound(frame.top() / ratio),
                     qRound(frame.right() / ratio), qRound(frame.bottom() / ratio));
    known[resizable] = frame;
    return frame;
}
