// The queue: sent messages run at once, nested; GetMessage gives posted messages in order,
// then the quit request, then one WM_TIMER of a due timer, then WM_PAINT for a visible window
// that needs it, and otherwise sleeps in the host until something may have come.
//
// What runs for every message is marked hot, here and in the parts it calls: the compiler keeps
// it together, so that a tick after a second asleep finds it in a few pages instead of a dozen.
#include "core_state.h"
#include "profile_cache.h"

namespace {

bool Passes(const MSG &m, HWND window, UINT first, UINT last) {
    if (window && m.hwnd != window) return false;
    return (first == 0 && last == 0) || (m.message >= first && m.message <= last);
}

[[gnu::hot]] bool TakePosted(MSG *msg, HWND window, UINT first, UINT last) {
    std::deque<MSG> &posted = Core().posted;
    for (auto it = posted.begin(); it != posted.end(); ++it) {
        if (!Passes(*it, window, first, last)) continue;
        *msg = *it;
        posted.erase(it);
        return true;
    }
    return false;
}

[[gnu::hot]] bool TakePaint(MSG *msg, HWND window, UINT first, UINT last) {
    for (const auto &[handle, w] : Core().windows) {
        MSG paint{handle, WM_PAINT, 0, 0, 0, {}};
        if (w.visible && w.invalid && Passes(paint, window, first, last)) {
            *msg = paint;
            return true;
        }
    }
    return false;
}

} // namespace

void ForgetWindowMessages(HWND window) {
    std::erase_if(Core().posted, [window](const MSG &m) { return m.hwnd == window; });
}

[[gnu::hot]] LRESULT WINAPI SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const Window *w = FindWindowRecord(window);
    if (!w) return 0;
    // What the procedure writes to profiles reaches the disk once, when the outermost returns.
    HoldProfileWrites();
    LRESULT result = w->proc(window, message, wParam, lParam);
    ReleaseProfileWrites();
    return result;
}

// A message for no window is the program's own, as a thread message was.
BOOL WINAPI PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Core().peerWindows.count(window)) return PostToPeer(window, message, wParam, lParam);
    if (window && !FindWindowRecord(window)) return FALSE;
    Core().posted.push_back({window, message, wParam, lParam, GetTickCount(), {}});
    return TRUE;
}

void WINAPI PostQuitMessage(int16_t exitCode) {
    Core().quitPosted = true;
    Core().quitCode = static_cast<WPARAM>(exitCode);
}

[[gnu::hot]] BOOL WINAPI GetMessage(LPMSG msg, HWND window, UINT first, UINT last) {
    CoreState &core = Core();
    for (;;) {
        // A dialog's loop runs inside a procedure: what was written so far goes before the wait.
        WritePendingProfiles();
        TakePeerMessages();
        if (TakePosted(msg, window, first, last)) return msg->message != WM_QUIT;
        if (core.quitPosted) {
            core.quitPosted = false;
            *msg = {0, WM_QUIT, core.quitCode, 0, GetTickCount(), {}};
            return FALSE;
        }
        MSG timer{window, WM_TIMER, 0, 0, 0, {}};
        if (Passes(timer, window, first, last) && TakeDueTimer(window, msg)) return TRUE;
        if (TakePaint(msg, window, first, last)) {
            msg->time = GetTickCount();
            return TRUE;
        }
        Host().waitForEvents(NextTimer(), PeerListeningSockets());
    }
}

// The host delivers typed characters as WM_CHAR itself, so there is nothing to translate.
BOOL WINAPI TranslateMessage(const MSG *) {
    return FALSE;
}

[[gnu::hot]] LONG WINAPI DispatchMessage(const MSG *msg) {
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}
