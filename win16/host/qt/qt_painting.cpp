// Painting: the program draws into the client area's pixels, which the host keeps, and Qt
// shows them whenever the desktop asks, so a window never shows half a paint. Colours are the
// desktop palette's, sizes the screen's own pixels per inch.
#include "qt_fonts.h"
#include "qt_host_functions.h"
#include "qt_host_state.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include <array>

namespace {

QRect RectOf(RECT r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// Draws on the window's pixels within clip; nothing for a window the host does not have.
template <typename Draw> void PaintOn(HWND window, RECT clip, Draw draw) {
    QtWindow *w = FindQtWindow(window);
    if (!w || w->surface.isNull()) return;
    QPainter p(&w->surface);
    p.setClipRect(RectOf(clip));
    draw(p);
}

COLORREF RgbOf(const QColor &c) {
    return RGB(c.red(), c.green(), c.blue());
}

} // namespace

bool ClientPaintEvent(HWND window, QObject *widget, QEvent *event) {
    QtWindow *w = FindQtWindow(window);
    if (!w || widget != w->client || event->type() != QEvent::Paint) return false;
    QPainter p(w->client);
    QRect area = static_cast<QPaintEvent *>(event)->rect();
    qreal ratio = w->surface.devicePixelRatio();
    QRectF pixels(area.topLeft() * ratio, area.size() * ratio);
    p.drawImage(QRectF(area), w->surface, pixels);
    return true;
}

void QtDrawText(HWND window, RECT clip, int16_t x, int16_t y, const LOGFONT &font, const char *text,
                int16_t length, COLORREF textColour, COLORREF background) {
    if (length <= 0) return;
    QtWindow *w = FindQtWindow(window);
    if (!w) return;
    QtFont &f = FontFor(font);
    std::string_view bytes(text, static_cast<size_t>(length));
    QString s = AnsiToQString(bytes);
    int width = WidthIn(f, bytes);
    PaintOn(window, clip, [&](QPainter &p) {
        p.fillRect(x, y, width, f.metrics.height(), ColourOf(background));
        p.setFont(f.font);
        p.setPen(ColourOf(textColour));
        p.drawText(x, y + f.metrics.ascent(), s);
    });
}

void QtDrawIcon(HWND window, RECT clip, int16_t x, int16_t y, const IconPixels &icon) {
    QImage image(reinterpret_cast<const uchar *>(icon.argb.data()), icon.width, icon.height,
                 QImage::Format_ARGB32);
    int16_t size = static_cast<int16_t>(icon.width * IconScale(QtLogPixelsY()));
    int16_t height = static_cast<int16_t>(icon.height * IconScale(QtLogPixelsY()));
    PaintOn(window, clip, [&](QPainter &p) { p.drawImage(QRect(x, y, size, height), image); });
}

void QtFillRect(HWND window, RECT rect, COLORREF colour) {
    PaintOn(window, rect, [&](QPainter &p) { p.fillRect(RectOf(rect), ColourOf(colour)); });
}

void QtDrawingDone(HWND window) {
    QtWindow *w = FindQtWindow(window);
    if (!w) return;
    w->client->update();
}

int16_t QtLogPixelsY() {
    QScreen *screen = QGuiApplication::primaryScreen();
    return static_cast<int16_t>(screen ? qRound(screen->logicalDotsPerInchY()) : 96);
}

// The Windows colour indexes, in their order, from the desktop's palette.
COLORREF QtSysColor(int16_t index) {
    using P = QPalette;
    struct Role {
        P::ColorGroup group;
        P::ColorRole role;
    };
    static constexpr auto Roles = std::to_array<Role>({
        {P::Active, P::Button},          // scroll bar
        {P::Active, P::Dark},            // desktop
        {P::Active, P::Highlight},       // active caption
        {P::Inactive, P::Button},        // inactive caption
        {P::Active, P::Window},          // menu
        {P::Active, P::Base},            // window
        {P::Active, P::Shadow},          // window frame
        {P::Active, P::WindowText},      // menu text
        {P::Active, P::Text},            // window text
        {P::Active, P::HighlightedText}, // caption text
        {P::Active, P::Window},          // active border
        {P::Inactive, P::Window},        // inactive border
        {P::Active, P::Dark},            // application workspace
        {P::Active, P::Highlight},       // highlight
        {P::Active, P::HighlightedText}, // highlighted text
        {P::Active, P::Button},          // button face
        {P::Active, P::Dark},            // button shadow
        {P::Disabled, P::Text},          // grey text
        {P::Active, P::ButtonText},      // button text
        {P::Inactive, P::WindowText},    // inactive caption text
        {P::Active, P::Light},           // button highlight
    });
    if (index < 0 || index >= static_cast<int16_t>(Roles.size())) return 0;
    QPalette palette = QApplication::palette();
    return RgbOf(palette.color(Roles[index].group, Roles[index].role));
}
