// refrano's own WinMain on the headless host, left running through hours of virtual time with
// short phases, so that a day of show-and-hide cycles passes in seconds: the resident memory
// after each virtual hour shows whether anything grows as the program lives on.
//
// Usage: refrano_headless_hours [hours] [seconds-shown] [seconds-hidden]   (4, 1, 1)
#include "headless.h"
#include "headless_program.h"
#include "main_window.h"
#include "process.h"
#include "program_image.h"
#include "scratch_dir.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char **argv) {
    int hours = argc > 1 ? atoi(argv[1]) : 4;
    int shown = argc > 2 ? atoi(argv[2]) : 1;
    int hidden = argc > 3 ? atoi(argv[3]) : 1;
    if (hours < 1 || shown < 1 || hidden < 1) {
        fprintf(stderr, "usage: %s [hours] [seconds-shown] [seconds-hidden]\n", argv[0]);
        return 2;
    }
    // A configuration and runtime folder of its own, with the phases asked for.
    ScratchDir scratch;
    std::filesystem::create_directories(scratch / "config/refrano");
    scratch.Write("config/refrano/REFRANO.INI", "[Config]\r\nSecsVisible=" + std::to_string(shown) +
                                                    "\r\nSecsOculto=" + std::to_string(hidden) +
                                                    "\r\n");
    setenv("XDG_CONFIG_HOME", (scratch / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", scratch.path.c_str(), 1);

    HeadlessStart();
    HINSTANCE instance = Win16LoadInstance(Win16EmbeddedImage());
    HeadlessLaunch([instance] {
        char commandLine[] = "";
        return WinMain(instance, 0, commandLine, SW_SHOWNORMAL);
    });
    printf("virtual hours  resident KB  paints\n");
    printf("%13d  %11ld\n", 0, StatusKb(getpid(), "VmRSS:"));
    HWND window = FindWindow(MainWindowClass, nullptr);
    for (int hour = 1; hour <= hours && !HeadlessProgramEnded(); ++hour) {
        HeadlessRun(3'600'000);
        printf("%13d  %11ld  %6d\n", hour, StatusKb(getpid(), "VmRSS:"), HeadlessDrawingsDone(window));
    }
    bool ended = HeadlessProgramEnded();
    HeadlessStopProgram();
    if (ended) {
        fprintf(stderr, "the program ended by itself\n");
        return 1;
    }
    return 0;
}
