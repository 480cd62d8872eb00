// The headless host's table: a virtual clock, fixed text metrics and a record of what was drawn.
#include "headless.h"

#include "headless_dialog_host.h"
#include "headless_program.h"
#include "host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <poll.h>

namespace {

struct HeadlessState {
    DWORD ticks = 0;
    int waits = 0;
    std::function<void()> idle;
    std::map<HWND, HeadlessWindow> windows;
    std::deque<UINT> beeps;
    std::deque<HeadlessDrawing> drawings;
    std::map<HWND, int> drawingsDone;
    HostActiveWindow active{HostActiveKind::None, 0, {}};
    bool screenSaver = false;
    bool refuseWindows = false;
    std::vector<std::string> clipboard;
};

HeadlessState &State() {
    static HeadlessState state;
    return state;
}

// Keeps the newest entries only, so that a program left running holds a bounded record.
template <typename T> void Record(std::deque<T> &record, T entry) {
    if (record.size() == HeadlessRecordLimit) record.pop_front();
    record.push_back(std::move(entry));
}

bool CreateHostWindow(HWND window, const HostWindowSpec &request) {
    if (State().refuseWindows) return false;
    HeadlessWindow &w = State().windows[window];
    w = HeadlessWindow{};
    w.exists = true;
    w.style = request.style;
    w.exStyle = request.exStyle;
    w.caption = request.caption;
    w.outer = request.outer;
    if (request.menu) w.menu = *request.menu;
    w.minimumWidth = request.minimumWidth;
    w.icon = request.icon;
    return true;
}

void DestroyHostWindow(HWND window) {
    State().windows.erase(window);
}

void ShowHostWindow(HWND window, HostShow how) {
    HeadlessWindow &w = State().windows[window];
    if (how == HostShow::Minimize) {
        w.minimized = true;
        return;
    }
    if (how != HostShow::Hide && !w.visible) ++w.shows;
    w.visible = how != HostShow::Hide;
    w.minimized = false;
    w.active = how == HostShow::Show;
}

void MoveHostWindow(HWND window, RECT outer) {
    State().windows[window].outer = outer;
}

RECT FrameInsets(DWORD style, DWORD, bool hasMenu) {
    int16_t border = style & (WS_THICKFRAME | WS_BORDER) ? HeadlessBorder : 0;
    int16_t caption = (style & WS_CAPTION) == WS_CAPTION ? HeadlessCaption : 0;
    int16_t menu = hasMenu ? HeadlessMenuBar : 0;
    return {border, static_cast<int16_t>(border + caption + menu), border, border};
}

int16_t MinimumWidth(DWORD style, DWORD) {
    int16_t borders = style & (WS_THICKFRAME | WS_BORDER) ? 2 * HeadlessBorder : 0;
    if ((style & WS_CAPTION) != WS_CAPTION) return borders;
    int16_t boxes = 0;
    for (DWORD box : {WS_SYSMENU, WS_MINIMIZEBOX, WS_MAXIMIZEBOX})
        if (style & box) ++boxes;
    return static_cast<int16_t>(borders + boxes * HeadlessCaption);
}

// A & marks the mnemonic; && is one & shown.
int16_t MenuItemWidth(const char *text) {
    int16_t shown = 0;
    for (const char *c = text; *c; ++c) {
        if (*c == '&' && c[1]) ++c;
        ++shown;
    }
    return static_cast<int16_t>(shown * (HeadlessDefaultFontHeight / 2) +
                                2 * HeadlessMenuItemMargin);
}

DWORD TickCount() {
    return State().ticks;
}

void WaitForEvents(HostTimer next, std::span<const int> fds) {
    HeadlessState &s = State();
    DWORD timeoutMs = next.armed
                          ? static_cast<DWORD>(std::max(TicksUntil(next.dueTick, s.ticks), 0))
                          : WaitForever;
    ++s.waits;
    if (ServeHeadlessSockets(fds, 0)) return;
    if (HeadlessProgramWaits(timeoutMs, fds)) return;
    if (s.idle) {
        s.idle();
        return;
    }
    if (timeoutMs != WaitForever) {
        s.ticks += timeoutMs;
        return;
    }
    if (fds.empty()) {
        fprintf(stderr, "headless host: the program waits for an event that can never come\n");
        abort();
    }
    ServeHeadlessSockets(fds, -1); // a copy waiting for another's message
}

void Beep(UINT type) {
    Record(State().beeps, type);
}

HostFontMetrics FontMetrics(const LOGFONT &font) {
    int16_t height = font.lfHeight < 0   ? static_cast<int16_t>(-font.lfHeight)
                     : font.lfHeight > 0 ? font.lfHeight
                                         : HeadlessDefaultFontHeight;
    auto width = static_cast<int16_t>(height / 2 + (font.lfWeight >= FW_BOLD ? 1 : 0));
    return {height, width};
}

int16_t TextWidth(const LOGFONT &font, const char *, int16_t length) {
    return static_cast<int16_t>(FontMetrics(font).averageWidth * length);
}

void DrawText(HWND window, RECT clip, int16_t x, int16_t y, const LOGFONT &font, const char *text,
              int16_t length, COLORREF colour, COLORREF background) {
    Record(State().drawings, {window, HeadlessDrawing::Text, x, y, clip, std::string(text, length),
                              font, colour, background, 0});
}

void DrawIcon(HWND window, RECT clip, int16_t x, int16_t y, const IconPixels &icon) {
    Record(State().drawings,
           {window, HeadlessDrawing::Icon, x, y, clip, "", {}, 0, 0, icon.width, icon.argb});
}

void FillRect(HWND window, RECT rect, COLORREF colour) {
    Record(State().drawings,
           {window, HeadlessDrawing::Fill, rect.left, rect.top, rect, "", {}, colour, 0, 0});
}

void DrawingDone(HWND window) {
    ++State().drawingsDone[window];
}

int16_t LogPixelsY() {
    return HeadlessLogPixelsY;
}

COLORREF SysColor(int16_t index) {
    if (index == COLOR_WINDOW) return RGB(255, 255, 255);
    if (index == COLOR_WINDOWTEXT) return RGB(0, 0, 0);
    return RGB(192, 192, 192);
}

HostActiveWindow ActiveWindow() {
    if (State().screenSaver) return {HostActiveKind::ScreenSaver, 0, {}};
    return State().active;
}

bool CreateHostDialog(HWND dialog, HWND owner, const HostWindowSpec &request) {
    return CreateHostWindow(dialog, request) && HeadlessDialogCreated(dialog, owner, request);
}

void SetClipboardText(std::string_view text) {
    State().clipboard.emplace_back(text);
}

constexpr Win16Host HeadlessHost = {
    .createWindow = CreateHostWindow,
    .destroyWindow = DestroyHostWindow,
    .showWindow = ShowHostWindow,
    .moveWindow = MoveHostWindow,
    .frameInsets = FrameInsets,
    .minimumWidth = MinimumWidth,
    .menuItemWidth = MenuItemWidth,
    .tickCount = TickCount,
    .waitForEvents = WaitForEvents,
    .beep = Beep,
    .fontMetrics = FontMetrics,
    .textWidth = TextWidth,
    .drawText = DrawText,
    .drawIcon = DrawIcon,
    .fillRect = FillRect,
    .drawingDone = DrawingDone,
    .textsShown = nullptr, // no screen reader here
    .logPixelsY = LogPixelsY,
    .sysColor = SysColor,
    .activeWindow = ActiveWindow,
    .createDialog = CreateHostDialog,
    .createControl = HeadlessCreateControl,
    .updateControl = HeadlessUpdateControl,
    .focusControl = HeadlessFocusControl,
    .messageBox = HeadlessShowMessageBox,
    .chooseFont = HeadlessChooseFont,
    .setClipboardText = SetClipboardText,
};

} // namespace

