// Where a profile file lies: a name without a folder is the program's own file in the user's
// configuration folder, as a bare name in Windows meant the Windows directory.
#pragma once

#include <string>

// "" when the name is empty or no configuration folder can be found.
std::string ProfilePath(const char *file);
