// The global heap, where a program puts what outlives its own data segment or goes to another
// program (the clipboard's data). Included by win16.h.
#pragma once

#include "win16.h"

typedef HANDLE HGLOBAL;

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_DDESHARE 0x2000
#define GMEM_SHARE GMEM_DDESHARE
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// A block of bytes, zero-filled whatever the flags; 0 when the heap has no room for it (at most
// 16 MB less 64 KB in all, the largest block Windows 3.1 gave in enhanced mode). A moveable
// block counts its locks. Each program has its global heap to itself here and a block lives
// until it is freed, so GMEM_DDESHARE changes nothing.
HGLOBAL WINAPI GlobalAlloc(UINT flags, DWORD bytes);
// The block's address, a moveable block locked once more; nullptr for 0 or a freed block.
void FAR *WINAPI GlobalLock(HGLOBAL memory);
// Non-zero while the block stays locked.
BOOL WINAPI GlobalUnlock(HGLOBAL memory);
// 0 once freed; the handle itself when it is no block, or a locked one, which stays.
HGLOBAL WINAPI GlobalFree(HGLOBAL memory);
