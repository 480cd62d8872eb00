// The menu bar inside each window, and the person's way through it told to the core as it
// happens (entered with a click on the bar or Alt, items highlighted, left with or without a
// choice), not when the session is over, so that the program pauses while a menu stays open.
#include "qt_host_functions.h"
#include "qt_host_state.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTimer>

#include <map>

namespace {

// A separator in the bar puts what follows at its right end, where the help menu goes; Alt
// alone enters the bar, as it does on Windows.
class MenuBarStyle : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *data) const override {
        if (hint == SH_DrawMenuBarSeparator || hint == SH_MenuBar_AltKeyNavigation) return 1;
        if (hint == SH_UnderlineShortcut) return 1;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// A bar is never narrower than its widest item (the frame's minimum width) and is as many
// lines high as its items need, so its overflow button never shows. The application's style
// gives that button no icon: Qt makes the button with every bar and would read its icon from
// an image file, loading every image format plugin.
class NoOverflowIconStyle : public QProxyStyle {
  public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option,
                       const QWidget *widget) const override {
        if (icon == SP_ToolBarHorizontalExtensionButton) return {};
        return QProxyStyle::standardIcon(icon, option, widget);
    }
};

struct MenuSession {
    QMenuBar *bar = nullptr;
    bool open = false;
    QAction *highlighted = nullptr; // said last, so that it is said once
    std::vector<int16_t> itemWidths; // of the bar's items, as the core lays them out
};

std::map<HWND, MenuSession> &Sessions() {
    static std::map<HWND, MenuSession> sessions;
    return sessions;
}

QStyle *BarStyle() {
    static MenuBarStyle *style = new MenuBarStyle; // shared by every bar, for the whole run
    return style;
}

// An item of a popup carries its command id; a popup's title in the bar carries 0.
void Highlighted(HWND window, QAction *action) {
    MenuSession &s = Sessions()[window];
    if (!s.open || !action || action->isSeparator() || action == s.highlighted) return;
    s.highlighted = action;
    UINT id = action->data().toUInt();
    bool popup = action->menu() != nullptr;
    DeferToCore([window, id, popup] { Win16HostMenuHighlighted(window, id, popup); });
}

void Begin(HWND window) {
    MenuSession &s = Sessions()[window];
    if (s.open) return;
    s.open = true;
    s.highlighted = nullptr;
    DeferToCore([window] { Win16HostMenuEntered(window); });
    Highlighted(window, s.bar->activeAction());
}

void End(HWND window, UINT chosen = 0) {
    MenuSession &s = Sessions()[window];
    if (!s.open) return;
    s.open = false;
    DeferToCore([window, chosen] { Win16HostMenuLeft(window, chosen); });
}

// The bar is in use while one of its popups is shown or while it has the keyboard (after Alt).
bool InUse(const QMenuBar *bar) {
    if (bar->hasFocus()) return true;
    for (QAction *action : bar->actions())
        if (action->menu() && action->menu()->isVisible()) return true;
    return false;
}

// A popup closing may be the bar moving on to the next one: look once Qt has finished.
void EndUnlessInUse(HWND window) {
    QTimer::singleShot(0, [window] {
        auto it = Sessions().find(window);
        if (it != Sessions().end() && !InUse(it->second.bar)) End(window);
    });
}

// A choice ends the session; an item of the bar itself is chosen without one begun.
void Chosen(HWND window, QAction *action) {
    Begin(window);
    End(window, action->data().toUInt());
}

void AddItems(HWND window, QMenu *menu, const std::vector<MenuTemplateItem> &items) {
    for (const MenuTemplateItem &item : items) {
        if (item.flags & MF_POPUP) {
            QMenu *sub = menu->addMenu(AnsiToQString(item.text));
            AddItems(window, sub, item.items);
        } else if (item.id == 0 && item.text.empty()) {
            menu->addSeparator();
        } else {
            QAction *action = menu->addAction(AnsiToQString(item.text));
            action->setData(static_cast<unsigned>(item.id));
            action->setEnabled(!(item.flags & MF_GRAYED));
            QObject::connect(action, &QAction::triggered,
                             [window, action] { Chosen(window, action); });
        }
    }
    QObject::connect(menu, &QMenu::aboutToShow, [window] { Begin(window); });
    QObject::connect(menu, &QMenu::aboutToHide, [window] { EndUnlessInUse(window); });
    QObject::connect(menu, &QMenu::hovered, [window](QAction *a) { Highlighted(window, a); });
}

} // namespace

