// The tests' process runner: posix_spawn for programs, fork for test code, and one wait that
// reads the child's output while it watches its end and the time.
#include "process.h"

#include "scratch_dir.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// A descriptor that becomes readable when the child ends. Called directly: this C library's
// header for it cannot be included from C++.
int ChildEndDescriptor(pid_t pid) {
    return int(syscall(SYS_pidfd_open, pid, 0));
}

std::string VariableName(const std::string &entry) {
    return entry.substr(0, entry.find('='));
}

std::vector<std::string> ChildEnvironment(const Command &command) {
    std::vector<std::string> variables;
    if (command.environment == Environment::Inherited) {
        for (char **entry = environ; *entry != nullptr; entry++)
            variables.emplace_back(*entry);
    }
    std::vector<std::string> removed = command.unset;
    for (const std::string &entry : command.set)
        removed.push_back(VariableName(entry));
    std::erase_if(variables, [&removed](const std::string &entry) {
        return std::find(removed.begin(), removed.end(), VariableName(entry)) != removed.end();
    });
    variables.insert(variables.end(), command.set.begin(), command.set.end());
    return variables;
}

std::vector<char *> Pointers(std::vector<std::string> &strings) {
    std::vector<char *> pointers;
    for (std::string &s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

enum class Group {
    Shared, // stays in the test's process group, as a background program that outlives a wait
    Own,    // a group of its own, so that a timeout ends whatever it started too
};

// Starts the command with its descriptors 1 and 2 already arranged in files; the error when it
// could not be started.
int Spawn(const Command &command, posix_spawn_file_actions_t *files, Group group, pid_t *pid) {
    posix_spawn_file_actions_addopen(files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (command.extraFd >= 0) posix_spawn_file_actions_adddup2(files, command.extraFd, 3);
    if (!command.directory.empty())
        posix_spawn_file_actions_addchdir_np(files, command.directory.c_str());

    // The child starts as from a shell: every signal handled by default, none blocked.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (group == Group::Own) {
        flags |= POSIX_SPAWN_SETPGROUP;
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    posix_spawnattr_setflags(&attributes, flags);

    std::vector<std::string> arguments = command.argv;
    std::vector<std::string> environment = ChildEnvironment(command);
    std::vector<char *> argumentPointers = Pointers(arguments);
    std::vector<char *> environmentPointers = Pointers(environment);
    const std::string &program = command.program.empty() ? command.argv.at(0) : command.program;
    int error = program.find('/') == std::string::npos
                    ? posix_spawnp(pid, program.c_str(), files, &attributes,
                                   argumentPointers.data(), environmentPointers.data())
                    : posix_spawn(pid, program.c_str(), files, &attributes, argumentPointers.data(),
                                  environmentPointers.data());
    posix_spawnattr_destroy(&attributes);
    return error;
}

std::string CannotStart(const Command &command, int error) {
    return "cannot start " + (command.program.empty() ? command.argv.at(0) : command.program) +
           ": " + strerror(error) + "\n";
}

// Waits for the child's end and says how it came.
void Reap(pid_t pid, ProcessResult *result) {
    int waitStatus = 0;
    while (waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR)
        ;
    if (WIFEXITED(waitStatus)) result->status = WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) result->signal = WTERMSIG(waitStatus);
}

// The child and all it started; the child alone too, in case it has not yet made its group.
void KillWithGroup(pid_t pid) {
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
}

// Polls until something is ready; 0 once the deadline has passed.
int PollUntil(pollfd *watched, nfds_t count, Clock::time_point deadline) {
    for (;;) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        int ready = poll(watched, count, int(std::max<int64_t>(left.count(), 0)));
        if (ready >= 0 || errno != EINTR) return ready;
    }
}

// Reads what the pipe holds now; false at its end.
bool ReadAvailable(int fd, std::string *text) {
    char chunk[65536];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n > 0)
            text->append(chunk, size_t(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            return n < 0 && errno == EAGAIN;
    }
}

// Waits for the child to end, or the deadline, reading its pipes (-1 for none) meanwhile, so
// that a child with much to say never blocks on a full pipe. A child that outlives the
// deadline is killed with its group.
void Collect(pid_t pid, int outputFd, int errorsFd, Clock::time_point deadline,
             ProcessResult *result) {
    int childEnd = ChildEndDescriptor(pid);
    pollfd watched[] = {{childEnd, POLLIN, 0}, {outputFd, POLLIN, 0}, {errorsFd, POLLIN, 0}};
    std::string *texts[] = {nullptr, &result->output, &result->errors};
    if (childEnd < 0) {
        result->errors += std::string("pidfd_open: ") + strerror(errno) + "\n";
        KillWithGroup(pid);
    }
    for (bool ended = childEnd < 0; !ended;) {
        if (PollUntil(watched, 3, deadline) <= 0) {
            result->timedOut = true;
            KillWithGroup(pid);
            break;
        }
        ended = watched[0].revents != 0;
        for (int i = 1; i < 3; i++) {
            if (watched[i].revents != 0 && !ReadAvailable(watched[i].fd, texts[i]))
                watched[i].fd = -1;
        }
    }
    // What it wrote before it ended is in the pipes; what it left running may write on.
    for (int i = 1; i < 3; i++) {
        if (watched[i].fd >= 0) ReadAvailable(watched[i].fd, texts[i]);
    }
    if (childEnd >= 0) close(childEnd);
    Reap(pid, result);
    if (result->timedOut) result->status = -1;
}

Clock::time_point After(int timeoutMs) {
    return Clock::now() + std::chrono::milliseconds(timeoutMs);
}

// A pipe whose ends close on exec; the parent's end does not block.
bool OpenPipe(int ends[2]) {
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    return true;
}

} // namespace

