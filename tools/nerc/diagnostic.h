// Every failure of nerc is reported as one message naming the file and line at fault.
#pragma once

#include <string>

struct Diagnostic {
    std::string file;
    int line = 0;
    std::string message;
};

// Fills d and gives false, so that a parser can write `return Fail(d, file, line, "...")`.
inline bool Fail(Diagnostic &d, const std::string &file, int line, std::string message) {
    d = {file, line, std::move(message)};
    return false;
}
