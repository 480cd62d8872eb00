// What screen readers are told beyond what Qt knows of its own widgets: the roles of the plain
// widgets the host makes its windows of, the program's drawn texts as text objects in the order
// they read, and the news of a window that shows itself now and then with its texts.
#include "qt_host_functions.h"
#include "qt_host_state.h"

#include <QAccessibleWidget>
#include <QLabel>

namespace {

constexpr char RoleProperty[] = "win16AccessibleRole";
constexpr char TextProperty[] = "win16Text";

// Qt asks the installed factories before its own: a widget given a role gets Qt's plain
// interface with that role.
QAccessibleInterface *WithGivenRole(const QString &, QObject *object) {
    QVariant role = object->property(RoleProperty);
    if (!role.isValid() || !object->isWidgetType()) return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object),
                                 static_cast<QAccessible::Role>(role.toInt()));
}

// A text object draws nothing: the client area's pixels show the text. It is read, not seen.
QLabel *MakeTextObject(HWND window, QWidget *client) {
    auto *text = new QLabel(client);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    text->setProperty(TextProperty, true);
    TagWidget(text, window);
    text->show();
    return text;
}

} // namespace

void SetAccessibleRole(QWidget *widget, QAccessible::Role role) {
    static const bool installed = (QAccessible::installFactory(WithGivenRole), true);
    (void)installed;
    widget->setProperty(RoleProperty, static_cast<int>(role));
    // Qt made an interface as the widget was made when a screen reader listens: made again.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget);
    if (made && made->role() != role)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

// The texts of a paint become the client area's text objects, one each, in the order laid out,
// which is the order they read. A window that shows itself now and then is a notification to
// screen readers, which speak it when it comes on the screen and leave the focus where it is:
// Qt tells them so as the window shows, and the core paints it before Qt answers their
// questions. Texts that change while it stays on the screen are told as it coming again.
void QtTextsShown(HWND window, std::span<const HostText> texts) {
    QtWindow *w = FindQtWindow(window);
    if (!w) return;
    bool changed = texts.size() != w->texts.size();
    while (w->texts.size() < texts.size())
        w->texts.push_back(MakeTextObject(window, w->client));
    for (; w->texts.size() > texts.size(); w->texts.pop_back())
        delete w->texts.back();
    for (size_t i = 0; i < texts.size(); ++i) {
        QString text = AnsiToQString(texts[i].text);
        if (w->texts[i]->text() != text) {
            w->texts[i]->setText(text);
            changed = true;
        }
        const RECT &r = texts[i].rect;
        w->texts[i]->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    bool toldAlready = w->textsShown;
    w->textsShown = w->frame->isVisible();
    if (!w->popup || !toldAlready || !changed) return;
    QAccessibleEvent shown(w->client, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

bool TextObjectEvent(QObject *widget, QEvent *event) {
    return event->type() == QEvent::Paint && widget->property(TextProperty).toBool();
}
