// The narrowest a window's frame can be: the desktop's borders, and room in the caption for
// each of its buttons, which the window manager draws about as wide as the caption is high.
#include "qt_host_functions.h"
#include "qt_host_state.h"

#include <QMargins>

#include <algorithm>

// The system menu is two buttons on these desktops, the window menu and the close button.
int16_t QtMinimumWidth(DWORD style, DWORD) {
    if ((style & WS_CAPTION) != WS_CAPTION || (style & WS_CHILD)) return 0;
    QMargins frame = DesktopFrameExtents(style & WS_THICKFRAME);
    int buttons = (style & WS_SYSMENU ? 2 : 0) + (style & WS_MINIMIZEBOX ? 1 : 0) +
                  (style & WS_MAXIMIZEBOX ? 1 : 0);
    int caption = frame.top() - frame.left(); // the top border is as thick as the sides
    return static_cast<int16_t>(frame.left() + buttons * std::max(caption, 0) + frame.right());
}
