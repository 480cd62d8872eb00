// Top-level windows: each of the core's windows is a Qt top level holding the menu bar and the
// client area. The desktop's frame goes round it; the core's outer rectangle is the client area
// grown by the insets the core was given, so the two rectangles always agree, whatever the
// window manager does. The person's moves, resizes, minimize and close reach the program as
// it expects them; the host never minimizes a window on its own.
#include "qt_host_functions.h"
#include "qt_host_state.h"

#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The desktop's window manager usually takes Alt+F4 for itself; one that lets it through, or
// misses it, leaves it to the window, which Windows closes.
bool IsAltF4(const QKeyEvent *key) {
    Qt::KeyboardModifiers others = Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier;
    return key->key() == Qt::Key_F4 && (key->modifiers() & Qt::AltModifier) &&
           !(key->modifiers() & others);
}

constexpr size_t MaxRequested = 16;

bool Resizable(DWORD style) {
    return style & WS_THICKFRAME;
}

bool Framed(DWORD style) {
    return (style & WS_CAPTION) || (style & (WS_THICKFRAME | WS_BORDER | WS_DLGFRAME));
}

Qt::WindowFlags FlagsFor(DWORD style, DWORD exStyle) {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
    if (!Framed(style)) flags |= Qt::FramelessWindowHint;
    if ((style & WS_CAPTION) == WS_CAPTION) flags |= Qt::WindowTitleHint;
    if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    if (style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
    if (exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

// What Qt calls the top level's geometry: the client area with the menu bar above it.
QRect FrameGeometryFor(const QtWindow &w, RECT outer) {
    int left = outer.left + w.insets.left, top = outer.top + w.insets.top;
    int width = outer.right - w.insets.right - left, height = outer.bottom - w.insets.bottom - top;
    return QRect(left, top - w.menuHeight, std::max(width, 1), std::max(height, 0) + w.menuHeight);
}

RECT OuterFor(const QtWindow &w, QRect frame) {
    int clientTop = frame.top() + w.menuHeight;
    int clientBottom = frame.top() + frame.height();
    return {static_cast<int16_t>(frame.left() - w.insets.left),
            static_cast<int16_t>(clientTop - w.insets.top),
            static_cast<int16_t>(frame.left() + frame.width() + w.insets.right),
            static_cast<int16_t>(clientBottom + w.insets.bottom)};
}

// The client area's pixels in a mapping of their own, which goes back to the system as soon as
// they are replaced or dropped: the heap would keep the pages of every size a quote had. The
// mapping is of a memory file named for what it holds, so that the process's list of mappings
// shows which are a window's pixels.
QImage MappedPixels(QSize size) {
    size_t bytes = size_t(size.width()) * size_t(size.height()) * 4;
    if (bytes == 0) return {};
    int file = memfd_create("win16 window pixels", MFD_CLOEXEC);
    if (file < 0) return {};
    void *pixels = ftruncate(file, off_t(bytes)) == 0
                       ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0)
                       : MAP_FAILED;
    close(file); // the mapping keeps the file
    if (pixels == MAP_FAILED) return {};
    struct Mapping {
        void *start;
        size_t length;
    };
    auto unmap = [](void *info) {
        auto *m = static_cast<Mapping *>(info);
        munmap(m->start, m->length);
        delete m;
    };
    return QImage(static_cast<uchar *>(pixels), size.width(), size.height(), size.width() * 4,
                  QImage::Format_RGB32, unmap, new Mapping{pixels, bytes});
}

// The pixels of a shown window follow its client area's size at once, so that the program can
// paint right after it changed the size, before the desktop has answered. They are the screen's
// own, however much Qt scales the window (QT_SCALE_FACTOR), so that text is drawn sharp.
void FitPixels(QtWindow &w) {
    qreal ratio = w.frame->devicePixelRatioF();
    QSize size = w.client->size() * ratio;
    if (w.surface.size() == size && w.surface.devicePixelRatio() == ratio) return;
    QImage grown = MappedPixels(size);
    if (!grown.isNull()) {
        grown.setDevicePixelRatio(ratio);
        grown.fill(ColourOf(QtSysColor(COLOR_WINDOW)));
        if (!w.surface.isNull()) QPainter(&grown).drawImage(0, 0, w.surface);
    }
    w.surface = std::move(grown);
}

// A hidden window keeps no pixels: it is painted in full when it shows again.
void LayOut(QtWindow &w, QSize frame) {
    int bar = w.menuBar ? MenuBarHeightAt(w.menuBar, frame.width()) : 0;
    int clientHeight = std::max(frame.height() - bar, 0);
    if (w.menuBar) w.menuBar->setGeometry(0, 0, frame.width(), bar);
    w.client->setGeometry(0, bar, frame.width(), clientHeight);
    if (w.frame->isVisible()) FitPixels(w);
}

void Place(QtWindow &w, QRect frame) {
    if (w.requested.size() == MaxRequested) w.requested.pop_front();
    w.requested.push_back(frame);
    w.place = frame;
    if (!Resizable(w.style)) w.frame->setFixedSize(frame.size());
    w.frame->setGeometry(frame);
    LayOut(w, frame.size());
}

void ReportGeometry(HWND window) {
    if (QtWindow *w = FindQtWindow(window)) {
        w->reportQueued = false;
        Win16HostWindowMoved(window, OuterFor(*w, w->frame->geometry()));
    }
}

bool Mapped(const QtWindow &w) {
    const QWindow *native = w.frame->windowHandle();
    return w.frame->isVisible() && native && native->isExposed();
}

constexpr Qt::WindowStates Enlarged = Qt::WindowMaximized | Qt::WindowFullScreen;

// A window without a maximize box keeps its size, as the desktop's own frame may offer it
// anyway (a double click on the caption). What the desktop gives back meanwhile is its own, until
// the window is at its place again: a manager may restore the rectangle it kept, a border off.
constexpr int RestoresAsked = 3;

void RefuseMaximize(QtWindow &w) {
    w.frame->setWindowState(w.frame->windowState() & ~Enlarged);
    w.restoring = RestoresAsked;
    Place(w, w.place);
}

// A geometry the desktop reports: the answer to one of the host's own requests, or the
// person's doing. Qt tells a move and a resize apart, with the same new geometry in each.
//
// Until the desktop has mapped the window, the geometry is its own doing, not the person's: as
// it lets go of a window it moves it by the frame it drew round it, and as it takes one it may
// report a place the window is not at, each window manager in its own way. The window keeps
// its place and goes back there before it shows again.
void GeometryChanged(HWND window, QtWindow &w) {
    QRect now = w.frame->geometry();
    if (now == w.seen || !Mapped(w)) return;
    if (!(w.style & WS_MAXIMIZEBOX) && (w.frame->windowState() & Enlarged)) {
        RefuseMaximize(w);
        return;
    }
    w.seen = now;
    for (auto it = w.requested.begin(); it != w.requested.end(); ++it) {
        if (*it != now) continue;
        w.requested.erase(w.requested.begin(), it + 1);
        if (now == w.place) w.restoring = 0;
        return;
    }
    if (w.restoring > 0) {
        --w.restoring;
        Place(w, w.place);
        return;
    }
    LayOut(w, now.size());
    if (w.reportQueued) return;
    w.reportQueued = true;
    DeferToCore([window] { ReportGeometry(window); });
}

// The desktop iconified the window: the program is asked, and the window stays as it is
// until the program has answered (it may hide the window instead, or refuse). A window
// without a minimize box (a dialog) is not the program's to ask: it comes back at once.
void MinimizedByUser(HWND window, QtWindow &w) {
    if (w.minimizeAllowed || w.minimizedByUser) return;
    w.minimizedByUser = true;
    if (w.style & WS_MINIMIZEBOX) PostMessage(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    WakeCore();
}

// A window the window manager has not let go of yet shows once it has: its pixels are ready for
// the program's painting meanwhile. A manager that never says so does not keep it off for good.
constexpr int LetGoWithinMs = 5000;

void LetGo(HWND window, QtWindow &w);

void ShowFrame(HWND window, QtWindow &w, bool activate) {
    if (w.withdrawing) {
        FitPixels(w);
        if (!w.showWaiting)
            QTimer::singleShot(LetGoWithinMs, w.frame, [window] {
                if (QtWindow *late = FindQtWindow(window)) LetGo(window, *late);
            });
        w.showWaiting = activate;
        return;
    }
    if (!w.frame->isVisible() && w.frame->geometry() != w.place) Place(w, w.place);
    FitPixels(w);
    w.frame->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    PrepareMap(w.frame, {.place = w.place,
                         .popup = w.popup,
                         .activate = activate,
                         .minimizeBox = (w.style & WS_MINIMIZEBOX) != 0});
    if (QWindow *native = w.frame->windowHandle()) TagWidget(native, window);
    w.mapping = true;
    w.frame->setWindowState(w.frame->windowState() & ~Qt::WindowMinimized);
    w.frame->show();
    if (activate) {
        w.frame->raise();
        w.frame->activateWindow();
    }
}

// A window manager that did not say what frame it draws has drawn one: the window keeps its
// outer rectangle round the frame, and the program is told of the client area that is left.
void FitFrame(HWND window, QtWindow &w) {
    if (!Framed(w.style) || !LearnFrameExtents(w.frame, Resizable(w.style))) return;
    RECT outer = OuterFor(w, w.place);
    w.insets = QtFrameInsets(w.style, 0, w.menuBar != nullptr);
    Place(w, FrameGeometryFor(w, outer));
    DeferToCore([window, insets = w.insets] { Win16HostFrameChanged(window, insets); });
}

void OnTheScreen(HWND window, QtWindow &w) {
    w.mapping = false;
    SettleAfterMap(w.frame);
    FitFrame(window, w);
    if (w.mapAgain) MapAgain(w.frame->internalWinId());
}

void LetGo(HWND window, QtWindow &w) {
    w.withdrawing = false;
    if (!w.showWaiting) return;
    bool activate = *w.showWaiting;
    w.showWaiting.reset();
    ShowFrame(window, w, activate);
}

// The work area of the screen nearest to the rectangle: the one it overlaps most, else the one
// whose area is closest to its centre.
QRect NearestWorkArea(QRect r) {
    QRect best;
    long bestOverlap = -1, bestDistance = LONG_MAX;
    for (QScreen *screen : QGuiApplication::screens()) {
        QRect area = screen->availableGeometry();
        QRect common = area.intersected(r);
        long overlap = common.isEmpty() ? 0 : long(common.width()) * common.height();
        QPoint centre = r.center();
        QPoint closest(std::clamp(centre.x(), area.left(), area.right()),
                       std::clamp(centre.y(), area.top(), area.bottom()));
        long distance = (closest - centre).manhattanLength();
        if (overlap > bestOverlap ||
            (overlap == 0 && bestOverlap == 0 && distance < bestDistance)) {
            best = area;
            bestOverlap = overlap;
            bestDistance = distance;
        }
    }
    return best;
}

// One coordinate of a window of that length moved inside [start, start + room); a window
// longer than the room begins at its start.
int Inside(int at, int length, int start, int room) {
    return std::max(start, std::min(at, start + room - length));
}

// A stored place may be off every screen the desktop has now (a screen since removed, another
// resolution): before its first show, the window goes into the nearest screen's work area,
// keeping its size, and the program is told of the move as of one by the person.
void BringOnScreen(HWND window, QtWindow &w) {
    RECT outer = OuterFor(w, w.frame->geometry());
    QRect r(outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top);
    QRect area = NearestWorkArea(r);
    if (area.isEmpty() || area.contains(r)) return;
    int left = Inside(r.left(), r.width(), area.left(), area.width());
    int top = Inside(r.top(), r.height(), area.top(), area.height());
    RECT moved{static_cast<int16_t>(left), static_cast<int16_t>(top),
               static_cast<int16_t>(left + r.width()), static_cast<int16_t>(top + r.height())};
    Place(w, FrameGeometryFor(w, moved));
    DeferToCore([window, moved] { Win16HostWindowMoved(window, moved); });
}

} // namespace

QIcon IconOf(HICON icon) {
    const IconPixels *pixels = icon ? IconImage(icon) : nullptr;
    if (!pixels) return {};
    QImage image(reinterpret_cast<const uchar *>(pixels->argb.data()), pixels->width,
                 pixels->height, QImage::Format_ARGB32);
    return QIcon(QPixmap::fromImage(image.copy()));
}

QtWindow &MakeTopLevel(HWND window, const HostWindowSpec &request, QWidget *owner) {
    QtWindow &w = QtHost().windows[window];
    w = QtWindow{};
    w.insets = QtFrameInsets(request.style, request.exStyle, request.menu != nullptr);
    w.style = request.style;
    w.frame = new QWidget(owner, FlagsFor(request.style, request.exStyle));
    w.frame->setMinimumWidth(std::max(request.minimumWidth - w.insets.left - w.insets.right, 0));
    w.frame->setWindowTitle(AnsiToQString(request.caption ? request.caption : ""));
    w.frame->setWindowIcon(IconOf(request.icon));
    w.client = new QWidget(w.frame);
    w.client->setAttribute(Qt::WA_OpaquePaintEvent);
    w.client->setAttribute(Qt::WA_NoSystemBackground);
    // The keyboard's place in an active window, where it comes back to after the menu.
    w.client->setFocusPolicy(Qt::StrongFocus);
    if (request.menu) {
        w.menuBar = MakeMenuBar(window, w.frame, *request.menu);
        w.menuHeight = MenuBarHeight();
    }
    TagWidget(w.frame, window);
    TagWidget(w.client, window);
    Place(w, FrameGeometryFor(w, request.outer));
    return w;
}

// A top level that stays on top of everything is the kind that shows itself now and then.
bool CreateQtWindow(HWND window, const HostWindowSpec &request) {
    QtWindow &w = MakeTopLevel(window, request, nullptr);
    w.popup = (request.exStyle & WS_EX_TOPMOST) != 0;
    SetAccessibleRole(w.frame, QAccessible::Window);
    // What such a window shows comes to the person unasked, as a notification does.
    SetAccessibleRole(w.client, w.popup ? QAccessible::Notification : QAccessible::Client);
    return true;
}

void DestroyQtWindow(HWND window) {
    QtWindow *w = FindQtWindow(window);
    if (!w) return;
    delete w->frame; // with the controls of a dialog
    QtHost().windows.erase(window);
    QtHost().lastLabel.erase(window);
    std::erase_if(QtHost().controls, [window](const auto &c) { return c.second.dialog == window; });
}

void ShowQtWindow(HWND window, HostShow how) {
    QtWindow *w = FindQtWindow(window);
    if (!w) return;
    w->minimizedByUser = false;
    w->minimizeAllowed = how == HostShow::Minimize;
    switch (how) {
    case HostShow::Hide:
        w->textsShown = false;
        w->surface = QImage();
        w->showWaiting.reset();
        w->withdrawing = HideFromManager(w->frame) || w->withdrawing;
        // Qt keeps the window's icon, scaled for the desktop, in its pixmap cache, and looks the
        // cache over every ten seconds while it holds anything: a hidden program needs neither,
        // and what the cache held is made again when it is asked for.
        QPixmapCache::clear();
        break;
    case HostShow::Minimize:
        FitPixels(*w);
        w->frame->showMinimized();
        break;
    case HostShow::Show:
    case HostShow::ShowWithoutActivating:
        if (!w->dialog && !w->shownBefore) BringOnScreen(window, *w);
        w->shownBefore = true;
        ShowFrame(window, *w, how == HostShow::Show);
        break;
    }
}

void MoveQtWindow(HWND window, RECT outer) {
    if (QtWindow *w = FindQtWindow(window)) Place(*w, FrameGeometryFor(*w, outer));
}

RECT QtFrameInsets(DWORD style, DWORD, bool hasMenu) {
    QMargins frame =
        Framed(style) && !(style & WS_CHILD) ? DesktopFrameExtents(Resizable(style)) : QMargins();
    int menu = hasMenu ? MenuBarHeight() : 0;
    return {static_cast<int16_t>(frame.left()), static_cast<int16_t>(frame.top() + menu),
            static_cast<int16_t>(frame.right()), static_cast<int16_t>(frame.bottom())};
}

bool WindowEvent(HWND window, QObject *widget, QEvent *event) {
    QtWindow *w = FindQtWindow(window);
    if (w && w->mapping && widget == w->frame->windowHandle() &&
        event->type() == QEvent::Expose && Mapped(*w)) {
        OnTheScreen(window, *w);
        return false;
    }
    if (!w || widget != w->frame) return false;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        GeometryChanged(window, *w);
        return false;
    case QEvent::KeyPress: // Alt+F4 that no window manager took: the close, as on Windows
        if (!IsAltF4(static_cast<QKeyEvent *>(event))) return false;
        [[fallthrough]];
    case QEvent::Close: // the program decides, as it does for the minimize button
        event->ignore();
        PostMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        WakeCore();
        return true;
    case QEvent::WindowStateChange:
        if (w->frame->windowState() & Qt::WindowMinimized) MinimizedByUser(window, *w);
        return false;
    default:
        return false;
    }
}

void FrameDrawn(unsigned long nativeWindow) {
    HWND window = WindowWithNative(nativeWindow);
    if (QtWindow *w = FindQtWindow(window)) FitFrame(window, *w);
}

void MapAgain(unsigned long nativeWindow) {
    HWND window = WindowWithNative(nativeWindow);
    QtWindow *w = FindQtWindow(window);
    if (!w || !w->frame->isVisible()) return;
    w->mapAgain = w->mapping; // the manager is still taking it: once it has
    if (w->mapping) return;
    w->withdrawing = HideFromManager(w->frame);
    ShowFrame(window, *w, false);
}

void WithdrawnByManager(unsigned long nativeWindow) {
    HWND window = WindowWithNative(nativeWindow);
    QtWindow *w = FindQtWindow(window);
    if (w && w->withdrawing) LetGo(window, *w);
}

// By then the program has had its SC_MINIMIZE: hiding or minimizing the window cleared the mark.
[[gnu::hot]] void RestoreRefusedMinimizes() {
    for (auto &[window, w] : QtHost().windows) {
        if (!w.minimizedByUser) continue;
        w.minimizedByUser = false;
        ShowFrame(window, w, false);
    }
}
