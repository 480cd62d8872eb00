// The collection's path: the module search, then a broken link beside the program.
#include "quote_file.h"

#include "module_search.h"

#include <climits>
#include <cstring>
#include <initializer_list>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// fileName in the directory of program, in path, when it is there as a link; false when program
// names no directory or the path does not fit.
bool LinkBeside(const char *program, const char *fileName, char *path, size_t size) {
    const char *slash = strrchr(program, '/');
    if (slash == nullptr) return false;
    size_t directory = size_t(slash + 1 - program);
    size_t name = strlen(fileName);
    if (directory + name >= size) return false;
    memcpy(path, program, directory);
    memcpy(path + directory, fileName, name + 1);
    struct stat status;
    return lstat(path, &status) == 0 && S_ISLNK(status.st_mode);
}

// The search took every link that leads to something: one found here leads nowhere. A function
// of its own, so that a search that finds the file takes no stack for these paths.
[[gnu::noinline]] void FindBrokenLink(const char *ownPath, const char *fileName, char *path,
                                      size_t size) {
    char candidate[PATH_MAX];
    char running[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", running, sizeof running - 1);
    running[length > 0 ? length : 0] = '\0';
    for (const char *program : {ownPath, static_cast<const char *>(running)}) {
        if (program != nullptr && LinkBeside(program, fileName, candidate, sizeof candidate) &&
            strlen(candidate) < size) {
            strcpy(path, candidate);
            break;
        }
    }
}

} // namespace

bool FindQuoteFile(const char *ownPath, const char *folder, const char *fileName, int flags,
                   char *path, size_t size, int *descriptor) {
    if (OpenModuleFile(ownPath, folder, fileName, flags, path, size, descriptor)) return true;
    FindBrokenLink(ownPath, fileName, path, size);
    return false;
}
