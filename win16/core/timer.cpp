// Timers: each due timer yields one WM_TIMER however many periods went by. Its periods keep
// the steps they started on, so that a host can leave one wake-up of its own armed for them;
// a message taken a period or more late starts the steps again from then.
#include "core_state.h"

// A timer procedure is refused: a 32-bit lParam cannot carry it, and the program takes its
// ticks as messages.
UINT WINAPI SetTimer(HWND window, UINT id, UINT period, TIMERPROC proc) {
    if (!FindWindowRecord(window) || proc) return 0;
    KillTimer(window, id);
    Core().timers.push_back({window, id, period, GetTickCount() + period});
    return id ? id : 1;
}

BOOL WINAPI KillTimer(HWND window, UINT id) {
    size_t removed = std::erase_if(
        Core().timers, [&](const Timer &t) { return t.window == window && t.id == id; });
    return removed ? TRUE : FALSE;
}

[[gnu::hot]] DWORD WINAPI GetTickCount(void) {
    return Host().tickCount();
}

void ForgetWindowTimers(HWND window) {
    std::erase_if(Core().timers, [window](const Timer &t) { return t.window == window; });
}

[[gnu::hot]] bool TakeDueTimer(HWND filter, MSG *msg) {
    DWORD now = GetTickCount();
    Timer *first = nullptr;
    for (Timer &t : Core().timers)
        if ((!filter || t.window == filter) && TicksUntil(t.due, now) <= 0 &&
            (!first || TicksUntil(t.due, first->due) < 0))
            first = &t;
    if (!first) return false;
    *msg = {first->window, WM_TIMER, first->id, 0, now, {}};
    first->due = TicksUntil(first->due + first->period, now) > 0 ? first->due + first->period
                                                                 : now + first->period;
    return true;
}

[[gnu::hot]] HostTimer NextTimer() {
    HostTimer next{false, 0, 0};
    for (const Timer &t : Core().timers)
        if (!next.armed || TicksUntil(t.due, next.dueTick) < 0) next = {true, t.due, t.period};
    return next;
}