// What is already readable comes first; a wait without end blocks on the sockets for real.
bool ServeHeadlessSockets(std::span<const int> fds, int timeoutMs, int wake) {
    std::vector<pollfd> polled;
    for (int fd : fds)
        polled.push_back({fd, POLLIN, 0});
    if (wake >= 0) polled.push_back({wake, POLLIN, 0});
    if (polled.empty() || poll(polled.data(), polled.size(), timeoutMs) <= 0) return false;
    bool served = false;
    for (size_t i = 0; i < fds.size(); ++i)
        if (polled[i].revents) Win16HostDescriptorReadable(fds[i]), served = true;
    return served;
}

void HeadlessStart(DWORD startTicks) {
    HeadlessStopProgram(); // it would find its desktop gone
    State() = HeadlessState{};
    HeadlessForgetDialogs();
    State().ticks = startTicks;
    Win16SetHost(&HeadlessHost);
}

// A program built on the headless host starts its virtual clock at the usual tick.
bool Win16StartHost(int &, char **) {
    HeadlessStart();
    return true;
}

void HeadlessAdvance(DWORD milliseconds) {
    State().ticks += milliseconds;
}

void HeadlessSetIdle(std::function<void()> action) {
    State().idle = std::move(action);
}

int HeadlessWaitCount() {
    return State().waits;
}

