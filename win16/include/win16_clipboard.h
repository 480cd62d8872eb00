// The clipboard, which holds text (CF_TEXT: Windows ANSI, lines ended by CR LF, a zero after)
// for the desktop's other programs. Included by win16.h.
#pragma once

#include "win16.h"
#include "win16_memory.h"

#define CF_TEXT 1

// The clipboard is the window's until CloseClipboard; FALSE while it is open already.
BOOL WINAPI OpenClipboard(HWND window);
// Frees what the clipboard held. FALSE when it is not open.
BOOL WINAPI EmptyClipboard(void);
// The block becomes the clipboard's, which frees it when it is emptied or replaced: the program
// must neither free nor use it after. The handle, or 0 when the clipboard is not open, the
// format is not CF_TEXT or the handle is no block.
HANDLE WINAPI SetClipboardData(UINT format, HANDLE data);
// The desktop's programs see the new contents from now. FALSE when it was not open.
BOOL WINAPI CloseClipboard(void);
