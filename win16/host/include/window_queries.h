// Calls of the Windows API that the program makes none of, kept out of its headers: the tests
// ask the core by them whether a window still exists and which control has the focus, and mark
// a window painted so that the next repaint they see is one the program asked for.
#pragma once

#include "win16.h"

BOOL WINAPI IsWindow(HWND window);
HWND WINAPI GetFocus(void);
// A rectangle that leaves some of the invalid one uncovered validates nothing.
void WINAPI ValidateRect(HWND window, LPCRECT rect);
