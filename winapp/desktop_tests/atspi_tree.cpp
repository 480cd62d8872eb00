// What a screen reader learns of a program, for the tests: the accessible objects of the
// process whose id is on the command line, walked through AT-SPI on the accessibility bus,
// one line each: its depth, role, name and description, "showing" when it is on the screen,
// the key binding of its first action, "text:" and its text when it has the text interface,
// and "labelled by" and the name of the object that labels it, as a screen reader reads a
// list whose own name is its choice. Ends with status 1 when the process is not on the bus.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusReply>

#include <cstdio>

namespace {

struct Object {
    QString service;
    QDBusObjectPath path;
};

const QDBusArgument &operator>>(const QDBusArgument &in, Object &o) {
    in.beginStructure();
    in >> o.service >> o.path;
    in.endStructure();
    return in;
}

QDBusArgument &operator<<(QDBusArgument &out, const Object &o) {
    out.beginStructure();
    out << o.service << o.path;
    out.endStructure();
    return out;
}

struct Relation {
    unsigned type = 0;
    QList<Object> targets;
};

const QDBusArgument &operator>>(const QDBusArgument &in, Relation &r) {
    in.beginStructure();
    in >> r.type >> r.targets;
    in.endStructure();
    return in;
}

QDBusArgument &operator<<(QDBusArgument &out, const Relation &r) {
    out.beginStructure();
    out << r.type << r.targets;
    out.endStructure();
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Object)
Q_DECLARE_METATYPE(Relation)

namespace {

constexpr unsigned StateShowing = 25; // in AT-SPI's list of states
constexpr unsigned RelationLabelledBy = 2; // in AT-SPI's list of relations

QString NameOf(const QDBusConnection &bus, const Object &o) {
    QDBusInterface object(o.service, o.path.path(), "org.a11y.atspi.Accessible", bus);
    return object.property("Name").toString();
}

QString LabelOf(QDBusInterface &object, const QDBusConnection &bus) {
    QDBusReply<QList<Relation>> relations = object.call("GetRelationSet");
    for (const Relation &r : relations.isValid() ? relations.value() : QList<Relation>{})
        if (r.type == RelationLabelledBy && !r.targets.isEmpty())
            return "labelled by " + NameOf(bus, r.targets.first());
    return {};
}

QList<Object> ChildrenOf(const QDBusConnection &bus, const Object &o) {
    QDBusInterface object(o.service, o.path.path(), "org.a11y.atspi.Accessible", bus);
    QDBusReply<QList<Object>> children = object.call("GetChildren");
    return children.isValid() ? children.value() : QList<Object>{};
}

void Print(const QDBusConnection &bus, const Object &o, int depth) {
    QDBusInterface object(o.service, o.path.path(), "org.a11y.atspi.Accessible", bus);
    QDBusReply<QString> role = object.call("GetRoleName");
    QDBusReply<QList<unsigned>> states = object.call("GetState");
    bool showing =
        states.isValid() && states.value().size() > 0 && (states.value()[0] >> StateShowing & 1);
    QDBusInterface action(o.service, o.path.path(), "org.a11y.atspi.Action", bus);
    QDBusReply<QString> key = action.call("GetKeyBinding", 0);
    QDBusInterface text(o.service, o.path.path(), "org.a11y.atspi.Text", bus);
    QDBusReply<QString> shown = text.call("GetText", 0, -1);
    printf("%d|%s|%s|%s|%s|%s|%s|%s\n", depth, qPrintable(role.value()),
           qPrintable(object.property("Name").toString()),
           qPrintable(object.property("Description").toString()), showing ? "showing" : "",
           key.isValid() ? qPrintable(key.value()) : "",
           shown.isValid() ? qPrintable("text:" + shown.value()) : "",
           qPrintable(LabelOf(object, bus)));
    for (const Object &child : ChildrenOf(bus, o))
        Print(bus, child, depth + 1);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    qDBusRegisterMetaType<Object>();
    qDBusRegisterMetaType<QList<Object>>();
    qDBusRegisterMetaType<Relation>();
    qDBusRegisterMetaType<QList<Relation>>();
    QDBusInterface launcher("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                            QDBusConnection::sessionBus());
    QDBusReply<QString> address = launcher.call("GetAddress");
    if (!address.isValid()) return 1;
    QDBusConnection bus = QDBusConnection::connectToBus(address.value(), "a11y");
    Object root{"org.a11y.atspi.Registry", QDBusObjectPath("/org/a11y/atspi/accessible/root")};
    unsigned pid = QString::fromLocal8Bit(argv[1]).toUInt();
    for (const Object &application : ChildrenOf(bus, root)) {
        QDBusReply<unsigned> owner = bus.interface()->servicePid(application.service);
        if (!owner.isValid() || owner.value() != pid) continue;
        Print(bus, application, 0);
        return 0;
    }
    return 1;
}
