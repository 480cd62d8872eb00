#include "core_state.h"

void Win16HostMenuSession(HWND window, std::span<const UINT> highlighted, UINT chosen) {
    if (!FindWindowRecord(window)) return;
    SendMessage(window, WM_INITMENU, 0, 0);
    for (UINT id : highlighted)
        SendMessage(window, WM_MENUSELECT, id, MAKELPARAM(0, 0));
    SendMessage(window, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
    if (chosen) PostMessage(window, WM_COMMAND, chosen, 0);
}
