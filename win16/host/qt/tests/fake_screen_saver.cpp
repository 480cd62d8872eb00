// A screen-saver service of the desktop's kind, for the tests: on the session bus as
// org.freedesktop.ScreenSaver, its GetActive answers whether the file named on the command line
// holds "1" now. It says "ready" once it has the name.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>

#include <cstdio>

namespace {

class FakeScreenSaver : public QDBusVirtualObject {
  public:
    explicit FakeScreenSaver(QString file) : file(std::move(file)) {}

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override {
        if (message.member() != "GetActive") return false;
        QFile f(file);
        bool active = f.open(QIODevice::ReadOnly) && f.readAll().trimmed() == "1";
        connection.send(message.createReply(QVariant(active)));
        return true;
    }

    QString introspect(const QString &) const override { return {}; }

  private:
    QString file;
};

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    QDBusConnection bus = QDBusConnection::sessionBus();
    FakeScreenSaver saver(QString::fromLocal8Bit(argv[1]));
    if (!bus.registerService("org.freedesktop.ScreenSaver") ||
        !bus.registerVirtualObject("/org/freedesktop/ScreenSaver", &saver))
        return 1;
    printf("ready\n");
    fflush(stdout);
    return app.exec();
}
