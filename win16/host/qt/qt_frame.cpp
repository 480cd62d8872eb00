// The desktop's frame round a window, asked of the window manager before any window of ours
// exists: the core needs the frame's size when it creates a window, to give the program its
// outer rectangle. A window manager of the EWMH kind answers _NET_REQUEST_FRAME_EXTENTS for a
// window not yet mapped by setting _NET_FRAME_EXTENTS on it; one that does not (KWin), or no
// window manager at all, means no frame, until a window of that kind is on the screen with the
// frame the manager drew round it.
#include "qt_host_state.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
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

// The manager gives the frame in the screen's pixels; the program's pixels are Qt's, which a
// scale factor (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS) makes larger.
QMargins InQtPixels(QMargins frame) {
    QScreen *screen = QGuiApplication::primaryScreen();
    qreal ratio = screen ? screen->devicePixelRatio() : 1;
    return QMargins(qRound(frame.left() / ratio), qRound(frame.top() / ratio),
                    qRound(frame.right() / ratio), qRound(frame.bottom() / ratio));
}

// What the manager says it drew round the window, if it has said so.
std::optional<QMargins> FrameProperty(Display *display, Window window) {
    std::vector<unsigned long> v = LongProperty(
        display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", False), XA_CARDINAL);
    if (v.size() != 4) return std::nullopt;
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3])); // left right top bottom
}

std::map<bool, QMargins> &KnownFrames() {
    static std::map<bool, QMargins> known; // by whether the window is resizable
    return known;
}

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
    std::optional<QMargins> frame;
    Clock::time_point deadline = Clock::now() + AnswerWithin;
    for (auto period = FirstPollPeriod;; period = std::min(2 * period, LongestPollPeriod)) {
        if ((frame = FrameProperty(display, probe))) break;
        if (Clock::now() >= deadline) break;
        std::this_thread::sleep_for(period);
    }
    XDestroyWindow(display, probe);
    XFlush(display);
    return frame.value_or(QMargins());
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


QMargins DesktopFrameExtents(bool resizable) {
    auto it = KnownFrames().find(resizable);
    if (it != KnownFrames().end()) return it->second;
    Display *display = QtX11Display();
    QMargins frame =
        display && ManagerAnswersRequests(display) ? AskManager(display, resizable) : QMargins();
    return KnownFrames()[resizable] = InQtPixels(frame);
}

bool LearnFrameExtents(QWidget *frame, bool resizable) {
    Display *display = QtX11Display();
    if (!display || !frame->testAttribute(Qt::WA_WState_Created)) return false;
    std::optional<QMargins> said = FrameProperty(display, frame->winId());
    if (!said || InQtPixels(*said) == DesktopFrameExtents(resizable)) return false;
    KnownFrames()[resizable] = InQtPixels(*said);
    return true;
}
