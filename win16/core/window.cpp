// Windows: creation and destruction, visibility, geometry and the invalid area that becomes
// WM_PAINT, and the default handling of messages.
#include "core_state.h"
#include "instance.h"
#include "window_queries.h"

#include <algorithm>

namespace {

int16_t Width(const RECT &r) {
    return static_cast<int16_t>(r.right - r.left);
}
int16_t Height(const RECT &r) {
    return static_cast<int16_t>(r.bottom - r.top);
}

RECT InsetsWith(const Window &w, int16_t menuLines) {
    RECT insets = w.insets;
    insets.top = static_cast<int16_t>(insets.top + (menuLines - 1) * w.menuLineHeight);
    return insets;
}

// The lines the menu bar takes in a window that wide: as many as its items need at the width
// between the frame's sides.
int16_t MenuLinesAt(const Window &w, int16_t outerWidth) {
    if (!w.menuLineHeight || w.menuItemWidths.empty()) return 1;
    auto width = static_cast<int16_t>(outerWidth - w.insets.left - w.insets.right);
    return static_cast<int16_t>(MenuBarLines(w.menuItemWidths, width).back() + 1);
}

RECT ClientRect(const Window &w) {
    RECT insets = WindowInsets(w);
    int16_t width = static_cast<int16_t>(Width(w.outer) - insets.left - insets.right);
    int16_t height = static_cast<int16_t>(Height(w.outer) - insets.top - insets.bottom);
    return {0, 0, width > 0 ? width : int16_t{0}, height > 0 ? height : int16_t{0}};
}

// A window is never smaller than its frame, as Windows keeps a framed window at least its
// minimum tracking size: the client area may be empty, and the outer size less the client
// size is always the frame's, with its menu bar's lines at that width.
RECT AtLeastFrame(RECT outer, const Window &w) {
    const RECT &sides = w.insets;
    int16_t narrowest = std::max(w.minimumWidth, static_cast<int16_t>(sides.left + sides.right));
    outer.right = std::max(outer.right, static_cast<int16_t>(outer.left + narrowest));
    RECT insets = InsetsWith(w, MenuLinesAt(w, Width(outer)));
    outer.bottom =
        std::max(outer.bottom, static_cast<int16_t>(outer.top + insets.top + insets.bottom));
    return outer;
}

// A captioned window keeps room for its caption's boxes, and for the widest item of its menu
// bar: a bar wraps its items, but an item is never cut.
int16_t MinimumWidth(const Window &w) {
    int16_t frame = Host().minimumWidth(w.style, w.exStyle);
    if (w.menuItemWidths.empty()) return frame;
    int16_t widest = *std::max_element(w.menuItemWidths.begin(), w.menuItemWidths.end());
    return std::max(frame, static_cast<int16_t>(w.insets.left + widest + w.insets.right));
}

// The invalid area is kept as one rectangle, the union of what was invalidated.
void AddInvalid(Window &w, RECT r, bool erase) {
    if (r.left >= r.right || r.top >= r.bottom) return;
    RECT &u = w.invalidRect;
    u = !w.invalid ? r
                   : RECT{std::min(u.left, r.left), std::min(u.top, r.top),
                          std::max(u.right, r.right), std::max(u.bottom, r.bottom)};
    w.invalid = true;
    w.erase = w.erase || erase;
}

void InvalidateAll(Window &w, bool erase) {
    AddInvalid(w, ClientRect(w), erase);
}

// A new outer rectangle or frame, from the program or from the user: WM_MOVE when the client
// area's origin moved, WM_SIZE when its size changed.
void ApplyFrame(HWND window, RECT outer, RECT frame, bool repaint) {
    Window *w = FindWindowRecord(window);
    if (!w) return;
    RECT oldClient = ClientRect(*w);
    RECT oldInsets = WindowInsets(*w);
    w->insets = frame;
    w->menuLines = MenuLinesAt(*w, Width(outer));
    RECT insets = WindowInsets(*w);
    bool moved = outer.left + insets.left != w->outer.left + oldInsets.left ||
                 outer.top + insets.top != w->outer.top + oldInsets.top;
    w->outer = outer;
    RECT client = ClientRect(*w);
    bool sized = Width(client) != Width(oldClient) || Height(client) != Height(oldClient);
    UINT redraw = w->windowClass->wc.style;
    if (repaint || (sized && (redraw & (CS_HREDRAW | CS_VREDRAW)))) InvalidateAll(*w, true);
    LPARAM origin = MAKELPARAM(outer.left + insets.left, outer.top + insets.top);
    if (moved) SendMessage(window, WM_MOVE, 0, origin);
    if (sized) SendMessage(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
}

void ApplyOuterRect(HWND window, RECT outer, bool repaint) {
    if (const Window *w = FindWindowRecord(window)) ApplyFrame(window, outer, w->insets, repaint);
}

} // namespace

RECT WindowInsets(const Window &w) {
    return InsetsWith(w, w.menuLines);
}

HWND NewWindowHandle() {
    CoreState &core = Core();
    return NextFreeHandle(core.lastHandle, [&core](HWND h) {
        return core.windows.count(h) || core.peerWindows.count(h);
    });
}

// WM_CREATE carries no CREATESTRUCT: a 32-bit lParam cannot hold a pointer here, and the
// program does not read it.
HWND WINAPI CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                           int16_t x, int16_t y, int16_t width, int16_t height, HWND, HMENU,
                           HINSTANCE, LPVOID) {
    const WindowClass *c = FindWindowClass(className);
    HWND handle = c ? NewWindowHandle() : 0;
    if (!handle) return 0;
    auto menu = LoadMenuTemplate(c->wc.hInstance, c->wc.lpszMenuName);
    RECT insets = Host().frameInsets(style, exStyle, menu.has_value());
    Window w{handle, c,     c->wc.lpfnWndProc, style, exStyle, windowName ? windowName : "",
             {},     insets};
    if (menu) {
        w.menu = std::move(*menu);
        for (const MenuTemplateItem &item : w.menu)
            w.menuItemWidths.push_back(Host().menuItemWidth(item.text.c_str()));
        w.menuLineHeight =
            static_cast<int16_t>(insets.top - Host().frameInsets(style, exStyle, false).top);
    }
    w.minimumWidth = MinimumWidth(w);
    w.outer =
        AtLeastFrame({x, y, static_cast<int16_t>(x + width), static_cast<int16_t>(y + height)}, w);
    w.menuLines = MenuLinesAt(w, Width(w.outer));
    HostWindowSpec request{
        style, exStyle, w.caption.c_str(), w.outer, menu ? &w.menu : nullptr, c->wc.hIcon};
    request.minimumWidth = w.minimumWidth;
    if (!Host().createWindow(handle, request)) return 0;
    Core().windows.emplace(handle, std::move(w));
    if (SendMessage(handle, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(handle);
        return 0;
    }
    ClaimClassForWindow(*FindWindowRecord(handle));
    if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
    return handle;
}

BOOL WINAPI DestroyWindow(HWND window) {
    Window *w = FindWindowRecord(window);
    if (!w || w->destroying) return FALSE;
    w->destroying = true;
    SendMessage(window, WM_DESTROY, 0, 0);
    ForgetWindowTimers(window);
    ForgetWindowMessages(window);
    Host().destroyWindow(window);
    ReleaseClassOfWindow(*w);
    Core().windows.erase(window);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND window) {
    return FindWindowRecord(window) ? TRUE : FALSE;
}

// A window that was hidden is painted in full when it appears.
BOOL WINAPI ShowWindow(HWND window, int16_t command) {
    Window *w = FindWindowRecord(window);
    if (!w) return FALSE;
    BOOL wasVisible = w->visible;
    if (command == SW_HIDE) {
        if (!w->visible) return wasVisible;
        w->visible = false;
        Host().showWindow(window, HostShow::Hide);
        return wasVisible;
    }
    if (command == SW_MINIMIZE) {
        w->minimized = true;
        Host().showWindow(window, HostShow::Minimize);
        return wasVisible;
    }
    bool activate = command != SW_SHOWNA;
    if (w->visible && !(activate && w->minimized)) return wasVisible;
    w->visible = true;
    w->minimized = false;
    InvalidateAll(*w, true);
    Host().showWindow(window, activate ? HostShow::Show : HostShow::ShowWithoutActivating);
    return wasVisible;
}

BOOL WINAPI MoveWindow(HWND window, int16_t x, int16_t y, int16_t width, int16_t height,
                       BOOL repaint) {
    const Window *w = FindWindowRecord(window);
    if (!w) return FALSE;
    RECT outer =
        AtLeastFrame({x, y, static_cast<int16_t>(x + width), static_cast<int16_t>(y + height)}, *w);
    Host().moveWindow(window, outer);
    ApplyOuterRect(window, outer, repaint);
    return TRUE;
}

void Win16HostWindowMoved(HWND window, RECT outer) {
    ApplyOuterRect(window, outer, false);
}

void Win16HostFrameChanged(HWND window, RECT insets) {
    if (const Window *w = FindWindowRecord(window)) ApplyFrame(window, w->outer, insets, true);
}

void WINAPI GetWindowRect(HWND window, LPRECT rect) {
    const Window *w = FindWindowRecord(window);
    *rect = w ? w->outer : RECT{};
}

void WINAPI GetClientRect(HWND window, LPRECT rect) {
    const Window *w = FindWindowRecord(window);
    *rect = w ? ClientRect(*w) : RECT{};
}

void WINAPI InvalidateRect(HWND window, LPCRECT rect, BOOL erase) {
    if (Window *w = FindWindowRecord(window)) AddInvalid(*w, rect ? *rect : ClientRect(*w), erase);
}

// A part that leaves some of the invalid rectangle uncovered validates nothing: painting a
// little more is harmless, painting less is not.
void WINAPI ValidateRect(HWND window, LPCRECT rect) {
    Window *w = FindWindowRecord(window);
    if (!w) return;
    const RECT &u = w->invalidRect;
    if (rect && (rect->left > u.left || rect->top > u.top || rect->right < u.right ||
                 rect->bottom < u.bottom))
        return;
    w->invalid = false;
    w->erase = false;
}

LRESULT WINAPI DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(window, WM_CLOSE, 0, 0);
        if ((wParam & 0xFFF0) == SC_MINIMIZE) ShowWindow(window, SW_MINIMIZE);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return EraseWindowBackground(window);
    default:
        return 0;
    }
}
