// What the window manager must know of a window before it maps it: it reads a window's states
// and hints once, when it takes the window, and drops the states of a window it unmapped. A
// window that goes is the manager's until it says it has let go (its WM_STATE withdrawn, as
// ICCCM has it): a map before then would lose what was written for it to the manager's drop.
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
#include <QTimer>
#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>
#include <algorithm>
#include <map>
#include <vector>

namespace {

Atom AtomNamed(Display *display, const char *name) {
    return XInternAtom(display, name, False);
}

bool Holds(const std::vector<unsigned long> &atoms, Atom atom) {
    return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

std::vector<unsigned long> AtomList(Display *display, Window window, const char *property) {
    return LongProperty(display, window, AtomNamed(display, property), XA_ATOM);
}

void SetInputHint(Display *display, Window window, bool input) {
    XWMHints *hints = XGetWMHints(display, window);
    XWMHints none{};
    XWMHints &h = hints ? *hints : none;
    h.flags |= InputHint;
    h.input = input ? True : False;
    XSetWMHints(display, window, &h);
    if (hints) XFree(hints);
}

// The EWMH request that the manager take a state off a mapped window.
void RemoveState(Display *display, Window window, Atom state) {
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = AtomNamed(display, "_NET_WM_STATE");
    request.xclient.format = 32;
    request.xclient.data.l[0] = 0; // remove
    request.xclient.data.l[1] = long(state);
    request.xclient.data.l[3] = 1; // from an application
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(display);
}

// The window manager has the window, mapped or iconic, as its WM_STATE says (ICCCM).
bool ManagedByWindowManager(Display *display, Window window) {
    Atom state = AtomNamed(display, "WM_STATE");
    std::vector<unsigned long> v = LongProperty(display, window, state, state);
    return !v.empty() && v[0] != WithdrawnState;
}

// What the window manager does to a shown window after the map:
// - It may flag it at any moment (KWin does so once it has decided not to give the focus): the
//   flag of a window shown without the focus is dropped whenever its states change.
// - It may say what frame it drew only then.
// - GNOME's and Xfce's managers offer no minimize to a window out of their taskbar, so that a
//   person could not hide a quote early: on such a desktop a popup that has a minimize box goes
//   into the taskbar, and gets its minimize. Xfce's manager decides what it offers only as it
//   takes a window, so the window is mapped again at once, this one time; every later show
//   starts in the taskbar.
class AfterMapEvents : public QAbstractNativeEventFilter {
  public:
    std::map<unsigned long, MapWishes> shown; // each window prepared for a map
    bool minimizeNeedsTaskbar = false;

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
        if (type != "xcb_generic_event_t") return false;
        auto *event = static_cast<xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        auto *change = reinterpret_cast<xcb_property_notify_event_t *>(event);
        Display *display = QtX11Display();
        auto it = shown.find(change->window);
        if (it == shown.end() || !display) return false;
        const MapWishes &wishes = it->second;
        if (change->atom == AtomNamed(display, "WM_STATE")) {
            if (!ManagedByWindowManager(display, change->window)) WithdrawnByManager(change->window);
        } else if (change->atom == AtomNamed(display, "_NET_FRAME_EXTENTS"))
            FrameDrawn(change->window);
        else if (change->atom == AtomNamed(display, "_NET_WM_ALLOWED_ACTIONS"))
            OfferMinimize(display, change->window, wishes);
        else if (!wishes.activate && change->atom == AtomNamed(display, "_NET_WM_STATE"))
            DropAttention(display, change->window);
        return false;
    }

    static void DropAttention(Display *display, Window window) {
        Atom attention = AtomNamed(display, "_NET_WM_STATE_DEMANDS_ATTENTION");
        if (Holds(AtomList(display, window, "_NET_WM_STATE"), attention))
            RemoveState(display, window, attention);
    }

    void OfferMinimize(Display *display, Window window, const MapWishes &wishes) {
        if (!wishes.popup || !wishes.minimizeBox) return;
        std::vector<unsigned long> actions = AtomList(display, window, "_NET_WM_ALLOWED_ACTIONS");
        Atom skip = AtomNamed(display, "_NET_WM_STATE_SKIP_TASKBAR");
        if (actions.empty() || Holds(actions, AtomNamed(display, "_NET_WM_ACTION_MINIMIZE")) ||
            !Holds(AtomList(display, window, "_NET_WM_STATE"), skip))
            return;
        minimizeNeedsTaskbar = true;
        QTimer::singleShot(0, [window] { MapAgain(window); });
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

void PrepareMap(QWidget *frame, MapWishes wishes) {
    Display *display = QtX11Display();
    if (!display || frame->isVisible()) return;
    // The first show makes the native window here: it has no states yet to keep.
    bool made = !frame->testAttribute(Qt::WA_WState_Created);
    Window window = frame->winId();
    // Where it goes, asked again in the screen's pixels: the manager that let go of it may have
    // moved it after Qt last heard where it was.
    qreal ratio = frame->devicePixelRatioF();
    XMoveResizeWindow(display, window, qRound(wishes.place.x() * ratio),
                      qRound(wishes.place.y() * ratio),
                      unsigned(qRound(wishes.place.width() * ratio)),
                      unsigned(qRound(wishes.place.height() * ratio)));
    if (wishes.popup) {
        std::vector<unsigned long> states;
        if (!made) states = AtomList(display, window, "_NET_WM_STATE");
        std::vector<Atom> wanted{AtomNamed(display, "_NET_WM_STATE_ABOVE"),
                                 AtomNamed(display, "_NET_WM_STATE_SKIP_PAGER")};
        Atom skip = AtomNamed(display, "_NET_WM_STATE_SKIP_TASKBAR");
        if (AfterMap().minimizeNeedsTaskbar && wishes.minimizeBox)
            std::erase(states, skip);
        else
            wanted.push_back(skip);
        for (Atom state : wanted)
            if (!Holds(states, state)) states.push_back(state);
        XChangeProperty(display, window, AtomNamed(display, "_NET_WM_STATE"), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(states.data()),
                        static_cast<int>(states.size()));
    }
    if (!wishes.activate) {
        unsigned long never = 0;
        XChangeProperty(display, window, AtomNamed(display, "_NET_WM_USER_TIME"), XA_CARDINAL,
                        32, PropModeReplace, reinterpret_cast<const unsigned char *>(&never), 1);
    }
    SetInputHint(display, window, wishes.activate);
    AfterMap().shown[window] = wishes;
    XFlush(display);
}

void SettleAfterMap(QWidget *frame) {
    Display *display = QtX11Display();
    if (!display || !frame->testAttribute(Qt::WA_WState_Created)) return;
    SetInputHint(display, frame->winId(), true);
    XFlush(display);
}

bool HideFromManager(QWidget *frame) {
    Display *display = QtX11Display();
    bool managed = display && frame->testAttribute(Qt::WA_WState_Created) &&
                   ManagedByWindowManager(display, frame->winId());
    frame->hide();
    return managed;
}
