// The wait: the core's GetMessage blocks here, in Qt's event loop, until the host posts input,
// one of the core's sockets becomes readable, or the core's next timer is due. Nothing spins:
// Qt sleeps in poll until one of those happens. Each pass of Qt's loop returns after what it
// handled, so ending the wait is a mark, not a wake-up written to Qt's loop: a tick of the
// timer costs one poll, as a Qt program's own timer does.
#include "qt_host_functions.h"
#include "qt_host_state.h"

#include <QBasicTimer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimerEvent>

#include <algorithm>
#include <map>
#include <memory>

[[gnu::hot]] void WakeCore() {
    QtHost().woken = true;
}

void DeferToCore(std::function<void()> call) {
    QtHost().deferred.push_back(std::move(call));
    WakeCore();
}

namespace {

// Calls made meanwhile may defer more; those run at the next wait's start.
[[gnu::hot]] bool RunDeferred() {
    if (QtHost().deferred.empty()) return false;
    std::vector<std::function<void()>> calls = std::move(QtHost().deferred);
    QtHost().deferred.clear();
    for (auto &call : calls)
        call();
    return true;
}

// The timer and the sockets' notifiers are made once: the program waits every second. The
// timer repeats with the period of the core's timer, so that the wait for each tick finds it
// armed already, as a Qt program's own timer is, instead of registering it with Qt anew. Its
// ticks come straight to this object, with no signal in between.
class Waiting : public QObject {
  public:
    [[gnu::hot]] void Arm(HostTimer next) {
        if (!next.armed) {
            due.stop();
            return;
        }
        if (due.isActive() && period == next.periodMs && serving == next.dueTick) return;
        period = next.periodMs;
        serving = next.dueTick;
        Start(static_cast<DWORD>(std::max(TicksUntil(next.dueTick, GetTickCount()), 0)));
    }

    // Notifiers for exactly these descriptors, made as they come and dropped as they go.
    [[gnu::hot]] void Watch(std::span<const int> fds) {
        std::erase_if(sockets, [fds](const auto &s) {
            return std::find(fds.begin(), fds.end(), s.first) == fds.end();
        });
        for (int fd : fds) {
            if (sockets.count(fd)) continue;
            auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
            // Served at once in whatever loop runs, a native dialog's too, so that other copies
            // are answered while it is up.
            QObject::connect(notifier.get(), &QSocketNotifier::activated, [fd] {
                Win16HostDescriptorReadable(fd);
                WakeCore();
            });
            sockets[fd] = std::move(notifier);
        }
    }

  protected:
    // The first wait runs to the next tick; from this tick on it repeats by the period. A tick
    // that came a period late or more moves the core's steps: the next wait starts anew. A
    // timer of no period is always due, and repeating it would spin.
    [[gnu::hot]] void timerEvent(QTimerEvent *) override {
        if (period == 0)
            due.stop();
        else if (interval != period)
            Start(period);
        serving += period;
        WakeCore();
    }

  private:
    QBasicTimer due;
    DWORD interval = 0; // the timer's; the period once it repeats by it
    DWORD period = 0;   // of the core's timer it serves
    DWORD serving = 0;  // the tick count at which that timer is next due; it fires then or later
    std::map<int, std::unique_ptr<QSocketNotifier>> sockets;

    void Start(DWORD ms) {
        interval = ms;
        due.start(static_cast<int>(ms), Qt::PreciseTimer, this); // a coarse one may fire early
    }
};

} // namespace

[[gnu::hot]] void WaitForQtEvents(HostTimer next, std::span<const int> fds) {
    RestoreRefusedMinimizes();
    if (RunDeferred()) return; // what the person did while a message box of Qt's own ran
    static Waiting *waiting = new Waiting; // for the whole run, as Qt is
    waiting->Watch(fds);
    waiting->Arm(next);
    QtHost().woken = false;
    while (!QtHost().woken)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Objects that Qt let go of outside its handlers, which a loop of Qt's own would delete
    // when it runs again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RunDeferred();
}
