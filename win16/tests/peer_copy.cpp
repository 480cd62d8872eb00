// A program that runs as one copy: the first start keeps running and prints each number it is
// handed; a later start hands its number over and ends. 0 ends the running copy. On the headless
// host, so it needs no display. SIGTERM is caught as a desktop host catches it: the handler only
// notes it, and what it interrupts is restarted.
//   peer_copy NUMBER
#include "headless.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr UINT WM_NUMBER = WM_USER + 3;

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NUMBER:
        printf("got %d\n", static_cast<int16_t>(wParam));
        fflush(stdout);
        if (wParam == 0) DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

void NoteSignal(int) {}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) return 2;
    struct sigaction noted {};
    noted.sa_handler = NoteSignal;
    noted.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &noted, nullptr);
    HeadlessStart();
    auto number = static_cast<WPARAM>(atoi(argv[1]));
    if (HWND other = FindWindow("PeerCopyWnd", nullptr)) {
        puts(PostMessage(other, WM_NUMBER, number, 0) ? "handed over" : "lost");
        return 0;
    }
    WNDCLASS wc{};
    wc.lpfnWndProc = Procedure;
    wc.lpszClassName = "PeerCopyWnd";
    if (!RegisterClass(&wc)) return 1;
    CreateWindowEx(0, "PeerCopyWnd", "", 0, 0, 0, 100, 100, 0, 0, 0, nullptr);
    puts("running");
    fflush(stdout);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0))
        DispatchMessage(&msg);
    return static_cast<int>(msg.wParam);
}
