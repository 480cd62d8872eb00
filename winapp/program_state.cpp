// The program's values for the whole run, and their set-up at start.
#include "program_state.h"


#include <cstdint>

namespace {

// The context carries the instance handle itself.
int16_t LoadInstanceString(void *instance, int16_t n, char *buffer, int16_t size) {
    auto handle = static_cast<HINSTANCE>(reinterpret_cast<uintptr_t>(instance));
    return LoadString(handle, static_cast<UINT>(n), buffer, size);
}

} // namespace

HINSTANCE programInstance;
int16_t quoteCount;
DisplaySettings displaySettings;
QuoteState quoteState;

QuoteStringSource InstanceStrings(HINSTANCE instance) {
    return {LoadInstanceString, reinterpret_cast<void *>(static_cast<uintptr_t>(instance))};
}

// The records start as static storage does, so that a second set-up in one process (the
// tests') begins from what the first one did.
void SetUpProgramState(HINSTANCE instance) {
    programInstance = instance;
    // Below 1 when the entry is missing or not a number: the choice then falls back to entry 1.
    char text[80];
    quoteCount = ReadQuoteCount(InstanceStrings(instance), text, sizeof text);
    quoteState = QuoteState{};
    InitQuoteState(quoteState);
    displaySettings = DisplaySettings{};
    ReadDisplaySettings(displaySettings);
}
