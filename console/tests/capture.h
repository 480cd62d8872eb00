// Runs a piece of console output into a string.
#pragma once

#include "console_output.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

template <typename Write> std::string Capture(TerminalCharset charset, Write write) {
    FILE *file = tmpfile();
    auto out =
        std::make_unique<ConsoleOutput>(ConsoleOutput{.descriptor = fileno(file), .charset = charset});
    write(out.get());
    FlushConsole(out.get());
    std::string text;
    rewind(file);
    char piece[4096];
    for (size_t length; (length = fread(piece, 1, sizeof piece, file)) > 0;)
        text.append(piece, length);
    fclose(file);
    return text;
}

// In UTF-8, or as the DOS console's code page 850 bytes.
template <typename Write> std::string Capture(bool utf8, Write write) {
    return Capture(utf8 ? TerminalCharset::Utf8 : TerminalCharset::CodePage850, write);
}
