// The menu bar's height that the host gives a window's insets before its bar exists, and the
// lines the core lays the bar out in at each width, against the height and the rows Qt gives
// the window's real bar, in each style and at several font sizes.
#include "process.h"
#include "qt_host_functions.h"
#include "qt_host_state.h"

#include <QApplication>
#include <QFont>
#include <QMenuBar>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>

namespace {

struct BarCase {
    const char *style;
    int points;
};

// A bar as the quote window's: popups, and a help item at the right end.
std::vector<MenuTemplateItem> WindowMenu() {
    MenuTemplateItem about{0, 20, "&Acerca de...", {}};
    MenuTemplateItem options{0, 10, "&Configurar...", {}};
    return {{.flags = MF_POPUP, .id = 0, .text = "&Opciones", .items = {options}},
            {.flags = MF_POPUP | MF_HELP, .id = 0, .text = "A&yuda", .items = {about}}};
}

// In a process of its own, as the height is measured once per run: the application in the
// case's style and font size, and a window's frame with its bar.
int InApplication(const BarCase &c, const std::function<int(QWidget &, QMenuBar *)> &test) {
    const char *arguments[] = {"qt_menu_bar_test", "-platform", "offscreen",
                               "-style",           c.style,     nullptr};
    int count = 5;
    QApplication app(count, const_cast<char **>(arguments));
    QFont font = QApplication::font();
    font.setPointSize(c.points);
    QApplication::setFont(font);
    int insets = MenuBarHeight(); // before any bar, as the host measures it
    QWidget frame;
    QMenuBar *bar = MakeMenuBar(1, &frame, WindowMenu());
    int real = bar->sizeHint().height();
    if (insets != real) {
        fprintf(stderr, "%s at %d points: insets %d, bar %d\n", c.style, c.points, insets, real);
        return 1;
    }
    return test(frame, bar);
}

void ForEachStyleAndFontSize(const std::function<int(QWidget &, QMenuBar *)> &test) {
    for (const char *style : {"Fusion", "Windows"})
        for (int points : {6, 9, 13, 24}) {
            BarCase c{style, points};
            ProcessResult r = RunForked([&c, &test] { return InApplication(c, test); });
            EXPECT_EQ(r.status, 0) << style << " at " << points << " points: " << r.output;
        }
}

TEST(QtMenuBar, TheInsetsHoldTheBarInEachStyleAndFontSize) {
    ForEachStyleAndFontSize([](QWidget &, QMenuBar *) { return 0; });
}

// From the widest item alone to both side by side and more: each item on the row the core's
// layout gives it, every row inside the bar's height, and nothing left for the overflow button.
int RowsDifferFromTheCoresLines(QWidget &frame, QMenuBar *bar) {
    std::vector<int16_t> widths;
    for (const MenuTemplateItem &item : WindowMenu())
        widths.push_back(QtMenuItemWidth(item.text.c_str()));
    int widest = *std::max_element(widths.begin(), widths.end());
    int together = std::accumulate(widths.begin(), widths.end(), 0);
    frame.resize(together + 40, 200);
    frame.show();
    auto *overflow = bar->findChild<QToolButton *>("qt_menubar_ext_button");
    int row = MenuBarHeight();
    for (int width = widest; width <= together + 20; ++width) {
        bar->setGeometry(0, 0, width, MenuBarHeightAt(bar, width));
        QApplication::processEvents();
        std::vector<int16_t> lines = MenuBarLines(widths, static_cast<int16_t>(width));
        QList<QAction *> items;
        for (QAction *a : bar->actions())
            if (!a->isSeparator()) items.push_back(a);
        for (qsizetype i = 0; i < items.size(); ++i) {
            QRect g = bar->actionGeometry(items[i]);
            if (g.top() / row != lines[i] || !bar->rect().contains(g)) {
                fprintf(stderr, "width %d: item %d at %d,%d %dx%d, the core's line %d\n", width,
                        int(i), g.x(), g.y(), g.width(), g.height(), lines[i]);
                return 1;
            }
        }
        if (overflow && overflow->isVisible()) {
            fprintf(stderr, "width %d: the overflow button shows\n", width);
            return 1;
        }
    }
    return 0;
}

TEST(QtMenuBar, TheBarShowsItsItemsOnTheLinesOfTheCoresLayout) {
    ForEachStyleAndFontSize(RowsDifferFromTheCoresLines);
}

} // namespace