// The bar lies between the frame's sides, as the desktop's would.
HeadlessWindow HeadlessWindowState(HWND window) {
    auto it = State().windows.find(window);
    if (it == State().windows.end()) return HeadlessWindow{};
    HeadlessWindow w = it->second;
    std::vector<int16_t> widths;
    for (const MenuTemplateItem &item : w.menu)
        widths.push_back(MenuItemWidth(item.text.c_str()));
    RECT frame = FrameInsets(w.style, w.exStyle, !w.menu.empty());
    w.menuLines = MenuBarLines(
        widths, static_cast<int16_t>(w.outer.right - w.outer.left - frame.left - frame.right));
    return w;
}

// The desktop keeps the frame at least as wide as the program asked.
void HeadlessUserMoves(HWND window, RECT outer) {
    int16_t narrowest = State().windows[window].minimumWidth;
    outer.right = std::max(outer.right, static_cast<int16_t>(outer.left + narrowest));
    MoveHostWindow(window, outer);
    Win16HostWindowMoved(window, outer);
}

void HeadlessFrameDrawn(HWND window, RECT insets) {
    Win16HostFrameChanged(window, insets);
}

void HeadlessUserPressesKey(HWND window, UINT virtualKey, bool control, bool shift) {
    Win16HostKeyDown(window, virtualKey, control, shift);
}

void HeadlessUserActivates(HWND window) {
    State().active = {HostActiveKind::Ours, window, {}};
}

void HeadlessOtherProgramActive(const std::string &path) {
    State().active = {HostActiveKind::OtherProgram, 0, path};
}

void HeadlessNothingActive() {
    State().active = {HostActiveKind::None, 0, {}};
}

void HeadlessScreenSaverRuns(bool running) {
    State().screenSaver = running;
}

void HeadlessDesktopRefusesWindows(bool refuse) {
    State().refuseWindows = refuse;
}

std::vector<UINT> HeadlessBeeps() {
    return {State().beeps.begin(), State().beeps.end()};
}

std::vector<HeadlessDrawing> HeadlessDrawings(HWND window) {
    std::vector<HeadlessDrawing> drawn;
    for (const HeadlessDrawing &d : State().drawings)
        if (d.window == window) drawn.push_back(d);
    return drawn;
}

void HeadlessClearDrawings() {
    State().drawings.clear();
}

int HeadlessDrawingsDone(HWND window) {
    return State().drawingsDone[window];
}

std::vector<std::string> HeadlessClipboardTexts() {
    return State().clipboard;
}

namespace {

// The items highlighted on the way to the item: the popups that hold it, then the item.
bool PathTo(const std::vector<MenuTemplateItem> &items, UINT id,
            std::vector<const MenuTemplateItem *> &path) {
    for (const MenuTemplateItem &item : items) {
        path.push_back(&item);
        if (item.flags & MF_POPUP ? PathTo(item.items, id, path) : item.id == id) return true;
        path.pop_back();
    }
    return false;
}

void GoThroughMenu(HWND window, const std::vector<const MenuTemplateItem *> &path, UINT chosen) {
    Win16HostMenuEntered(window);
    for (const MenuTemplateItem *item : path)
        if (item->flags & MF_POPUP || item->id)
            Win16HostMenuHighlighted(window, item->flags & MF_POPUP ? 0 : item->id,
                                     item->flags & MF_POPUP);
    Win16HostMenuLeft(window, chosen);
}

} // namespace

bool HeadlessUserChoosesMenuItem(HWND window, UINT id) {
    // A copy: what the program does on the way may destroy the window.
    const std::vector<MenuTemplateItem> menu = HeadlessWindowState(window).menu;
    std::vector<const MenuTemplateItem *> path;
    if (!id || !PathTo(menu, id, path)) return false;
    GoThroughMenu(window, path, id);
    return true;
}

void HeadlessUserBrowsesMenu(HWND window) {
    const std::vector<MenuTemplateItem> menu = HeadlessWindowState(window).menu;
    std::vector<const MenuTemplateItem *> path;
    if (!menu.empty()) {
        path.push_back(&menu[0]);
        for (const MenuTemplateItem &item : menu[0].items)
            path.push_back(&item);
    }
    GoThroughMenu(window, path, 0);
}
