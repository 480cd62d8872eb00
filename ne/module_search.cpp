// The search for a program's module file: beside it, then in the data folders.
#include "module_search.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char DefaultSystemDataDirs[] = "/usr/local/share:/usr/share";

// The part of path up to and with its last '/' or '\'; 0 when it has neither.
size_t DirectoryLength(const char *path) {
    const char *slash = strrchr(path, '/');
    const char *backslash = strrchr(path, '\\');
    const char *last =
        (slash == nullptr || (backslash != nullptr && backslash > slash)) ? backslash : slash;
    return last == nullptr ? 0 : size_t(last + 1 - path);
}

// Writes the candidate into path; true when it fits and names something that exists.
bool Exists(char *path, size_t size, int written) {
    if (written < 0 || size_t(written) >= size) return false;
    struct stat status;
    return stat(path, &status) == 0;
}

bool InDirectoryOf(const char *program, const char *fileName, char *path, size_t size) {
    size_t length = DirectoryLength(program);
    if (length == 0) return false;
    return Exists(path, size, snprintf(path, size, "%.*s%s", int(length), program, fileName));
}

// A data folder counts only as an absolute path; an empty or relative one is ignored.
bool InDataFolder(const char *base, size_t baseLength, const char *folder, const char *fileName,
                  char *path, size_t size) {
    if (baseLength == 0 || base[0] != '/') return false;
    return Exists(path, size,
                  snprintf(path, size, "%.*s/%s/%s", int(baseLength), base, folder, fileName));
}

bool InUserDataFolder(const char *folder, const char *fileName, char *path, size_t size) {
    char base[PATH_MAX];
    return UserDataFolder(folder, base, sizeof base) &&
           Exists(path, size, snprintf(path, size, "%s/%s", base, fileName));
}

bool InSystemDataFolders(const char *folder, const char *fileName, char *path, size_t size) {
    const char *dirs = getenv("XDG_DATA_DIRS");
    if (dirs == nullptr || dirs[0] == '\0') dirs = DefaultSystemDataDirs;
    for (const char *start = dirs;;) {
        const char *colon = strchr(start, ':');
        size_t length = colon == nullptr ? strlen(start) : size_t(colon - start);
        if (InDataFolder(start, length, folder, fileName, path, size)) return true;
        if (colon == nullptr) return false;
        start = colon + 1;
    }
}

int InstalledModulePath(const char *folder, const char *fileName, char *path, size_t size) {
    return snprintf(path, size, "%s/%s/%s", INSTALLED_DATA_DIR, folder, fileName);
}

} // namespace

bool UserBaseFolder(const char *variable, const char *underHome, char *path, size_t size) {
    const char *set = getenv(variable);
    int written = -1;
    if (set != nullptr && set[0] == '/') {
        written = snprintf(path, size, "%s", set);
    } else {
        const char *home = getenv("HOME");
        if (home == nullptr || home[0] != '/') {
            const passwd *entry = getpwuid(getuid());
            home = entry != nullptr ? entry->pw_dir : nullptr;
        }
        if (home != nullptr && home[0] == '/')
            written = snprintf(path, size, "%s/%s", home, underHome);
    }
    return written >= 0 && size_t(written) < size;
}

bool UserDataFolder(const char *folder, char *path, size_t size) {
    char base[PATH_MAX];
    if (!UserBaseFolder("XDG_DATA_HOME", ".local/share", base, sizeof base)) return false;
    int written = snprintf(path, size, "%s/%s", base, folder);
    return written >= 0 && size_t(written) < size;
}

bool FindModuleFile(const char *ownPath, const char *folder, const char *fileName, char *path,
                    size_t size) {
    if (ownPath != nullptr && InDirectoryOf(ownPath, fileName, path, size)) return true;
    char self[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self);
    if (length > 0 && size_t(length) < sizeof self) {
        self[length] = '\0';
        if (InDirectoryOf(self, fileName, path, size)) return true;
    }
    if (InUserDataFolder(folder, fileName, path, size)) return true;
    if (Exists(path, size, InstalledModulePath(folder, fileName, path, size))) return true;
    if (InSystemDataFolders(folder, fileName, path, size)) return true;
    InstalledModulePath(folder, fileName, path, size);
    return false;
}
