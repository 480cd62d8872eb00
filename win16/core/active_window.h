// Other programs' windows as the program sees them: GetActiveWindow gives a stand-in handle
// for the window of another program, whose instance names that program's file.
#pragma once

#include "win16.h"

// The stand-in instance of another program's window that GetActiveWindow gave, else 0.
HINSTANCE OtherProgramInstance(HWND window);
