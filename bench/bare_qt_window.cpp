// The yardstick for refrano on the desktop: the least a Qt Widgets program needs to show one
// quote in a small window that stays on top without taking the keyboard.
#include <QApplication>
#include <QLabel>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QLabel window("Cuando marzo mayea, mayo marcea.");
    window.setWindowFlag(Qt::WindowStaysOnTopHint);
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.setWindowTitle("Ventana Qt");
    window.setMargin(8);
    window.setGeometry(40, 40, 340, 40);
    window.show();
    return app.exec();
}
