// The end of the desktop session: the session manager's order to die, or SIGTERM (or SIGHUP),
// as a logout sends it to what has no session manager. Each window then gets WM_ENDSESSION with
// wParam TRUE, as Windows sent it before it ended a program, and the program ends at once with
// status 0, without its WM_DESTROY. The session manager's request to save comes for a save of
// the running session as well as before its end, and Qt answers it alone: the program keeps
// nothing in the session, and what it keeps of its own it writes when it is told to end.
// Ctrl+C in the terminal that started the program is its close button instead; a second one
// ends the program outright.
#include "qt_host_functions.h"
#include "qt_host_state.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

int SignalPipe[2] = {-1, -1};

// Only the self-pipe is touched inside the handler; the rest happens in the event loop.
void OnSignal(int signal) {
    char byte = static_cast<char>(signal);
    [[maybe_unused]] ssize_t n = write(SignalPipe[1], &byte, 1);
}

[[noreturn]] void EndSession() {
    std::vector<HWND> windows;
    for (const auto &[window, w] : QtHost().windows)
        windows.push_back(window);
    for (HWND window : windows)
        SendMessage(window, WM_ENDSESSION, TRUE, 0);
    WritePendingProfiles();
    ClosePeerChannels();
    fflush(nullptr);
    _Exit(0); // Qt's own teardown belongs to a program that returns from its event loop
}

// The session manager's "die" reaches Qt as a Quit event sent to the application itself. Only
// the application's own events come here: a filter on it would see every event of the program.
class SessionApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool event(QEvent *event) override {
        if (event->type() == QEvent::Quit) EndSession();
        return QApplication::event(event);
    }
};

void CloseWindows() {
    for (const auto &[window, w] : QtHost().windows)
        if (!w.dialog) PostMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    WakeCore();
}

void SignalArrived() {
    char signal = 0;
    while (read(SignalPipe[0], &signal, 1) == 1)
        if (signal != SIGINT) EndSession();
    if (signal == SIGINT) CloseWindows();
}

void Catch(int signal, int flags) {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | flags;
    sigaction(signal, &action, nullptr);
}

void WatchSignals() {
    if (pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto *notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, [] { SignalArrived(); });
    Catch(SIGTERM, 0);
    Catch(SIGHUP, 0);
    Catch(SIGINT, SA_RESETHAND);
}

} // namespace

QApplication *StartSessionApplication(int &argc, char **argv) {
    auto *app = new SessionApplication(argc, argv);
    WatchSignals();
    return app;
}
