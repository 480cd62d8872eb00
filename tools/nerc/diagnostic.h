// Every failure of nerc is reported as one record naming the file and line at fault; each
// front end words it for its own user.
#pragma once

#include <string>
#include <string_view>

// What went wrong. A fault in a source's text carries the reader's own words (a developer's
// English: the sources are the project's); the others are worded by the front end.
enum class Problem {
    InSource,   // message says what
    CannotOpen, // error: the cause
    CannotRead, // error: the cause
    IsFolder,
    NotRegularFile,
    TooLarge,         // over MaxSourceFileSize
    CannotCreate,     // the output's temporary file; error: the cause
    CannotWrite,      // error: the cause
    OutputNotRegular, // the output is a device, a FIFO, a folder
    OutputIsInput,
    OutputLinkLoop,
    NoQuoteLeft, // a user's collection from which every quote was left out
};

struct Diagnostic {
    std::string file;
    int line = 0;
    Problem problem = Problem::InSource;
    int error = 0; // errno, for the problems that have a cause
    std::string message;
};

// Fills d and gives false, so that a parser can write `return Fail(d, file, line, "...")`.
inline bool Fail(Diagnostic &d, const std::string &file, int line, std::string message) {
    d = {file, line, Problem::InSource, 0, std::move(message)};
    return false;
}

// The same for a problem with a file as a whole.
inline bool Fail(Diagnostic &d, const std::string &file, Problem problem, int error = 0) {
    d = {file, 0, problem, error, {}};
    return false;
}

// nerc's own English words for d, without the place.
std::string EnglishMessage(const Diagnostic &d);

// A file name or a piece of text as it may go to a terminal: every control (C0, DEL, C1, raw
// or in UTF-8) and every byte that is not UTF-8 is written as \xHH, so that nothing in it
// drives the terminal.
std::string EscapedForTerminal(std::string_view text);
