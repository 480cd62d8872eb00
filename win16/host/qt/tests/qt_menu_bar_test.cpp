// The menu bar's height that the host gives a window's insets before its bar exists, against
// the height Qt gives the window's real bar, in each style and at several font sizes.
#include "process.h"
#include "qt_host_state.h"

#include <QApplication>
#include <QFont>
#include <QMenuBar>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdio>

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

// In a process of its own, as the height is measured once per run.
int BarHeightsDiffer(const BarCase &c) {
    const char *arguments[] = {"qt_menu_bar_test", "-platform", "offscreen",
                               "-style",           c.style,     nullptr};
    int count = 5;
    QApplication app(count, const_cast<char **>(arguments));
    QFont font = QApplication::font();
    font.setPointSize(c.points);
    QApplication::setFont(font);
    int insets = MenuBarHeight();
    QWidget frame;
    QMenuBar *bar = MakeMenuBar(1, &frame, WindowMenu());
    int real = bar->sizeHint().height();
    if (insets == real) return 0;
    fprintf(stderr, "%s at %d points: insets %d, bar %d\n", c.style, c.points, insets, real);
    return 1;
}

TEST(QtMenuBar, TheInsetsHoldTheBarInEachStyleAndFontSize) {
    for (const char *style : {"Fusion", "Windows"})
        for (int points : {6, 9, 13, 24}) {
            BarCase c{style, points};
            ProcessResult r = RunForked([&c] { return BarHeightsDiffer(c); });
            EXPECT_EQ(r.status, 0) << style << " at " << points << " points";
        }
}

} // namespace
