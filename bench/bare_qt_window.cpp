// The yardstick for refrano on the desktop: the least a Qt Widgets program needs to show one
// quote in a small window that stays on top without taking the keyboard. With --hide-after-a-second
// it hides after a second and then only runs a one-second timer, as refrano does while it waits
// hidden: the least that timer costs.
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cstring>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QLabel window("Cuando marzo mayea, mayo marcea.");
    window.setWindowFlag(Qt::WindowStaysOnTopHint);
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.setWindowTitle("Ventana Qt");
    window.setMargin(8);
    window.setGeometry(40, 40, 340, 40);
    window.show();
    QTimer tick;
    if (argc > 1 && strcmp(argv[1], "--hide-after-a-second") == 0) {
        QTimer::singleShot(1000, &window, &QWidget::hide);
        tick.start(1000);
    }
    return app.exec();
}
