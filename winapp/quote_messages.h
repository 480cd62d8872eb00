// The main window's private messages. The window sends them to itself, and the dialogs send
// the pause and resume around their modal loop; a second start posts WM_QUOTE_SHOW, or the
// request of its option. Each returns 0.
#pragma once

#include "win16.h"

#define WM_QUOTE_RESUME (WM_USER + 1) // the current phase starts afresh; the pause ends
#define WM_QUOTE_PAUSE (WM_USER + 2)
#define WM_QUOTE_SHOW (WM_USER + 3) // wParam: the quote to show, 0 for a choice; only if hidden
#define WM_QUOTE_HIDE (WM_USER + 4) // only if visible
// A start with one of the program's options posts these to the copy already running, or to
// its own window: the menu's dialog of command wParam (IDM_CONFIG, IDM_ABOUT), or the next
// quote at once. Neither acts while a menu or dialog is open.
#define WM_QUOTE_COMMAND (WM_USER + 5)
#define WM_QUOTE_NEXT (WM_USER + 6)
