// Window classes, found by name ignoring case as Windows finds them.
#include "core_state.h"

const WindowClass *FindWindowClass(LPCSTR name) {
    if (!name) return nullptr;
    for (const WindowClass &c : Core().classes)
        if (NameEquals(c.name, name)) return &c;
    return nullptr;
}

ATOM WINAPI RegisterClass(const WNDCLASS *wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || FindWindowClass(wc->lpszClassName))
        return 0;
    WindowClass &c = Core().classes.emplace_back();
    c.name = wc->lpszClassName;
    c.wc = *wc;
    // A menu named by number stays a number; a name is copied, the caller's string may go.
    if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) c.menuName = wc->lpszMenuName;
    c.wc.lpszClassName = c.name.c_str();
    if (!c.menuName.empty()) c.wc.lpszMenuName = c.menuName.c_str();
    return static_cast<ATOM>(0xC000 + Core().classes.size() - 1);
}
