// Unix sockets, one per class, that carry posted messages between copies of a program.
#include "peer_channel.h"

#include "letter_case.h"
#include "user_folder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A record on the wire: a mark, then the message, wParam and lParam, little-endian.
constexpr uint8_t Mark[4] = {'W', '1', '6', 'M'};
constexpr size_t MessageField = sizeof Mark, WParamField = MessageField + 2,
                 LParamField = WParamField + 2, RecordSize = LParamField + 4;
// What a holder sends on every connection it takes, before anything else.
constexpr char Greeting = '+';
// A live holder greets at once. A start waits no longer than this for the lock and the
// greeting together, so that it has given up well within two seconds of its start.
constexpr auto AnswerWait = std::chrono::milliseconds(1000);
// Connections whose records are still to come; a new one beyond these drops the oldest.
constexpr size_t MaxPending = 16;
constexpr int Backlog = 16;

struct Pending {
    int fd;
    std::string className;
    uint8_t record[RecordSize];
    size_t have = 0;
};

struct Listener {
    int fd;
    std::string path; // as it was when claimed, for the release
};

struct Channel {
    int events = -1; // epoll, over the listening sockets and the pending connections
    std::map<std::string, Listener> listening;
    std::deque<Pending> pending; // oldest first
    std::vector<std::pair<std::string, PeerMessage>> received;
    // A holder found elsewhere, by the connection it greeted: the message a second start then
    // hands over goes on it, without connecting again.
    std::map<std::string, int> found;
};

[[gnu::hot]] Channel &State() {
    static Channel channel;
    return channel;
}

int MsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<int64_t>(0, left.count()));
}

// Every signal is held while this program waits on another copy and let in only within the
// waits themselves: one that came just before a wait began would otherwise be handled outside
// it, and a start told to end would sit out the whole wait.
struct SignalsHeld {
    sigset_t outside;
    SignalsHeld() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &outside);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &outside, nullptr); }
    SignalsHeld(const SignalsHeld &) = delete;
    SignalsHeld &operator=(const SignalsHeld &) = delete;
};

// Waits up to ms for fd to be readable (fd -1: only the time): 1 readable, 0 the time is out,
// -1 a signal came.
int WaitReadable(int fd, int ms, const SignalsHeld &held) {
    pollfd p{fd, POLLIN, 0};
    timespec limit{ms / 1000, ms % 1000 * 1000000L};
    return ppoll(&p, fd < 0 ? 0 : 1, &limit, &held.outside);
}

// Waits a moment before another try; false when the deadline has passed or a signal came (a
// start that is told to end must not sit here).
bool PauseBeforeRetry(Clock::time_point deadline, const SignalsHeld &held) {
    int left = MsLeft(deadline);
    return left > 0 && WaitReadable(-1, std::min(left, 10), held) == 0;
}

bool OursAlone(const std::string &folder) {
    struct stat st;
    return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
           !(st.st_mode & 077);
}

// The runtime folder, when it is this user's alone as the desktop's rules ask; otherwise a
// folder in the user's own cache folder, where no other user can make it first (as anyone can
// in /tmp or in a runtime folder open to all), named for the machine, since a home may be
// shared by several. Empty when what is there is not this user's alone.
std::string ChannelFolder() {
    const char *runtime = getenv("XDG_RUNTIME_DIR");
    std::string folder;
    if (runtime && runtime[0] == '/' && OursAlone(runtime)) {
        folder = std::string(runtime) + "/win16";
    } else {
        std::string cache = UserFolder("XDG_CACHE_HOME", ".cache");
        char host[256] = "";
        if (cache.empty() || gethostname(host, sizeof host - 1) != 0) return "";
        mkdir(cache.c_str(), 0700);
        folder = cache + "/win16-" + host;
    }
    mkdir(folder.c_str(), 0700);
    return OursAlone(folder) ? folder : "";
}

// Class names match ignoring case, so the socket is named by the capitalised name; anything
// but letters and digits is written as hex.
std::string SocketPath(const std::string &className) {
    std::string folder = ChannelFolder();
    if (folder.empty()) return "";
    std::string name;
    for (char c : className) {
        char buffer[4];
        if ((c >= '0' && c <= '9') || UpperLetter(c) != LowerLetter(c))
            name += UpperLetter(c);
        else
            snprintf(buffer, sizeof buffer, "%%%02X", static_cast<unsigned char>(c)), name += buffer;
    }
    std::string path = folder + "/" + name;
    return path.size() < sizeof(sockaddr_un{}.sun_path) ? path : "";
}

sockaddr_un Address(const std::string &path) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    memcpy(a.sun_path, path.c_str(), path.size() + 1);
    return a;
}

bool SameUser(int fd) {
    ucred cred{};
    socklen_t size = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == getuid();
}

enum class Answer { Greeted, Nobody, Silent };
struct Connection {
    Answer answer;
    int fd; // Greeted: connected to the holder
};

