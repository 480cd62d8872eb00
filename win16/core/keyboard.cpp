// Keys for top-level windows, and the state of the keys as the message being handled saw it.
#include "core_state.h"

#include <bitset>

namespace {

// The keys held at the key message being handled; none outside one.
std::bitset<256> &Held() {
    static std::bitset<256> held;
    return held;
}

} // namespace

// Sent rather than queued, so that the keys' state goes with the message it belongs to.
void Win16HostKeyDown(HWND window, UINT virtualKey, bool control, bool shift) {
    if (!FindWindowRecord(window) || virtualKey > 0xFF) return;
    std::bitset<256> outside = Held();
    Held().reset();
    Held().set(virtualKey);
    if (control) Held().set(VK_CONTROL);
    if (shift) Held().set(VK_SHIFT);
    SendMessage(window, WM_KEYDOWN, virtualKey, MAKELPARAM(1, 0));
    Held() = outside;
}

int16_t WINAPI GetKeyState(int16_t virtualKey) {
    bool down =
        virtualKey >= 0 && virtualKey <= 0xFF && Held().test(static_cast<size_t>(virtualKey));
    return down ? static_cast<int16_t>(0x8000) : int16_t{0};
}
