// Copies of a program in separate processes, as the user starts them.
#include "process.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

class PeerTest : public testing::Test {
  protected:
    ScratchDir scratch;
    std::string socketPath = scratch / "win16/PEERCOPYWND";

    std::deque<Started> started;         // where a copy stays put while more start
    std::vector<std::string> set, unset; // the copies' environment, beside the test's own

    void SetUp() override { setenv("XDG_RUNTIME_DIR", scratch.path.c_str(), 1); }
    // A failed check must not leave copies running.
    void TearDown() override {
        for (Started &copy : started)
            StopProcess(copy);
    }

    // Starts a copy writing to its own file. With a start gate (the read end of a pipe), a
    // shell holds it back until the gate's other end is closed, then becomes the copy.
    Started &Start(int number, int gate = -1) {
        std::string arg = std::to_string(number);
        Command copy = {.argv = {"peer_copy", arg}, .program = PEER_COPY};
        if (gate >= 0)
            copy = {.argv = {"sh", "-c", "cat <&3 >/dev/null; exec \"$0\" \"$@\"", PEER_COPY, arg},
                    .program = "/bin/sh",
                    .extraFd = gate};
        copy.set = set;
        copy.unset = unset;
        started.push_back(StartProcess(copy, Output(number)));
        return started.back();
    }
    std::string Output(int number) const { return scratch / ("copy" + std::to_string(number)); }
    std::string Said(int number) const { return ReadFileBytes(Output(number)); }

    bool WaitUntilSaid(int number, const std::string &text) const {
        for (int i = 0; i < 1000; ++i, usleep(10000))
            if (Said(number).find(text) != std::string::npos) return true;
        return false;
    }

    // The copy's exit status; -1 when it was ended by a signal, or stopped because it did not
    // end within the time.
    static int ExitStatus(Started &copy) {
        ProcessResult ended = WaitForProcess(copy, 10000);
        if (ended.timedOut) StopProcess(copy);
        return ended.status;
    }

    // Hands the running copy a number through a copy of its own, as a second start does.
    void HandOver(int number) {
        EXPECT_EQ(ExitStatus(Start(number)), 0);
        EXPECT_EQ(Said(number), "handed over\n");
    }

    // A connection to the running copy's socket, as any local program can make; -1 when the
    // connect fails (flags: SOCK_NONBLOCK for one that must not wait for room in the queue).
    int Connect(int flags = 0) const {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | flags, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        strcpy(a.sun_path, socketPath.c_str());
        if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0) return fd;
        close(fd);
        return -1;
    }

    static bool SendOn(int fd, const std::string &bytes) {
        return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }

    // Ends the running copy, started first, with a 0 handed over: it must end well, having
    // said all that.
    void EndFirstHavingSaid(Started &copy, const std::string &said) {
        HandOver(0);
        EXPECT_EQ(ExitStatus(copy), 0);
        EXPECT_EQ(Said(1), said);
    }

    // Writes bytes straight into the running copy's socket. False when the copy closed the
    // connection before they all went (as it does for a sender it refuses).
    bool SendRaw(const std::string &bytes) const {
        int fd = Connect();
        EXPECT_GE(fd, 0) << strerror(errno);
        bool sent = fd >= 0 && SendOn(fd, bytes);
        if (fd >= 0) close(fd);
        return sent;
    }

    // The descriptors a process has open.
    static int OpenDescriptors(pid_t pid) {
        auto fds = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd");
        return static_cast<int>(std::distance(fds, std::filesystem::directory_iterator()));
    }

    static std::string Record(uint16_t message, uint16_t wParam) {
        std::string r = "W16M";
        for (uint16_t v : {message, wParam, uint16_t{0}, uint16_t{0}})
            r += static_cast<char>(v & 0xFF), r += static_cast<char>(v >> 8);
        return r;
    }
};

constexpr uint16_t WM_NUMBER = 0x0400 + 3;