// Connects to the class's holder and waits for its greeting until the deadline. A holder that
// is stopped leaves the connection in its queue, or, once the queue is full, refuses it until
// there is room: both are Silent. Nobody: no live holder of this user listens there.
Connection ConnectTo(const std::string &path, Clock::time_point deadline,
                     const SignalsHeld &held) {
    if (MsLeft(deadline) == 0) return {Answer::Silent, -1};
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return {Answer::Nobody, -1};
    sockaddr_un a = Address(path);
    int connected;
    while ((connected = connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a)) != 0 &&
           errno == EAGAIN && PauseBeforeRetry(deadline, held)) {
    }
    if (connected != 0) {
        bool waited = errno == EAGAIN || errno == EINTR;
        close(fd);
        return {waited ? Answer::Silent : Answer::Nobody, -1};
    }
    if (!SameUser(fd)) {
        close(fd);
        return {Answer::Nobody, -1};
    }
    int ready = WaitReadable(fd, MsLeft(deadline), held);
    char greeting = 0;
    ssize_t got = ready == 1 ? recv(fd, &greeting, 1, MSG_DONTWAIT) : -1;
    if (got == 1 && greeting == Greeting) return {Answer::Greeted, fd};
    close(fd);
    // Closed without a greeting: the holder ended meanwhile.
    return {ready == 1 && got <= 0 ? Answer::Nobody : Answer::Silent, -1};
}

int WaitDescriptor() {
    Channel &c = State();
    if (c.events < 0) c.events = epoll_create1(EPOLL_CLOEXEC);
    return c.events;
}

void Watch(int fd) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    epoll_ctl(WaitDescriptor(), EPOLL_CTL_ADD, fd, &event);
}

void Unwatch(int fd) {
    epoll_ctl(State().events, EPOLL_CTL_DEL, fd, nullptr);
    close(fd);
}

bool Listen(const std::string &className, const std::string &path) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un a = Address(path);
    unlink(path.c_str()); // a dead holder's socket: no one answered on it
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
        listen(fd, Backlog) != 0 || WaitDescriptor() < 0) {
        if (fd >= 0) close(fd);
        return false;
    }
    Watch(fd);
    State().listening[className] = {fd, path};
    return true;
}

struct Lock {
    int fd;
    PeerClaim failure; // when fd is -1
};

// The lock beside the socket is a plain file of this user with no other name; it is never
// followed through a link, so nothing put in its place is written through.
bool IsOurLockFile(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid() && st.st_nlink == 1;
}

// Serialises claims of one class between processes; the lock goes with its holder's death.
// One held past the deadline is a claimant that is stopped or hung.
Lock LockClass(const std::string &path, Clock::time_point deadline, const SignalsHeld &held) {
    int fd = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return {-1, PeerClaim::Unavailable};
    if (!IsOurLockFile(fd)) {
        close(fd);
        return {-1, PeerClaim::Unavailable};
    }
    while (flock(fd, LOCK_EX | LOCK_NB) != 0)
        if (errno != EWOULDBLOCK || !PauseBeforeRetry(deadline, held)) {
            close(fd);
            return {-1, PeerClaim::Unanswered};
        }
    return {fd, PeerClaim::Unavailable};
}

void PutU16(uint8_t *p, uint16_t v) {
    p[0] = v & 0xFF, p[1] = v >> 8;
}
uint16_t GetU16(const uint8_t *p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
void PutU32(uint8_t *p, uint32_t v) {
    PutU16(p, static_cast<uint16_t>(v & 0xFFFF));
    PutU16(p + 2, static_cast<uint16_t>(v >> 16));
}
uint32_t GetU32(const uint8_t *p) {
    return GetU16(p) | static_cast<uint32_t>(GetU16(p + 2)) << 16;
}

// Only the program's own messages cross: a peer must not close, quit or paint us.
std::optional<PeerMessage> Decode(const uint8_t (&record)[RecordSize]) {
    if (memcmp(record, Mark, sizeof Mark) != 0) return std::nullopt;
    PeerMessage m{GetU16(record + MessageField), GetU16(record + WParamField),
                  static_cast<LPARAM>(GetU32(record + LParamField))};
    if (m.message < WM_USER || m.message > 0x7FFF) return std::nullopt;
    return m;
}

void DropPending(std::deque<Pending>::iterator it) {
    Unwatch(it->fd);
    State().pending.erase(it);
}

// Takes what has come on a connection; it ends with its record, or when the peer closes.
void ReadPending(std::deque<Pending>::iterator it) {
    ssize_t n = read(it->fd, it->record + it->have, RecordSize - it->have);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n > 0 && (it->have += static_cast<size_t>(n)) < RecordSize) return;
    if (n > 0)
        if (std::optional<PeerMessage> m = Decode(it->record))
            State().received.push_back({it->className, *m});
    DropPending(it);
}

