// The local heap: fixed, zero-filled blocks under a 64 KB limit, each with its handle.
#include "core_state.h"

// A fixed block keeps no lock count: LocalLock only gives its address.
HLOCAL WINAPI LocalAlloc(UINT, UINT bytes) {
    return AllocateHeapBlock(Core().localHeap, bytes, false);
}

void *WINAPI LocalLock(HLOCAL memory) {
    return LockHeapBlock(Core().localHeap, memory);
}

HLOCAL WINAPI LocalFree(HLOCAL memory) {
    return FreeHeapBlock(Core().localHeap, memory) ? 0 : memory;
}
