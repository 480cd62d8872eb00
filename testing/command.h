// Test support: run a program as a process, and a scratch directory that cleans up after itself.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

struct CommandResult {
    int status = -1; // exit status, or -1 when the process did not exit normally
    std::string output;
};

// Runs a shell command line and collects its standard output.
inline CommandResult RunCommand(const std::string &command) {
    CommandResult r;
    FILE *p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        r.output.append(buf, n);
    int w = pclose(p);
    r.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
    return r;
}

// Quotes a word for the shell.
inline std::string ShellWord(const std::string &s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct ScratchDir {
    std::filesystem::path path;
    ScratchDir() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "refrano-test-XXXXXX").string();
        path = mkdtemp(tmpl.data()) ? tmpl : "";
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;

    std::string Write(const std::string &name, const std::string &bytes) const {
        std::filesystem::path f = path / name;
        std::ofstream(f, std::ios::binary) << bytes;
        return f.string();
    }
    std::string operator/(const std::string &name) const { return (path / name).string(); }
};

inline std::string ReadFileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool HaveTool(const std::string &name) {
    return RunCommand("command -v " + name + " >/dev/null 2>&1 && echo y").output == "y\n";
}
