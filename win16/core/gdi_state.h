// Device contexts and fonts: the drawing state that the painting calls share.
#pragma once

#include "host.h"
#include "win16.h"

#include <vector>

struct DeviceContext {
    HWND window; // 0: the screen, for measuring only
    HFONT font;  // 0: the system font
    COLORREF text;
    COLORREF background;
    bool painting = false;         // BeginPaint's: what it draws, the window shows till the next
    std::vector<HostText> texts{}; // what DrawText laid out in it, when painting
};

DeviceContext *FindDeviceContext(HDC dc);
// The LOGFONT of a context's selected font.
const LOGFONT &SelectedFont(const DeviceContext &dc);
// Where a context may draw: its window's client area.
RECT DrawableArea(const DeviceContext &dc);
