// Runs a piece of console output into a string.
#pragma once

#include "console_output.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

template <typename Write> std::string Capture(TerminalCharset charset, Write write) {
    char *data = nullptr;
    size_t size = 0;
    FILE *stream = open_memstream(&data, &size);
    auto out = std::make_unique<ConsoleOutput>(ConsoleOutput{.stream = stream, .charset = charset});
    write(out.get());
    FlushConsole(out.get());
    fclose(stream);
    std::string text(data, size);
    free(data);
    return text;
}

// In UTF-8, or as the DOS console's code page 850 bytes.
template <typename Write> std::string Capture(bool utf8, Write write) {
    return Capture(utf8 ? TerminalCharset::Utf8 : TerminalCharset::CodePage850, write);
}
