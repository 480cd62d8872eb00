// Where refranod's collection is: the module search that the window program makes too, and a
// link beside the program that leads nowhere.
#pragma once

#include <cstddef>

// FindModuleFile's search and answer, but where it finds nothing a link of that name beside the
// program (in the directory of ownPath as given, then in the running program's) that leads
// nowhere, dangling or round a loop, is the path given: the user put it there as the file, so
// the failure to open it is the one to tell, not the installed path's.
// The file found is opened with flags: *descriptor, as OpenModuleFile gives it.
bool FindQuoteFile(const char *ownPath, const char *folder, const char *fileName, int flags,
                   char *path, size_t size, int *descriptor);