// Takes the connections waiting on a listening socket, at most a queue's worth at a time.
void AcceptAll(const std::string &className, int listener) {
    Channel &c = State();
    for (int i = 0; i <= Backlog; ++i) {
        int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        if (!SameUser(fd)) {
            close(fd);
            continue;
        }
        send(fd, &Greeting, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (c.pending.size() >= MaxPending) DropPending(c.pending.begin());
        Watch(fd);
        c.pending.push_back({fd, className, {}, 0});
    }
}

void KeepFound(const std::string &className, int fd) {
    auto [kept, added] = State().found.try_emplace(className, fd);
    if (!added) close(std::exchange(kept->second, fd));
}

// The connection that finding the holder made, if there is one: it serves one message.
int TakeFound(const std::string &className) {
    auto kept = State().found.extract(className);
    return kept.empty() ? -1 : kept.mapped();
}

bool SendRecordAndClose(int fd, const PeerMessage &message) {
    uint8_t record[RecordSize];
    memcpy(record, Mark, sizeof Mark);
    PutU16(record + MessageField, message.message);
    PutU16(record + WParamField, message.wParam);
    PutU32(record + LParamField, static_cast<uint32_t>(message.lParam));
    bool sent = send(fd, record, sizeof record, MSG_NOSIGNAL | MSG_DONTWAIT) ==
                static_cast<ssize_t>(RecordSize);
    close(fd);
    return sent;
}

} // namespace

PeerClaim ClaimPeerClass(const std::string &className) {
    if (State().listening.count(className)) return PeerClaim::Ours;
    std::string path = SocketPath(className);
    if (path.empty()) return PeerClaim::Unavailable;
    SignalsHeld held;
    Clock::time_point deadline = Clock::now() + AnswerWait;
    Lock lock = LockClass(path, deadline, held);
    if (lock.fd < 0) return lock.failure;
    Connection holder = ConnectTo(path, deadline, held);
    PeerClaim claim = holder.answer == Answer::Greeted  ? PeerClaim::Elsewhere
                      : holder.answer == Answer::Silent ? PeerClaim::Unanswered
                      : Listen(className, path)         ? PeerClaim::Ours
                                                        : PeerClaim::Unavailable;
    if (holder.fd >= 0) KeepFound(className, holder.fd);
    close(lock.fd);
    return claim;
}

void ReleasePeerClass(const std::string &className) {
    Channel &c = State();
    auto it = c.listening.find(className);
    if (it == c.listening.end()) return;
    const std::string &path = it->second.path;
    SignalsHeld held;
    Lock lock = LockClass(path, Clock::now() + AnswerWait, held);
    unlink(path.c_str());
    Unwatch(it->second.fd);
    c.listening.erase(it);
    for (auto p = c.pending.begin(); p != c.pending.end();)
        if (p->className == className)
            Unwatch(p->fd), p = c.pending.erase(p);
        else
            ++p;
    if (lock.fd >= 0) close(lock.fd);
}

// A holder may have let the found connection go since, among too many waiting: it may still
// take a new one.
bool SendPeerMessage(const std::string &className, const PeerMessage &message) {
    int found = TakeFound(className);
    if (found >= 0 && SendRecordAndClose(found, message)) return true;
    std::string path = SocketPath(className);
    if (path.empty()) return false;
    SignalsHeld held;
    Connection holder = ConnectTo(path, Clock::now() + AnswerWait, held);
    return holder.answer == Answer::Greeted && SendRecordAndClose(holder.fd, message);
}

[[gnu::hot]] std::span<const int> PeerListeningSockets() {
    Channel &c = State();
    if (c.listening.empty() || c.events < 0) return {};
    return {&c.events, 1};
}

// Connections first: a record that is already here is taken before new connections can push
// its connection out.
void ServePeerSockets() {
    Channel &c = State();
    epoll_event events[MaxPending + 8];
    int n = c.events < 0 ? 0 : epoll_wait(c.events, events, std::size(events), 0);
    std::vector<int> listeners;
    for (int i = 0; i < n; ++i) {
        int fd = events[i].data.fd;
        auto it = std::find_if(c.pending.begin(), c.pending.end(),
                               [fd](const Pending &p) { return p.fd == fd; });
        if (it != c.pending.end())
            ReadPending(it);
        else
            listeners.push_back(fd);
    }
    for (int fd : listeners)
        for (const auto &[name, listener] : c.listening)
            if (listener.fd == fd) AcceptAll(name, fd);
}

[[gnu::hot]] std::vector<std::pair<std::string, PeerMessage>> ReceivePeerMessages() {
    return std::exchange(State().received, {});
}

void ClosePeerChannels() {
    Channel &c = State();
    while (!c.listening.empty())
        ReleasePeerClass(c.listening.begin()->first);
    c.received.clear();
    for (const auto &[className, fd] : c.found)
        close(fd);
    c.found.clear();
    if (c.events >= 0) close(c.events);
    c.events = -1;
}
