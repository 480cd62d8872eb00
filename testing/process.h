// Test support: programs run as processes, waited for with a limit, or started in the
// background and stopped; the one way the tests start another process.
#pragma once

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

enum class Environment {
    Inherited, // the test's own, with the changes asked for
    OnlyGiven, // nothing but the variables set
};

// What to run and how it starts.
struct Command {
    std::vector<std::string> argv{}; // argv[0] is what the program sees as its own name
    std::string program{}; // the file to run; empty: argv[0]. A bare name is found in PATH
    Environment environment = Environment::Inherited;
    std::vector<std::string> set{};    // "NAME=value"
    std::vector<std::string> unset{};  // "NAME"
    std::filesystem::path directory{}; // empty: the test's own working folder
    int extraFd = -1;                  // becomes the child's descriptor 3
};

enum class Streams {
    Apart,    // output is standard output, errors is standard error
    Together, // both in output, in the order they were written
};

constexpr int DefaultTimeoutMs = 20000;

struct ProcessResult {
    int status = -1;       // the exit status; -1 when the process did not exit by itself
    int signal = 0;        // the signal that ended it, 0 when it exited
    bool timedOut = false; // it was still running when the time was up
    std::string output;
    std::string errors;
};

// Runs the command to its end with standard input empty. A child still running when the time
// is up is killed, with whatever it started, and the result says so.
ProcessResult RunProcess(const Command &command, Streams streams = Streams::Apart,
                         int timeoutMs = DefaultTimeoutMs);

// A command line for /bin/sh, for the tests that use the shell's words and pipes.
ProcessResult RunShell(const std::string &commandLine, int timeoutMs = DefaultTimeoutMs);

// Quotes a word for the shell.
std::string ShellWord(const std::string &word);

// Whether a program of that name is in PATH.
bool HaveTool(const std::string &name);

// A process started in the background, its standard output and error in a file.
struct Started {
    pid_t pid = -1; // -1 once it has been waited for, or when it could not start
    std::string output;

    std::string Output() const;
};

Started StartProcess(const Command &command, const std::string &outputFile);

// How it ended; timedOut, and still running, when it did not end within the time.
ProcessResult WaitForProcess(Started &process, int timeoutMs);

// Sends the signal and waits for the end; nothing for a process already waited for.
ProcessResult StopProcess(Started &process, int signal = SIGKILL);

// A figure of the process's /proc status in KB, by its field ("VmRSS:", "VmHWM:"); -1 when none.
long StatusKb(pid_t pid, const char *field);

// Test code that must run in a second process of the test program (a process that changes
// its user, say): its return value is the exit status.
ProcessResult RunForked(const std::function<int()> &child, int timeoutMs = DefaultTimeoutMs);
