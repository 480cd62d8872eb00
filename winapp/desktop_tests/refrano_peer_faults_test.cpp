// refrano and the other copies that reach it on a desktop of the tests' own, when they are not
// what they should be: a first copy that is stopped, local clients that connect and say
// nothing, and a second start while the first shows a message box.
#include "refrano_desktop.h"

#include <chrono>
#include <deque>
#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>

namespace {

constexpr char GivesUp[] = "refrano: ya hay una copia en marcha, pero no responde; no se abre otra";

class RefranoPeerFaultsTest : public RefranoDesktop {
  protected:
    std::vector<int> clients;

    void TearDown() override {
        for (int fd : clients)
            close(fd);
        RefranoDesktop::TearDown();
    }

    static std::string SocketPath() {
        return std::string(getenv("XDG_RUNTIME_DIR")) + "/win16/REFRANOMAINWND";
    }

    // The first start, once its window is shown.
    Started &StartShown() {
        Started &first = StartRefrano();
        EXPECT_TRUE(WaitUntil([this] { return GeometryOf(window = WindowNamed(Title)).viewable; }))
            << first.Output();
        return first;
    }

    // A local client's connection to the running copy, that then says nothing; false when the
    // socket's queue has no room for it.
    bool ConnectSilently() {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        strcpy(a.sun_path, SocketPath().c_str());
        if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
            close(fd);
            return false;
        }
        clients.push_back(fd);
        return true;
    }

    // Connections still open on their side that wait in the socket's queue for the copy to take
    // them: the kernel lists each under the socket's path, unflagged, with three references
    // while the client holds it.
    static int WaitingInQueue() {
        int waiting = 0;
        for (const std::string &line : Lines(ReadFileBytes("/proc/net/unix"))) {
            std::istringstream fields(line);
            std::string slot, references, protocol, flags, type, state, inode, path;
            fields >> slot >> references >> protocol >> flags >> type >> state >> inode >> path;
            waiting += path == SocketPath() && flags == "00000000" && references == "00000003";
        }
        return waiting;
    }

    // A second start that was given up on: its status, with its one line checked.
    int GivenUp(Started &second) {
        auto begin = std::chrono::steady_clock::now();
        int status = WaitForExit(second, 5000);
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
        EXPECT_EQ(second.Output(), std::string(GivesUp) + "\n");
        return status;
    }
};

// Stopped, the first copy takes no connection. Each start gives up within two seconds, with a
// line on its standard error and status 1, and none runs beside it; when the desktop ends one
// that waits, it ends then. Let go again, the first copy takes a number as before.
TEST_F(RefranoPeerFaultsTest, ASecondStartGivesUpOnAStoppedFirstCopy) {
    WriteProfile("[Config]\nSecsVisible=1\nSecsOculto=600\n");
    Started &first = StartShown();
    ASSERT_TRUE(WaitUntil([&] { return !GeometryOf(window).viewable; }));
    ASSERT_EQ(kill(first.pid, SIGSTOP), 0);
    for (int start = 0; start < 3; ++start)
        EXPECT_EQ(GivenUp(StartRefrano("15")), 1) << start;

    Started &waiting = StartRefrano("15");
    ASSERT_TRUE(WaitUntil([] { return WaitingInQueue() == 1; })) << waiting.Output();
    auto terminated = std::chrono::steady_clock::now();
    kill(waiting.pid, SIGTERM);
    EXPECT_EQ(WaitForExit(waiting, 5000), 1);
    // Well before the wait for an answer would have run out by itself.
    EXPECT_LT(std::chrono::steady_clock::now() - terminated, std::chrono::milliseconds(500));
    std::vector<std::string> windows =
        Lines(Tool(std::string("xdotool search --name ") + ShellWord(std::string("^") + Title + "$")));
    std::string whose;
    for (const std::string &id : windows)
        whose += id + " of pid " + Tool("xdotool getwindowpid " + id) + " ";
    EXPECT_EQ(windows.size(), 1u) << "a second copy runs: " << whose << "; the first is "
                                  << first.pid;

    ASSERT_EQ(kill(first.pid, SIGCONT), 0);
    Started &later = StartRefrano("15");
    EXPECT_EQ(WaitForExit(later, 5000), 0) << later.Output();
    EXPECT_TRUE(WaitUntil([&] { return GeometryOf(window).viewable; }, 3000));
}

// Clients that connect and never write, a steady stream of them, each held open: the window
// keeps its one-second phases, and a second start still gets its number through.
TEST_F(RefranoPeerFaultsTest, SilentClientsDoNotHoldUpTheCycle) {
    WriteProfile("[Config]\nSecsVisible=1\nSecsOculto=1\n");
    StartShown();
    int shows = 0, hides = 0, connected = 0;
    bool wasViewable = true;
    WaitUntil(
        [&] {
            for (int i = 0; i < 10 && ConnectSilently(); ++i)
                ++connected;
            while (clients.size() > 64) {
                close(clients.front());
                clients.erase(clients.begin());
            }
            bool viewable = GeometryOf(window).viewable;
            if (viewable != wasViewable) ++(viewable ? shows : hides);
            wasViewable = viewable;
            return shows >= 3 && hides >= 3;
        },
        18000);
    EXPECT_GE(shows, 3) << connected << " silent clients";
    EXPECT_GE(hides, 3) << connected << " silent clients";
    EXPECT_GE(connected, 200);
    Started &second = StartRefrano();
    EXPECT_EQ(WaitForExit(second, 5000), 0) << second.Output();
    EXPECT_EQ(WaitForExit(started.front(), 0), -1) << started.front().Output();
}

// A message box of the desktop's own runs a loop of its own; the copy answers from there too,
// and the number waits until the box is gone.
TEST_F(RefranoPeerFaultsTest, ASecondStartIsAnsweredWhileAMessageBoxIsUp) {
    WriteProfile("");
    Started &first = StartShown();
    ASSERT_TRUE(OpenMenu(window, first.pid, "m"));
    Tool("xdotool key Home Return"); // the first entry: "&Copiar cita" shares its C
    std::string dialog;
    ASSERT_TRUE(WaitUntil([&] {
        return GeometryOf(dialog = WindowNamed("Configuración de Refrano")).viewable &&
               Focus() != window;
    }));
    Tool("xdotool type 0");
    Tool("xdotool key Return");
    std::string box;
    ASSERT_TRUE(WaitUntil([&] { return GeometryOf(box = WindowNamed("Error")).viewable; }));
    Started &second = StartRefrano("15");
    EXPECT_EQ(WaitForExit(second, 5000), 0) << second.Output();
    EXPECT_TRUE(GeometryOf(box).viewable);
    EXPECT_EQ(WaitForExit(first, 0), -1) << first.Output();
}

} // namespace
