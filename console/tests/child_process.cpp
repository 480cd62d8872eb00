#include "child_process.h"

#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

bool IsLocaleVariable(const char *entry) {
    return strncmp(entry, "LC_", 3) == 0 || strncmp(entry, "LANG=", 5) == 0 ||
           strncmp(entry, "LANGUAGE=", 9) == 0;
}

std::vector<std::string> ChildEnvironment(const std::string &locale) {
    std::vector<std::string> variables;
    for (char **entry = environ; *entry != nullptr; entry++) {
        if (!IsLocaleVariable(*entry)) variables.emplace_back(*entry);
    }
    variables.push_back("LC_ALL=" + locale);
    return variables;
}

std::vector<char *> Pointers(std::vector<std::string> &strings) {
    std::vector<char *> pointers;
    for (std::string &s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

ProcessResult RunProgram(const std::string &program, const std::vector<std::string> &argv,
                         const std::string &locale, const std::filesystem::path &directory) {
    std::vector<std::string> arguments = argv;
    std::vector<std::string> environment = ChildEnvironment(locale);
    std::vector<char *> argumentPointers = Pointers(arguments);
    std::vector<char *> environmentPointers = Pointers(environment);

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {-1, "pipe failed"};
    pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        if (chdir(directory.c_str()) != 0) _exit(126);
        alarm(20);
        execve(program.c_str(), argumentPointers.data(), environmentPointers.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    ProcessResult result = {-1, ""};
    char chunk[4096];
    for (ssize_t n; (n = read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
        result.output.append(chunk, size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child) {
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return result;
}
