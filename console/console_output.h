// Where the viewer's code page 850 text goes: standard output, or a test's stream.
#pragma once

#include <cstddef>
#include <cstdio>

struct ConsoleOutput {
    FILE *stream;
    bool utf8; // the terminal takes UTF-8: each byte 0x80 and up goes out as its character
};

void PutText(ConsoleOutput out, const char *text, size_t length);
void PutText(ConsoleOutput out, const char *text);
void PutChar(ConsoleOutput out, char c);