QMenuBar *MakeMenuBar(HWND window, QWidget *frame, const std::vector<MenuTemplateItem> &items) {
    auto *bar = new QMenuBar(frame); // in the window: the application wants no native bar
    bar->setStyle(BarStyle());
    QAction *help = nullptr;
    std::vector<int16_t> widths;
    for (const MenuTemplateItem &item : items) {
        widths.push_back(QtMenuItemWidth(item.text.c_str()));
        QAction *action = nullptr;
        if (item.flags & MF_POPUP) {
            QMenu *menu = bar->addMenu(AnsiToQString(item.text));
            AddItems(window, menu, item.items);
            action = menu->menuAction();
        } else {
            action = bar->addAction(AnsiToQString(item.text));
            action->setData(static_cast<unsigned>(item.id));
            QObject::connect(action, &QAction::triggered,
                             [window, action] { Chosen(window, action); });
        }
        if (item.flags & MF_HELP && !help) help = action;
    }
    // Qt's bar puts what follows the separator on a line of its own when the line is too
    // short for it, as the core's layout does with the help item, the last.
    if (help) bar->insertSeparator(help);
    Sessions()[window] = {bar, false, nullptr, std::move(widths)};
    QObject::connect(bar, &QMenuBar::hovered, [window](QAction *a) { Highlighted(window, a); });
    QObject::connect(bar, &QObject::destroyed, [window] { Sessions().erase(window); });
    TagWidget(bar, window);
    return bar;
}

// Alt alone puts the keyboard in the bar: Qt gives it the focus for that reason only.
bool MenuBarEvent(HWND window, QObject *widget, QEvent *event) {
    auto it = Sessions().find(window);
    if (it == Sessions().end() || widget != it->second.bar) return false;
    if (event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent *>(event)->reason() == Qt::MenuBarFocusReason)
        Begin(window);
    if (event->type() == QEvent::FocusOut) EndUnlessInUse(window);
    return false;
}

namespace {

// An item of a bar as Qt measures it, from the style's measures alone: the insets are needed
// before the window's bar is built, and a bar built only to be measured costs the start more
// than its measures.
QStyleOptionMenuItem BarItem(const QString &text) {
    QStyleOptionMenuItem item;
    item.menuItemType = QStyleOptionMenuItem::Normal;
    item.checkType = QStyleOptionMenuItem::NotCheckable;
    item.state = QStyle::State_Enabled;
    item.text = text;
    item.font = QApplication::font("QMenuBar");
    item.fontMetrics = QFontMetrics(item.font);
    item.palette = QApplication::palette("QMenuBar");
    return item;
}

QSize BarItemSize(const QStyleOptionMenuItem &item) {
    QSize text = item.fontMetrics.size(Qt::TextShowMnemonic, item.text);
    return BarStyle()->sizeFromContents(QStyle::CT_MenuBarItem, &item, text, nullptr);
}

} // namespace

// The height Qt gives a bar of one row of text items.
int MenuBarHeight() {
    static int height = [] {
        QStyle *style = BarStyle();
        QStyleOptionMenuItem item = BarItem("&M");
        int row = BarItemSize(item).height();
        int around = style->pixelMetric(QStyle::PM_MenuBarPanelWidth) +
                     style->pixelMetric(QStyle::PM_MenuBarVMargin);
        QStyleOptionMenuItem bar;
        bar.menuItemType = QStyleOptionMenuItem::Normal;
        bar.checkType = QStyleOptionMenuItem::NotCheckable;
        bar.palette = item.palette;
        QSize contents(item.fontMetrics.size(Qt::TextShowMnemonic, item.text).width(),
                       row + 2 * around);
        return style->sizeFromContents(QStyle::CT_MenuBar, &bar, contents, nullptr).height();
    }();
    return height;
}

// Qt begins a bar one item spacing in, and leaves one after each item.
int16_t QtMenuItemWidth(const char *text) {
    int spacing = BarStyle()->pixelMetric(QStyle::PM_MenuBarItemSpacing);
    return static_cast<int16_t>(BarItemSize(BarItem(AnsiToQString(text))).width() + spacing);
}

int MenuBarHeightAt(const QMenuBar *bar, int width) {
    for (const auto &[window, s] : Sessions())
        if (s.bar == bar && !s.itemWidths.empty())
            return MenuBarHeight() *
                   (MenuBarLines(s.itemWidths, static_cast<int16_t>(width)).back() + 1);
    return MenuBarHeight();
}

void UseApplicationStyle() {
    QApplication::setStyle(new NoOverflowIconStyle); // round the style Qt chooses itself
}
