// What a screen reader is told as it happens, for the tests: the objects of the process whose id
// is on the command line that come on the screen (AT-SPI's "showing" state set) or take the
// focus, as a screen reader listening on the accessibility bus gets them. One line each:
//   showing|role|name|the names of its children, each after a "|"
//   focused|role|name
// with a line feed in a name written as "\n"; "listening" first, once the listener is
// registered. Runs until it is ended.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include <cstdio>

namespace {

// An object path's accessible on the sender's bus name: its role and name.
QString Describe(const QDBusConnection &bus, const QString &service, const QString &path) {
    QDBusInterface object(service, path, "org.a11y.atspi.Accessible", bus);
    QDBusReply<QString> role = object.call("GetRoleName");
    return role.value() + "|" + object.property("Name").toString();
}

} // namespace

class Listener : public QObject {
    Q_OBJECT

  public:
    QDBusConnection bus;
    unsigned pid;

    Listener(const QDBusConnection &b, unsigned p) : bus(b), pid(p) {}

  public slots:
    void stateChanged(const QDBusMessage &message) {
        QList<QVariant> arguments = message.arguments();
        if (arguments.size() < 2 || arguments[1].toInt() != 1) return;
        QString state = arguments[0].toString();
        if (state != "showing" && state != "focused") return;
        QDBusReply<unsigned> owner = bus.interface()->servicePid(message.service());
        if (!owner.isValid() || owner.value() != pid) return;
        QString line = state + "|" + Describe(bus, message.service(), message.path());
        if (state == "showing") {
            QDBusInterface object(message.service(), message.path(), "org.a11y.atspi.Accessible",
                                  bus);
            int count = object.property("ChildCount").toInt();
            for (int i = 0; i < count; ++i) {
                QDBusMessage child = object.call("GetChildAtIndex", i);
                QList<QVariant> reply = child.arguments();
                if (reply.isEmpty()) continue;
                const QDBusArgument structure = reply[0].value<QDBusArgument>();
                QString service;
                QDBusObjectPath path;
                structure.beginStructure();
                structure >> service >> path;
                structure.endStructure();
                QDBusInterface c(service, path.path(), "org.a11y.atspi.Accessible", bus);
                line += "|" + c.property("Name").toString();
            }
        }
        printf("%s\n", qPrintable(line.replace('\n', "\\n")));
        fflush(stdout);
    }
};

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    QDBusInterface launcher("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                            QDBusConnection::sessionBus());
    QDBusReply<QString> address = launcher.call("GetAddress");
    if (!address.isValid()) return 1;
    QDBusConnection bus = QDBusConnection::connectToBus(address.value(), "a11y");
    Listener listener(bus, QString::fromLocal8Bit(argv[1]).toUInt());
    bus.connect("", "", "org.a11y.atspi.Event.Object", "StateChanged", &listener,
                SLOT(stateChanged(QDBusMessage)));
    QDBusInterface registry("org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                            "org.a11y.atspi.Registry", bus);
    QDBusMessage registered =
        registry.call("RegisterEvent", "Object:StateChanged:", QStringList(), QString());
    if (registered.type() == QDBusMessage::ErrorMessage) return 1;
    printf("listening\n");
    fflush(stdout);
    return app.exec();
}

#include "atspi_events.moc"
