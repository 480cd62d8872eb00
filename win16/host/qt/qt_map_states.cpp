// What the window manager must know of a window before it maps it: it reads a window's states
// and hints once, when it takes the window, and drops the states of a window it unmapped.
//
// A window that comes and goes by itself, as desktop popups do, stays on top, out of the
// taskbar and out of the window cycle (_NET_WM_STATE_ABOVE, _SKIP_TASKBAR, _SKIP_PAGER). Qt
// has no flag for the last two on X11, and it writes its own states only in its show: a window
// it had seen minimized it maps sooner, as the minimized state is cleared. Every state goes on
// here, before anything maps the window.
//
// A window shown without the focus says so by every means window managers read: a user time
// of 0 (EWMH), and no input on its hints (ICCCM), which some managers that focus every new
// window still honour. Once mapped, the window takes input again, so that a person's click
// gives it the keyboard. Some managers flag a window mapped without the focus as demanding
// attention, as if it had asked for the focus and been refused, and the taskbar flashes: such a
// window shows itself and wants nothing of the person, so it asks them to drop the flag.
#include "qt_host_state.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>
#include <algorithm>
#include <iterator>
#include <map>
#include <vector>

namespace {

void SetInputHint(Display *display, Window window, bool input) {
    XWMHints *hints = XGetWMHints(display, window);
    XWMHints none{};
    XWMHints &h = hints ? *hints : none;
    h.flags |= InputHint;
    h.input = input ? True : False;
    XSetWMHints(display, window, &h);
    if (hints) XFree(hints);
}

Atom AtomNamed(Display *display, const char *name) {
    return XInternAtom(display, name, False);
}

// What the window manager does to a shown window after the map. It may flag it at any moment
// (KWin does so once it has decided not to give the focus): the flag of a window shown without
// the focus is dropped whenever its states change. It may say what frame it drew only then.
class AfterMapEvents : public QAbstractNativeEventFilter {
  public:
    std::map<unsigned long, bool> shown; // each window prepared for a map: whether it is quiet

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
        if (type != "xcb_generic_event_t") return false;
        auto *event = static_cast<xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        auto *change = reinterpret_cast<xcb_property_notify_event_t *>(event);
        Display *display = QtX11Display();
        auto it = shown.find(change->window);
        if (it == shown.end() || !display) return false;
        if (change->atom == AtomNamed(display, "_NET_FRAME_EXTENTS"))
            FrameDrawn(change->window);
        else if (it->second && change->atom == AtomNamed(display, "_NET_WM_STATE"))
            DropAttention(display, change->window);
        return false;
    }

    static void DropAttention(Display *display, Window window) {
        Atom property = AtomNamed(display, "_NET_WM_STATE");
        Atom attention = AtomNamed(display, "_NET_WM_STATE_DEMANDS_ATTENTION");
        std::vector<unsigned long> states = LongProperty(display, window, property, XA_ATOM);
        if (std::find(states.begin(), states.end(), attention) == states.end()) return;
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = window;
        request.xclient.message_type = property;
        request.xclient.format = 32;
        request.xclient.data.l[0] = 0; // remove
        request.xclient.data.l[1] = long(attention);
        request.xclient.data.l[3] = 1; // from an application
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &request);
        XFlush(display);
    }
};

AfterMapEvents &AfterMap() {
    static AfterMapEvents *filter = [] {
        auto *f = new AfterMapEvents;
        QCoreApplication::instance()->installNativeEventFilter(f);
        return f;
    }();
    return *filter;
}

} // namespace

void PrepareMap(QWidget *frame, bool popup, bool activate) {
    Display *display = QtX11Display();
    if (!display || frame->isVisible()) return;
    // The first show makes the native window here: it has no states yet to keep.
    bool made = !frame->testAttribute(Qt::WA_WState_Created);
    Window window = frame->winId();
    // The names in one question to the server.
    char *names[] = {const_cast<char *>("_NET_WM_STATE"),
                     const_cast<char *>("_NET_WM_USER_TIME"),
                     const_cast<char *>("_NET_WM_STATE_ABOVE"),
                     const_cast<char *>("_NET_WM_STATE_SKIP_TASKBAR"),
                     const_cast<char *>("_NET_WM_STATE_SKIP_PAGER")};
    Atom atoms[std::size(names)] = {};
    if (!XInternAtoms(display, names, std::size(names), False, atoms)) return;
    if (popup) {
        std::vector<unsigned long> states;
        if (!made) states = LongProperty(display, window, atoms[0], XA_ATOM);
        for (Atom state : {atoms[2], atoms[3], atoms[4]})
            if (std::find(states.begin(), states.end(), state) == states.end())
                states.push_back(state);
        XChangeProperty(display, window, atoms[0], XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(states.data()),
                        static_cast<int>(states.size()));
    }
    if (!activate) {
        unsigned long never = 0;
        XChangeProperty(display, window, atoms[1], XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&never), 1);
    }
    SetInputHint(display, window, activate);
    AfterMap().shown[window] = !activate;
    XFlush(display);
}

void SettleAfterMap(QWidget *frame) {
    Display *display = QtX11Display();
    if (!display || !frame->testAttribute(Qt::WA_WState_Created)) return;
    SetInputHint(display, frame->winId(), true);
    XFlush(display);
}
