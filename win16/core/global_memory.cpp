// The global heap: blocks of the program's for the clipboard and whatever outlives a message.
#include "core_state.h"

HGLOBAL WINAPI GlobalAlloc(UINT flags, DWORD bytes) {
    return AllocateHeapBlock(Core().globalHeap, bytes, (flags & GMEM_MOVEABLE) != 0);
}

void FAR *WINAPI GlobalLock(HGLOBAL memory) {
    return LockHeapBlock(Core().globalHeap, memory);
}

BOOL WINAPI GlobalUnlock(HGLOBAL memory) {
    HeapBlock *block = FindHeapBlock(Core().globalHeap, memory);
    if (!block || block->locks == 0) return FALSE;
    return --block->locks > 0;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL memory) {
    return FreeHeapBlock(Core().globalHeap, memory) ? 0 : memory;
}