ProcessResult RunProcess(const Command &command, Streams streams, int timeoutMs) {
    ProcessResult result;
    int output[2], errors[2] = {-1, -1};
    if (!OpenPipe(output) || (streams == Streams::Apart && !OpenPipe(errors))) {
        result.errors = std::string("pipe: ") + strerror(errno) + "\n";
        return result;
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&files, streams == Streams::Apart ? errors[1] : output[1],
                                     STDERR_FILENO);
    pid_t pid = -1;
    int error = Spawn(command, &files, Group::Own, &pid);
    posix_spawn_file_actions_destroy(&files);
    close(output[1]);
    if (errors[1] >= 0) close(errors[1]);
    if (error == 0) {
        Collect(pid, output[0], errors[0], After(timeoutMs), &result);
    } else {
        result.status = 127;
        result.errors = CannotStart(command, error);
    }
    close(output[0]);
    if (errors[0] >= 0) close(errors[0]);
    return result;
}

ProcessResult RunShell(const std::string &commandLine, int timeoutMs) {
    return RunProcess({.argv = {"sh", "-c", commandLine}, .program = "/bin/sh"}, Streams::Apart,
                      timeoutMs);
}

std::string ShellWord(const std::string &word) {
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool HaveTool(const std::string &name) {
    const char *path = getenv("PATH");
    std::string folders = path ? path : "";
    for (size_t start = 0; start <= folders.size();) {
        size_t end = std::min(folders.find(':', start), folders.size());
        std::string candidate = folders.substr(start, end - start) + "/" + name;
        struct stat info;
        if (end > start && stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

std::string Started::Output() const {
    return ReadFileBytes(output);
}

Started StartProcess(const Command &command, const std::string &outputFile) {
    Started process;
    process.output = outputFile;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, outputFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    int error = Spawn(command, &files, Group::Shared, &process.pid);
    posix_spawn_file_actions_destroy(&files);
    if (error != 0) {
        process.pid = -1;
        std::ofstream(outputFile, std::ios::binary | std::ios::app) << CannotStart(command, error);
    }
    return process;
}

ProcessResult WaitForProcess(Started &process, int timeoutMs) {
    ProcessResult result;
    if (process.pid <= 0) return result;
    pollfd watched = {ChildEndDescriptor(process.pid), POLLIN, 0};
    int ready = PollUntil(&watched, 1, After(timeoutMs));
    if (watched.fd >= 0) close(watched.fd);
    if (ready <= 0) {
        result.timedOut = true;
        return result;
    }
    Reap(process.pid, &result);
    process.pid = -1;
    return result;
}

ProcessResult StopProcess(Started &process, int signal) {
    ProcessResult result;
    if (process.pid <= 0) return result;
    kill(process.pid, signal);
    Reap(process.pid, &result);
    process.pid = -1;
    return result;
}

ProcessResult RunForked(const std::function<int()> &child, int timeoutMs) {
    ProcessResult result;
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        _exit(child());
    }
    if (pid < 0) {
        result.errors = std::string("fork: ") + strerror(errno) + "\n";
        return result;
    }
    Collect(pid, -1, -1, After(timeoutMs), &result);
    return result;
}

long StatusKb(pid_t pid, const char *field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return atol(line.c_str() + strlen(field));
    return -1;
}
