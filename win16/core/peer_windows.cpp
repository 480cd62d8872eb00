// FindWindow, and the windows of other copies of the program as the queue sees them.
#include "core_state.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

const Window *LocalWindowOfClass(LPCSTR className, LPCSTR windowName) {
    for (const auto &[handle, w] : Core().windows)
        if (!w.destroying && !(w.style & WS_CHILD) && NameEquals(w.windowClass->name, className) &&
            (!windowName || NameEquals(w.caption, windowName)))
            return &w;
    return nullptr;
}

HWND PeerWindowHandle(const std::string &className) {
    for (const auto &[handle, name] : Core().peerWindows)
        if (NameEquals(name, className.c_str())) return handle;
    HWND handle = NewWindowHandle();
    if (handle) Core().peerWindows[handle] = className;
    return handle;
}

void Deliver(HWND window, const PeerMessage &m) {
    PostMessage(window, m.message, m.wParam, m.lParam);
}

// A copy that holds the class but does not answer cannot be reached, and a second copy must
// not start beside it: the start ends here.
[[noreturn]] void GiveUpOnSilentCopy() {
    fprintf(stderr, "%s: ya hay una copia en marcha, pero no responde; no se abre otra\n",
            Win16ProgramName().lowerCase.c_str());
    fflush(nullptr);
    _Exit(1); // a host's teardown belongs to a program that returns from its loop
}

} // namespace

// Another process's window is found by class only: its caption is not known here. Looking for
// a class that no one has claims it, so that of two copies starting together one finds the
// other.
HWND WINAPI FindWindow(LPCSTR className, LPCSTR windowName) {
    if (!className) return 0;
    if (const Window *w = LocalWindowOfClass(className, windowName)) return w->handle;
    PeerClaim claim = ClaimPeerClass(className);
    if (claim == PeerClaim::Unanswered) GiveUpOnSilentCopy();
    return claim == PeerClaim::Elsewhere ? PeerWindowHandle(className) : 0;
}

void ClaimClassForWindow(const Window &w) {
    if (w.style & WS_CHILD || ClaimPeerClass(w.windowClass->name) != PeerClaim::Ours) return;
    auto waiting = Core().peerWaiting.extract(w.windowClass->name);
    if (!waiting.empty()) {
        for (const PeerMessage &m : waiting.mapped())
            Deliver(w.handle, m);
    }
}

void ReleaseClassOfWindow(const Window &w) {
    if (w.style & WS_CHILD) return;
    for (const auto &[handle, other] : Core().windows)
        if (handle != w.handle && !(other.style & WS_CHILD) && other.windowClass == w.windowClass)
            return;
    ReleasePeerClass(w.windowClass->name);
}

void Win16HostDescriptorReadable(int fd) {
    std::span<const int> channel = PeerListeningSockets();
    if (std::find(channel.begin(), channel.end(), fd) != channel.end()) ServePeerSockets();
}

[[gnu::hot]] void TakePeerMessages() {
    for (const auto &[className, m] : ReceivePeerMessages()) {
        if (const Window *w = LocalWindowOfClass(className.c_str(), nullptr))
            Deliver(w->handle, m);
        else
            Core().peerWaiting[className].push_back(m);
    }
}

bool PostToPeer(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendPeerMessage(Core().peerWindows[window], {message, wParam, lParam});
}
