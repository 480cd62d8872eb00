// A heap of blocks behind 16-bit handles, with the room its blocks may take in all: the local
// heap of the data segment and the global heap are each one of these, so that an allocation can
// fail as it could there.
#pragma once

#include "win16.h"

#include <cstdlib>
#include <map>
#include <memory>

struct FreeHeapMemory {
    void operator()(void *memory) const { free(memory); }
};

struct HeapBlock {
    std::unique_ptr<void, FreeHeapMemory> memory; // zero-filled when made
    DWORD size;                                   // the bytes asked for
    size_t cost;                                  // what it takes of the heap's room
    bool moveable;                                // locks are counted, and a locked block stays
    UINT locks;
};

struct MemoryHeap {
    size_t room;    // what the blocks may cost in all
    size_t granule; // a block's size is rounded up to whole granules
    size_t header;  // and it costs this much more, for the heap's own record of it
    std::map<HANDLE, HeapBlock> blocks{};
    HANDLE last = 0;
    size_t used = 0;
};

// A new block of bytes, or 0 when the heap has no room or no handle left.
HANDLE AllocateHeapBlock(MemoryHeap &heap, DWORD bytes, bool moveable);
HeapBlock *FindHeapBlock(MemoryHeap &heap, HANDLE handle); // nullptr for 0 or a freed block
// The address of the block, a moveable one locked once more; nullptr for no block.
void *LockHeapBlock(MemoryHeap &heap, HANDLE handle);
// Frees the block unless it is locked; false when it stays (or there was none).
bool FreeHeapBlock(MemoryHeap &heap, HANDLE handle);
