// The blocks of a heap and the room they take.
#include "memory_heap.h"

#include "core_state.h"

namespace {

size_t Cost(const MemoryHeap &heap, DWORD bytes) {
    return (size_t{bytes} + heap.granule - 1) / heap.granule * heap.granule + heap.header;
}

} // namespace

// A block starts zeroed whatever the flags: there is no cheaper kind of memory to give.
HANDLE AllocateHeapBlock(MemoryHeap &heap, DWORD bytes, bool moveable) {
    size_t cost = Cost(heap, bytes);
    if (cost > heap.room - heap.used) return 0;
    HANDLE handle = FreeHandleIn(heap.blocks, heap.last);
    if (!handle) return 0;
    std::unique_ptr<void, FreeHeapMemory> memory(calloc(1, bytes ? bytes : 1));
    if (!memory) return 0;
    heap.blocks[handle] = {std::move(memory), bytes, cost, moveable, 0};
    heap.used += cost;
    return handle;
}

HeapBlock *FindHeapBlock(MemoryHeap &heap, HANDLE handle) {
    auto it = heap.blocks.find(handle);
    return it == heap.blocks.end() ? nullptr : &it->second;
}

void *LockHeapBlock(MemoryHeap &heap, HANDLE handle) {
    HeapBlock *block = FindHeapBlock(heap, handle);
    if (!block) return nullptr;
    if (block->moveable) ++block->locks;
    return block->memory.get();
}

bool FreeHeapBlock(MemoryHeap &heap, HANDLE handle) {
    auto it = heap.blocks.find(handle);
    if (it == heap.blocks.end() || it->second.locks > 0) return false;
    heap.used -= it->second.cost;
    heap.blocks.erase(it);
    return true;
}
