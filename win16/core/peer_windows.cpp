// FindWindow, and the windows of other copies of the program as the queue sees them.
#include "core_state.h"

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

} // namespace

// Another process's window is found by class only: its caption is not known here. Looking for
// a class that no one has claims it, so that of two copies starting together one finds the
// other.
HWND WINAPI FindWindow(LPCSTR className, LPCSTR windowName) {
    if (!className) return 0;
    if (const Window *w = LocalWindowOfClass(className, windowName)) return w->handle;
    if (ClaimPeerClass(className) != PeerClaim::Elsewhere) return 0;
    return PeerWindowHandle(className);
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

void TakePeerMessages() {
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
