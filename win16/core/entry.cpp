// The program's start, as Windows started a program: the host, the program's instance (its
// module file, or the NE image built into it), then WinMain with the command line, whose result
// is the exit status. The options every program answers alike end the start before the host.
#include "ansi_text.h"
#include "host.h"
#include "standard_options.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv) {
    if (argc < 1) return 1;
    const char *program = argv[0];
    if (std::optional<int> status = HandleStandardOption(argc, argv)) return *status;
    if (!Win16StartHost(argc, argv)) return 1;
    HINSTANCE instance = Win16LoadProgramInstance(program, Win16EmbeddedImage());
    if (!instance) {
        fprintf(stderr, "%s: los recursos del programa están dañados\n", program);
        return 1;
    }
    std::string commandLine;
    for (int i = 1; i < argc; ++i)
        commandLine += (i > 1 ? " " : "") + Utf8ToAnsi(argv[i]);
    return WinMain(instance, 0, commandLine.data(), SW_SHOWNORMAL);
}
