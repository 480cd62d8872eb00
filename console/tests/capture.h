// Runs a piece of console output into a string.
#pragma once

#include "console_output.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

template <typename Write> std::string Capture(bool utf8, Write write) {
    char *data = nullptr;
    size_t size = 0;
    FILE *stream = open_memstream(&data, &size);
    auto out = std::make_unique<ConsoleOutput>(ConsoleOutput{
        .stream = stream, .charset = utf8 ? TerminalCharset::Utf8 : TerminalCharset::CodePage850});
    write(out.get());
    FlushConsole(out.get());
    fclose(stream);
    std::string text(data, size);
    free(data);
    return text;
}
