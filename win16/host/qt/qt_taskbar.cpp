// A window that comes and goes by itself, as desktop popups do, stays out of the taskbar and
// of the window cycle (_NET_WM_STATE_SKIP_TASKBAR, _SKIP_PAGER). Qt has no flag for these on
// X11, but it merges the states it finds on a window not yet mapped with its own, so they are
// put there before every map: the window manager drops the states of a window it unmapped.
#include "qt_host_state.h"

#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <iterator>
#include <vector>

void KeepOutOfTaskbar(QWidget *frame) {
    Display *display = QtX11Display();
    if (!display || frame->isVisible()) return;
    // The first show makes the native window here: it has no states yet to keep.
    bool made = !frame->testAttribute(Qt::WA_WState_Created);
    Window window = frame->winId();
    // The three names in one question to the server.
    char *names[] = {const_cast<char *>("_NET_WM_STATE"),
                     const_cast<char *>("_NET_WM_STATE_SKIP_TASKBAR"),
                     const_cast<char *>("_NET_WM_STATE_SKIP_PAGER")};
    Atom atoms[std::size(names)] = {};
    if (!XInternAtoms(display, names, std::size(names), False, atoms)) return;
    Atom property = atoms[0];
    std::vector<unsigned long> states;
    if (!made) states = LongProperty(display, window, property, XA_ATOM);
    for (Atom state : {atoms[1], atoms[2]})
        if (std::find(states.begin(), states.end(), state) == states.end()) states.push_back(state);
    XChangeProperty(display, window, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(states.data()),
                    static_cast<int>(states.size()));
    XFlush(display);
}
