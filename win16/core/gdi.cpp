// Painting state: device contexts with their font and colours, fonts, icons, metrics.
#include "core_state.h"
#include "gdi_state.h"
#include "instance.h"
#include "window_queries.h"

#include <cstring>

namespace {

struct GdiState {
    std::map<HDC, DeviceContext> contexts;
    HDC lastContext = 0;
    std::map<HFONT, LOGFONT> fonts;
    HFONT lastFont = 0;
};

GdiState &Gdi() {
    static GdiState state;
    return state;
}

LOGFONT SystemFont() {
    LOGFONT f{};
    strcpy(f.lfFaceName, "System");
    return f;
}

HDC NewContext(HWND window) {
    HDC dc = FreeHandleIn(Gdi().contexts, Gdi().lastContext);
    if (dc)
        Gdi().contexts[dc] = {window, 0, GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW)};
    return dc;
}

// A class brush of a system colour is that colour's number plus one.
void EraseBackground(HWND window, const Window &w) {
    auto brush = w.windowClass->wc.hbrBackground;
    if (brush == 0 || brush > 31) return;
    RECT client;
    GetClientRect(window, &client);
    Host().fillRect(window, client, GetSysColor(static_cast<int16_t>(brush - 1)));
}

COLORREF SwapColour(HDC dc, COLORREF DeviceContext::*field, COLORREF colour) {
    DeviceContext *c = FindDeviceContext(dc);
    if (!c) return 0;
    COLORREF old = c->*field;
    c->*field = colour;
    return old;
}

} // namespace

DeviceContext *FindDeviceContext(HDC dc) {
    auto it = Gdi().contexts.find(dc);
    return it == Gdi().contexts.end() ? nullptr : &it->second;
}

const LOGFONT &SelectedFont(const DeviceContext &dc) {
    static const LOGFONT system = SystemFont();
    auto it = Gdi().fonts.find(dc.font);
    return it == Gdi().fonts.end() ? system : it->second;
}

RECT DrawableArea(const DeviceContext &dc) {
    RECT client{};
    if (dc.window) GetClientRect(dc.window, &client);
    return client;
}

HDC WINAPI GetDC(HWND window) {
    if (window && !FindWindowRecord(window)) return 0;
    return NewContext(window);
}

int16_t WINAPI ReleaseDC(HWND window, HDC dc) {
    const DeviceContext *c = FindDeviceContext(dc);
    if (!c || c->window != window) return 0;
    if (c->painting && Host().textsShown) Host().textsShown(window, c->texts);
    if (window) Host().drawingDone(window);
    Gdi().contexts.erase(dc);
    return 1;
}

// The whole client area is painted, erased first when that was asked for; painting validates it.
HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint) {
    Window *w = FindWindowRecord(window);
    *paint = PAINTSTRUCT{};
    if (!w) return 0;
    bool erase = w->erase;
    ValidateRect(window, nullptr);
    paint->hdc = NewContext(window);
    if (DeviceContext *c = FindDeviceContext(paint->hdc)) c->painting = true;
    GetClientRect(window, &paint->rcPaint);
    paint->fErase = erase && !SendMessage(window, WM_ERASEBKGND, paint->hdc, 0);
    return paint->hdc;
}

void WINAPI EndPaint(HWND window, const PAINTSTRUCT *paint) {
    ReleaseDC(window, paint->hdc);
}

// Called by DefWindowProc for WM_ERASEBKGND.
LRESULT EraseWindowBackground(HWND window) {
    const Window *w = FindWindowRecord(window);
    if (!w) return 0;
    EraseBackground(window, *w);
    return 1;
}

COLORREF WINAPI GetSysColor(int16_t index) {
    return Host().sysColor(index);
}

COLORREF WINAPI SetBkColor(HDC dc, COLORREF colour) {
    return SwapColour(dc, &DeviceContext::background, colour);
}

COLORREF WINAPI SetTextColor(HDC dc, COLORREF colour) {
    return SwapColour(dc, &DeviceContext::text, colour);
}

HFONT WINAPI CreateFontIndirect(const LOGFONT *font) {
    if (!font) return 0;
    HFONT handle = FreeHandleIn(Gdi().fonts, Gdi().lastFont);
    if (handle) Gdi().fonts[handle] = *font;
    return handle;
}

// Only fonts are selected into contexts here; the previous font comes back (0 the system font).
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) {
    DeviceContext *c = FindDeviceContext(dc);
    if (!c || (object && !Gdi().fonts.count(object))) return 0;
    HGDIOBJ old = c->font;
    c->font = object;
    return old;
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
    return Gdi().fonts.erase(object) ? TRUE : FALSE;
}

BOOL WINAPI DrawIcon(HDC dc, int16_t x, int16_t y, HICON icon) {
    const DeviceContext *c = FindDeviceContext(dc);
    const IconPixels *pixels = IconImage(icon);
    if (!c || !pixels) return FALSE;
    if (c->window) Host().drawIcon(c->window, DrawableArea(*c), x, y, *pixels);
    return TRUE;
}

int16_t WINAPI GetDeviceCaps(HDC dc, int16_t index) {
    return FindDeviceContext(dc) && index == LOGPIXELSY ? Host().logPixelsY() : 0;
}

int16_t WINAPI GetSystemMetrics(int16_t index) {
    if (index != SM_CXICON && index != SM_CYICON) return 0;
    return static_cast<int16_t>(SystemIconSize * IconScale(Host().logPixelsY()));
}

// a * b / c with the product kept whole, rounded half away from zero; -1 for c = 0 or a
// result beyond 16 bits.
int16_t WINAPI MulDiv(int16_t a, int16_t b, int16_t c) {
    if (c == 0) return -1;
    int64_t product = static_cast<int64_t>(a) * b, divisor = c;
    if (divisor < 0) product = -product, divisor = -divisor;
    int64_t q = (product >= 0 ? product + divisor / 2 : product - divisor / 2) / divisor;
    return q < INT16_MIN || q > INT16_MAX ? -1 : static_cast<int16_t>(q);
}

void ForgetGdiState() {
    Gdi() = GdiState{};
}
