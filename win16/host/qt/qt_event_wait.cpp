// The wait: the core's GetMessage blocks here, in Qt's event loop, until the host posts input,
// one of the core's sockets becomes readable, or the core's next timer is due. Nothing spins:
// Qt sleeps in poll until one of those happens.
#include "qt_host_functions.h"
#include "qt_host_state.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <memory>

void WakeCore() {
    if (QEventLoop *loop = QtHost().waiting) loop->exit();
}

void DeferToCore(std::function<void()> call) {
    QtHost().deferred.push_back(std::move(call));
    WakeCore();
}

namespace {

// Calls made meanwhile may defer more; those run at the next wait's start.
bool RunDeferred() {
    std::vector<std::function<void()>> calls = std::move(QtHost().deferred);
    QtHost().deferred.clear();
    for (auto &call : calls)
        call();
    return !calls.empty();
}

} // namespace

void WaitForQtEvents(DWORD timeoutMs, std::span<const int> fds) {
    RestoreRefusedMinimizes();
    if (RunDeferred()) return; // what the person did while a message box of Qt's own ran
    QEventLoop loop;
    QTimer due;
    due.setSingleShot(true);
    due.setTimerType(Qt::PreciseTimer); // a coarse timer may fire early and wake twice
    QObject::connect(&due, &QTimer::timeout, &loop, [&loop] { loop.exit(); });
    if (timeoutMs != WaitForever) due.start(static_cast<int>(std::min<DWORD>(timeoutMs, INT32_MAX)));
    std::vector<std::unique_ptr<QSocketNotifier>> notifiers;
    for (int fd : fds) {
        notifiers.push_back(std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read));
        QObject::connect(notifiers.back().get(), &QSocketNotifier::activated, &loop,
                         [&loop] { loop.exit(); });
    }
    QtHost().waiting = &loop;
    loop.exec();
    QtHost().waiting = nullptr;
    RunDeferred();
}
