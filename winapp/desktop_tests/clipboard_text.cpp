// Another program of the desktop reading the X11 CLIPBOARD as text: what it holds, in UTF-8,
// on standard output, as a paste would give it.
#include <QClipboard>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    QByteArray text = QGuiApplication::clipboard()->text(QClipboard::Clipboard).toUtf8();
    fwrite(text.data(), 1, static_cast<size_t>(text.size()), stdout);
    return 0;
}
