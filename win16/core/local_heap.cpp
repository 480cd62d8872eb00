// The local heap: fixed, zero-filled blocks under a 64 KB limit, each with its handle.
#include "core_state.h"
#include "win16_dialogs.h"

#include <cstdlib>

namespace {

// A block costs its size, rounded up to whole words, and a header word, as in a data segment.
constexpr size_t HeapLimit = 0x10000;

size_t Cost(UINT bytes) {
    return (bytes + 1u) / 2 * 2 + 2;
}

struct Block {
    void *memory;
    size_t cost;
};

struct LocalHeap {
    std::map<HLOCAL, Block> blocks;
    HLOCAL last = 0;
    size_t used = 0;
};

LocalHeap &Heap() {
    static LocalHeap heap;
    return heap;
}

} // namespace

// LMEM_ZEROINIT or not, a block starts zeroed: there is no cheaper kind of memory to give.
HLOCAL WINAPI LocalAlloc(UINT, UINT bytes) {
    LocalHeap &h = Heap();
    if (h.used + Cost(bytes) > HeapLimit) return 0;
    HLOCAL handle = FreeHandleIn(h.blocks, h.last);
    void *memory = handle ? calloc(1, bytes ? bytes : 1) : nullptr;
    if (!memory) return 0;
    h.blocks[handle] = {memory, Cost(bytes)};
    h.used += Cost(bytes);
    return handle;
}

void *WINAPI LocalLock(HLOCAL memory) {
    auto it = Heap().blocks.find(memory);
    return it == Heap().blocks.end() ? nullptr : it->second.memory;
}

HLOCAL WINAPI LocalFree(HLOCAL memory) {
    LocalHeap &h = Heap();
    auto it = h.blocks.find(memory);
    if (it == h.blocks.end()) return memory;
    free(it->second.memory);
    h.used -= it->second.cost;
    h.blocks.erase(it);
    return 0;
}