TEST_F(PeerTest, CopiesStartedTogetherLeaveOneRunningThatGetsTheirNumbers) {
    int gate[2];
    ASSERT_EQ(pipe2(gate, O_CLOEXEC), 0); // only the copies' descriptor 3 keeps the gate
    std::vector<Started *> copies;
    for (int n = 1; n <= 6; ++n)
        copies.push_back(&Start(n, gate[0]));
    close(gate[0]);
    close(gate[1]); // all go at once
    int running = 0, others = 0;
    for (int n = 1; n <= 6; ++n) {
        ASSERT_TRUE(WaitUntilSaid(n, "\n")) << n;
        if (Said(n).starts_with("running\n")) running = n;
        others += Said(n) == "handed over\n";
    }
    ASSERT_NE(running, 0);
    ASSERT_EQ(others, 5);
    for (int n = 1; n <= 6; ++n) {
        if (n == running) continue;
        EXPECT_EQ(ExitStatus(*copies[n - 1]), 0) << n;
        EXPECT_EQ(Said(n), "handed over\n") << n;
        EXPECT_TRUE(WaitUntilSaid(running, "got " + std::to_string(n) + "\n")) << n;
    }
    HandOver(0);
    EXPECT_EQ(ExitStatus(*copies[running - 1]), 0);
    std::string said = Said(running);
    EXPECT_EQ(said.rfind("running\n", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 7) << said;
}

TEST_F(PeerTest, AKilledCopysSocketDoesNotStopTheNextStart) {
    Started &first = Start(1);
    ASSERT_TRUE(WaitUntilSaid(1, "running\n"));
    EXPECT_EQ(StopProcess(first, SIGKILL).signal, SIGKILL);
    ASSERT_TRUE(std::filesystem::exists(socketPath));
    Started &second = Start(2);
    ASSERT_TRUE(WaitUntilSaid(2, "running\n")) << Said(2);
    HandOver(3);
    EXPECT_TRUE(WaitUntilSaid(2, "got 3\n"));
    HandOver(0);
    EXPECT_EQ(ExitStatus(second), 0);
    EXPECT_FALSE(std::filesystem::exists(socketPath));
}

TEST_F(PeerTest, OnlyWellFormedPrivateMessagesGetThrough) {
    Started &copy = Start(1);
    ASSERT_TRUE(WaitUntilSaid(1, "running\n"));
    EXPECT_TRUE(SendRaw("garbage here"));                     // no mark
    EXPECT_TRUE(SendRaw(Record(0x0010, 0)));                  // WM_CLOSE: not the program's
    EXPECT_TRUE(SendRaw(Record(0x0012, 0)));                  // WM_QUIT
    EXPECT_TRUE(SendRaw(Record(WM_NUMBER, 55).substr(0, 7))); // cut short
    EXPECT_TRUE(SendRaw(Record(WM_NUMBER, 77) + "trailing"));
    EXPECT_TRUE(WaitUntilSaid(1, "got 77\n"));
    EndFirstHavingSaid(copy, "running\ngot 77\ngot 0\n");
}

// A second start finds the first copy and hands its number over on one connection. The first
// copy here is the test, greeting every connection as a copy does and keeping what comes on it.
TEST_F(PeerTest, AStartHandsItsNumberOverOnTheConnectionThatFoundTheCopy) {
    std::filesystem::create_directory(scratch / "win16");
    std::filesystem::permissions(scratch / "win16", std::filesystem::perms::owner_all);
    int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    strcpy(a.sun_path, socketPath.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a), 0) << strerror(errno);
    ASSERT_EQ(listen(listener, 16), 0);
    Started &copy = Start(2);
    std::vector<int> taken;
    ProcessResult ended;
    ended.timedOut = true; // until the copy is seen to end
    for (int tick = 0; ended.timedOut && tick < 2000; ++tick) {
        for (int fd; (fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
            EXPECT_TRUE(SendOn(fd, "+"));
            taken.push_back(fd);
        }
        ended = WaitForProcess(copy, 5);
    }
    EXPECT_EQ(ended.status, 0);
    EXPECT_EQ(Said(2), "handed over\n");
    std::vector<std::string> came;
    for (int fd : taken) {
        char bytes[64];
        ssize_t n = read(fd, bytes, sizeof bytes);
        came.push_back(std::string(bytes, static_cast<size_t>(std::max<ssize_t>(n, 0))));
        close(fd);
    }
    close(listener);
    EXPECT_EQ(came, std::vector<std::string>{Record(WM_NUMBER, 2)});
}

// Root may act as another user: that user's message is refused even where it can connect.
TEST_F(PeerTest, AnotherUsersMessageIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    Started &copy = Start(1);
    ASSERT_TRUE(WaitUntilSaid(1, "running\n"));
    chmod(scratch.path.c_str(), 0755);
    chmod((scratch / "win16").c_str(), 0755);
    chmod(socketPath.c_str(), 0777);
    // The other user is this test's code in a process of its own, which gives up root.
    ProcessResult other = RunForked([this] {
        if (setgid(65534) != 0 || setuid(65534) != 0) return 3;
        SendRaw(Record(WM_NUMBER, 88)); // the copy may close on it before it is all written
        return testing::Test::HasFailure() ? 4 : 0;
    });
    EXPECT_EQ(other.status, 0);
    chmod(scratch.path.c_str(), 0700); // a runtime folder open to others is not the copies' own
    chmod((scratch / "win16").c_str(), 0700);
    EXPECT_TRUE(SendRaw(Record(WM_NUMBER, 5)));
    EXPECT_TRUE(WaitUntilSaid(1, "got 5\n"));
    EndFirstHavingSaid(copy, "running\ngot 5\ngot 0\n");
}

// A copy that is stopped takes no connection; a second start must neither wait for it without
// end nor run beside it. Once the queue of its socket is full the connect itself would wait.
TEST_F(PeerTest, AStartGivesUpOnAStoppedCopyWithinTwoSeconds) {
    Started &first = Start(1);
    ASSERT_TRUE(WaitUntilSaid(1, "running\n"));
    ASSERT_EQ(kill(first.pid, SIGSTOP), 0);
    std::vector<int> queued;
    for (int n : {2, 3}) {
        if (n == 3)
            for (int fd; queued.size() < 100 && (fd = Connect(SOCK_NONBLOCK)) >= 0;)
                queued.push_back(fd);
        auto begin = std::chrono::steady_clock::now();
        ProcessResult ended = WaitForProcess(Start(n), 5000);
        auto took = std::chrono::steady_clock::now() - begin;
        EXPECT_EQ(ended.status, 1) << n;
        EXPECT_LT(took, std::chrono::seconds(2)) << n;
        EXPECT_EQ(Said(n),
                  "prueba: ya hay una copia en marcha, pero no responde; no se abre otra\n");
    }
    EXPECT_FALSE(queued.empty());
    for (int fd : queued)
        close(fd);
    ASSERT_EQ(kill(first.pid, SIGCONT), 0);
    EndFirstHavingSaid(first, "running\ngot 0\n");
}

// A start told to end gives up at once, also when the signal comes in the moment between its
// connection and its wait for the answer, where strace puts it: the wait is cut short, not
// left to run out.
TEST_F(PeerTest, AnEndingSignalJustBeforeTheWaitForAnAnswerCutsItShort) {
    Started &first = Start(1);
    ASSERT_TRUE(WaitUntilSaid(1, "running\n"));
    ASSERT_EQ(kill(first.pid, SIGSTOP), 0);
    std::string trace = scratch / "trace";
    started.push_back(StartProcess(
        {.argv = {"strace", "-o", trace, "-e", "trace=getsockopt,poll,ppoll", "-e",
                  "inject=getsockopt:signal=SIGTERM", PEER_COPY, "2"}},
        Output(2)));
    EXPECT_EQ(ExitStatus(started.back()), 1);
    EXPECT_EQ(Said(2), "prueba: ya hay una copia en marcha, pero no responde; no se abre otra\n");
    std::string calls = ReadFileBytes(trace);
    EXPECT_NE(calls.find("--- SIGTERM"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("Timeout"), std::string::npos) << calls;
    ASSERT_EQ(kill(first.pid, SIGCONT), 0);
    EndFirstHavingSaid(first, "running\ngot 0\n");
}

// A record may come in pieces, and a client may say nothing at all: neither holds up the
// others, and the piece waits for the rest.
TEST_F(PeerTest, APartialRecordWaitsForItsRestWhileOthersGetThrough) {
    Started &copy = Start(1);
    ASSERT_TRUE(WaitUntilSaid(1, "running\n"));
    std::string record = Record(WM_NUMBER, 77);
    int slow = Connect(), silent = Connect();
    ASSERT_GE(slow, 0);
    ASSERT_GE(silent, 0);
    ASSERT_TRUE(SendOn(slow, record.substr(0, 5)));
    HandOver(3);
    EXPECT_TRUE(WaitUntilSaid(1, "got 3\n"));
    ASSERT_TRUE(SendOn(slow, record.substr(5)));
    EXPECT_TRUE(WaitUntilSaid(1, "got 77\n"));
    close(slow);
    close(silent);
    EndFirstHavingSaid(copy, "running\ngot 3\ngot 77\ngot 0\n");
}

// Silent clients by the dozen: the copy keeps them waiting for their records instead of
// cutting them off, but only so many, and a start still gets its number through.
TEST_F(PeerTest, SilentClientsAreBoundedAndDoNotStopAHandOver) {
    Started &copy = Start(1);
    ASSERT_TRUE(WaitUntilSaid(1, "running\n"));
    int before = OpenDescriptors(copy.pid);
    std::vector<int> silent;
    for (int i = 0; i < 60; ++i) {
        int fd = Connect();
        ASSERT_GE(fd, 0) << i << ": " << strerror(errno);
        silent.push_back(fd);
    }
    HandOver(5);
    EXPECT_TRUE(WaitUntilSaid(1, "got 5\n"));
    int kept = OpenDescriptors(copy.pid) - before;
    EXPECT_GE(kept, 8);
    EXPECT_LE(kept, 16);
    for (int fd : silent)
        close(fd);
    EndFirstHavingSaid(copy, "running\ngot 5\ngot 0\n");
}

// Whatever is found where the lock file belongs is not written through: a link to another
// file, or a second name of one. The copy then runs without claiming its class.
TEST_F(PeerTest, TheLockFileIsNeverFollowedOrSharedWithAnotherName) {
    std::string target = scratch.Write("target", "kept\n");
    std::filesystem::create_directory(scratch / "win16");
    std::filesystem::permissions(scratch / "win16", std::filesystem::perms::owner_all);
    struct Case {
        const char *what;
        std::function<void(const std::string &lock)> make;
    } cases[] = {
        {"a link to a file", [&](const std::string &l) { symlink(target.c_str(), l.c_str()); }},
        {"a link to nothing",
         [&](const std::string &l) { symlink((scratch / "made").c_str(), l.c_str()); }},
        {"a second name", [&](const std::string &l) { link(target.c_str(), l.c_str()); }},
    };
    int number = 1;
    for (const Case &c : cases) {
        std::string lock = socketPath + ".lock";
        std::filesystem::remove(lock);
        c.make(lock);
        Started &copy = Start(number);
        EXPECT_TRUE(WaitUntilSaid(number, "running\n")) << c.what;
        EXPECT_FALSE(std::filesystem::exists(socketPath)) << c.what;
        StopProcess(copy);
        ++number;
    }
    EXPECT_EQ(ReadFileBytes(target), "kept\n");
    EXPECT_FALSE(std::filesystem::exists(scratch / "made"));
}

// Without a runtime folder of this user's alone, the copies meet in a folder of the user's own
// cache folder instead; neither another user's folder in /tmp nor one that another user made
// first in a runtime folder open to all can switch the one-copy rule off.
TEST_F(PeerTest, WithoutAPrivateRuntimeFolderTheCopiesStillMeetAsOne) {
    std::string home = scratch / "home", shared = scratch / "shared";
    std::filesystem::create_directory(home);
    std::filesystem::create_directory(shared);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    char host[256] = "";
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    socketPath = home + "/.cache/win16-" + host + "/PEERCOPYWND";
    struct Case {
        const char *what;
        std::vector<std::string> set, unset;
        std::string squatted; // what another user makes first, as root can show
    };
    for (const Case &c :
         {Case{"no runtime folder", {"HOME=" + home}, {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME"},
               "/tmp/win16-" + std::to_string(getuid())},
          Case{"a runtime folder open to all", {"HOME=" + home, "XDG_RUNTIME_DIR=" + shared},
               {"XDG_CACHE_HOME"}, shared + "/win16"}}) {
        SCOPED_TRACE(c.what);
        set = c.set, unset = c.unset;
        bool squat = geteuid() == 0 && !std::filesystem::exists(c.squatted);
        if (squat) {
            chmod(scratch.path.c_str(), 0711); // the other user passes through to the shared one
            ProcessResult other = RunForked([&c] {
                bool made = setgid(65534) == 0 && setuid(65534) == 0 &&
                            mkdir(c.squatted.c_str(), 0700) == 0;
                return made ? 0 : 3;
            });
            chmod(scratch.path.c_str(), 0700);
            EXPECT_EQ(other.status, 0);
        }
        Started &copy = Start(1);
        ASSERT_TRUE(WaitUntilSaid(1, "running\n"));
        EXPECT_TRUE(std::filesystem::is_socket(socketPath));
        HandOver(2);
        EXPECT_TRUE(WaitUntilSaid(1, "got 2\n"));
        EndFirstHavingSaid(copy, "running\ngot 2\ngot 0\n");
        EXPECT_FALSE(std::filesystem::exists(shared + "/win16/PEERCOPYWND"));
        if (squat) std::filesystem::remove(c.squatted);
    }
}

} // namespace
