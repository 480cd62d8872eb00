// The core's one state record, its host, and the lookups its parts share.
#include "core_state.h"

#include "letter_case.h"

[[gnu::hot]] CoreState &Core() {
    static CoreState state;
    return state;
}

[[gnu::hot]] const Win16Host &Host() {
    return *Core().host;
}

void Win16SetHost(const Win16Host *host) {
    ClosePeerChannels();
    ForgetGdiState();
    CloseInstanceFiles();
    Core() = CoreState{};
    Core().host = host;
}

[[gnu::hot]] Window *FindWindowRecord(HWND window) {
    auto it = Core().windows.find(window);
    return it == Core().windows.end() ? nullptr : &it->second;
}

bool NameEquals(const std::string &a, LPCSTR b) {
    return SameIgnoringCase(a, b);
}
