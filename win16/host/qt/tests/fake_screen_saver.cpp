// A screen-saver service of the desktop's kind, for the tests: on the session bus (or the system
// bus, as "system" asks) under the name and object path given, it says whether the file named on
// the command line holds "1" now, as GetActive of the interface of that name, and as the
// LockedHint property of a login manager's session. It says "ready" once it has the name.
//
// Usage: fake_screen_saver STATE-FILE NAME PATH [system]
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>

#include <cstdio>

namespace {

class FakeScreenSaver : public QDBusVirtualObject {
  public:
    FakeScreenSaver(QString file, QString interface)
        : file(std::move(file)), interface(std::move(interface)) {}

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override {
        QVariant answer;
        if (message.interface() == interface && message.member() == "GetActive")
            answer = Active();
        else if (message.interface() == "org.freedesktop.DBus.Properties" &&
                 message.member() == "Get" &&
                 message.arguments() ==
                     QVariantList{"org.freedesktop.login1.Session", "LockedHint"})
            answer = QVariant::fromValue(QDBusVariant(Active()));
        else
            return false;
        connection.send(message.createReply(answer));
        return true;
    }

    QString introspect(const QString &) const override { return {}; }

  private:
    QString file, interface;

    bool Active() const {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) && f.readAll().trimmed() == "1";
    }
};

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 4) return 2;
    QString name = QString::fromLocal8Bit(argv[2]);
    QDBusConnection bus = argc > 4 && QByteArray(argv[4]) == "system"
                              ? QDBusConnection::systemBus()
                              : QDBusConnection::sessionBus();
    FakeScreenSaver saver(QString::fromLocal8Bit(argv[1]), name);
    if (!bus.registerService(name) ||
        !bus.registerVirtualObject(QString::fromLocal8Bit(argv[3]), &saver))
        return 1;
    printf("ready\n");
    fflush(stdout);
    return app.exec();
}
