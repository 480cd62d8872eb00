// Runs a program as a child process in a chosen directory and locale, capturing its output.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct ProcessResult {
    int status; // the exit status, or 128 + the signal that ended it
    std::string output;
};

// argv[0] is passed as given, so a test can choose how the program sees its own name. The
// child runs with LC_ALL set to locale and no other locale variables, and is killed after 20
// seconds so that a hang fails the test instead of stopping the run.
ProcessResult RunProgram(const std::string &program, const std::vector<std::string> &argv,
                         const std::string &locale, const std::filesystem::path &directory);
