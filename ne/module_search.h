// Where a program finds its module file (REFRANO.EXE for refrano), the same way for the console
// viewer and the layer: beside the program, then in the user's data folder, then in the
// installed data folder and the system's data folders.
#pragma once

#include <cstddef>

// One of the user's base folders: $variable when it is an absolute path, else underHome in the
// home folder ($HOME when absolute, else the user's entry in the password database). False when
// there is none, or it does not fit in the size bytes of path.
bool UserBaseFolder(const char *variable, const char *underHome, char *path, size_t size);

// The user's data folder for folder: $XDG_DATA_HOME/folder, or ~/.local/share/folder when
// XDG_DATA_HOME is unset, empty or relative.
bool UserDataFolder(const char *folder, char *path, size_t size);

// The places, in order: the directory of ownPath as given (a '/' or '\' in it), the directory of
// the running program with every link resolved, the user's data folder, the installed data
// folder's folder, and folder in each of $XDG_DATA_DIRS (by default
// /usr/local/share:/usr/share). Relative system data folders are ignored, as is a place whose
// path does not fit. Gives true with the first existing entry named
// fileName in path; false with the installed data folder's path there. path holds size bytes.
bool FindModuleFile(const char *ownPath, const char *folder, const char *fileName, char *path,
                    size_t size);

// FindModuleFile's search, for a program that reads the file at once: each place is tried with
// an open with flags (as open(2) takes them), not a stat and then an open. *descriptor is the
// entry found, opened; -1 where none was found, or where the one found exists but did not open.
bool OpenModuleFile(const char *ownPath, const char *folder, const char *fileName, int flags,
                    char *path, size_t size, int *descriptor);
