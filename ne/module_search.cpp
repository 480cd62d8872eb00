// The search for a program's module file: beside it, then in the data folders.
#include "module_search.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char DefaultSystemDataDirs[] = "/usr/local/share:/usr/share";

// The pieces one after another in path, always terminated; false when they do not fit. Not
// snprintf: a quote on the console takes less time than printf's code takes to be paged in.
bool Join(char *path, size_t size, std::initializer_list<std::string_view> pieces) {
    size_t used = 0;
    for (std::string_view piece : pieces) {
        if (size - used <= piece.size()) {
            path[used] = '\0';
            return false;
        }
        memcpy(path + used, piece.data(), piece.size());
        used += piece.size();
    }
    path[used] = '\0';
    return true;
}

// The part of path up to and with its last '/' or '\'; 0 when it has neither.
size_t DirectoryLength(const char *path) {
    const char *slash = strrchr(path, '/');
    const char *backslash = strrchr(path, '\\');
    const char *last =
        (slash == nullptr || (backslash != nullptr && backslash > slash)) ? backslash : slash;
    return last == nullptr ? 0 : size_t(last + 1 - path);
}

// How a place is looked at: whether its entry exists, or, for a program that reads the entry at
// once, the entry opened with flags, one open in place of a stat and then an open.
struct Look {
    bool opens;
    int flags;
    int descriptor; // the entry opened; -1 for one that exists but does not open
};

// True when the candidate was written into path whole and names something that exists.
bool Exists(const char *path, bool written, Look *look) {
    if (!written) return false;
    if (look->opens) {
        look->descriptor = open(path, look->flags);
        if (look->descriptor >= 0) return true;
        // A file that the user may not read is there all the same: stat tells.
        if (errno == ENOENT) return false;
    }
    struct stat status;
    return stat(path, &status) == 0;
}

bool InDirectoryOf(const char *program, const char *fileName, char *path, size_t size, Look *look) {
    size_t length = DirectoryLength(program);
    if (length == 0) return false;
    return Exists(path, Join(path, size, {{program, length}, fileName}), look);
}

// The running program's path, every link resolved, is read into path itself, and its name
// replaced there: a path that may have been cut is no place to look.
bool BesideRunningProgram(const char *fileName, char *path, size_t size, Look *look) {
    ssize_t length = readlink("/proc/self/exe", path, size);
    if (length <= 0 || size_t(length) >= size) return false;
    path[length] = '\0';
    size_t directory = DirectoryLength(path);
    return directory > 0 &&
           Exists(path, Join(path + directory, size - directory, {fileName}), look);
}

// A data folder counts only as an absolute path; an empty or relative one is ignored.
bool InDataFolder(std::string_view base, const char *folder, const char *fileName, char *path,
                  size_t size, Look *look) {
    if (base.empty() || base[0] != '/') return false;
    return Exists(path, Join(path, size, {base, "/", folder, "/", fileName}), look);
}

bool InUserDataFolder(const char *folder, const char *fileName, char *path, size_t size,
                      Look *look) {
    char base[PATH_MAX];
    return UserDataFolder(folder, base, sizeof base) &&
           Exists(path, Join(path, size, {base, "/", fileName}), look);
}

bool InSystemDataFolders(const char *folder, const char *fileName, char *path, size_t size,
                         Look *look) {
    const char *dirs = getenv("XDG_DATA_DIRS");
    if (dirs == nullptr || dirs[0] == '\0') dirs = DefaultSystemDataDirs;
    for (const char *start = dirs;;) {
        const char *colon = strchr(start, ':');
        size_t length = colon == nullptr ? strlen(start) : size_t(colon - start);
        if (InDataFolder({start, length}, folder, fileName, path, size, look)) return true;
        if (colon == nullptr) return false;
        start = colon + 1;
    }
}

bool InstalledModulePath(const char *folder, const char *fileName, char *path, size_t size) {
    return Join(path, size, {INSTALLED_DATA_DIR, "/", folder, "/", fileName});
}

bool Search(const char *ownPath, const char *folder, const char *fileName, char *path, size_t size,
            Look *look) {
    if (ownPath != nullptr && InDirectoryOf(ownPath, fileName, path, size, look)) return true;
    if (BesideRunningProgram(fileName, path, size, look)) return true;
    if (InUserDataFolder(folder, fileName, path, size, look)) return true;
    if (Exists(path, InstalledModulePath(folder, fileName, path, size), look)) return true;
    if (InSystemDataFolders(folder, fileName, path, size, look)) return true;
    InstalledModulePath(folder, fileName, path, size);
    return false;
}

} // namespace

bool UserBaseFolder(const char *variable, const char *underHome, char *path, size_t size) {
    const char *set = getenv(variable);
    if (set != nullptr && set[0] == '/') return Join(path, size, {set});
    const char *home = getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        const passwd *entry = getpwuid(getuid());
        home = entry != nullptr ? entry->pw_dir : nullptr;
    }
    return home != nullptr && home[0] == '/' && Join(path, size, {home, "/", underHome});
}

bool UserDataFolder(const char *folder, char *path, size_t size) {
    char base[PATH_MAX];
    return UserBaseFolder("XDG_DATA_HOME", ".local/share", base, sizeof base) &&
           Join(path, size, {base, "/", folder});
}

bool FindModuleFile(const char *ownPath, const char *folder, const char *fileName, char *path,
                    size_t size) {
    Look look = {false, 0, -1};
    return Search(ownPath, folder, fileName, path, size, &look);
}

bool OpenModuleFile(const char *ownPath, const char *folder, const char *fileName, int flags,
                    char *path, size_t size, int *descriptor) {
    Look look = {true, flags, -1};
    bool found = Search(ownPath, folder, fileName, path, size, &look);
    *descriptor = look.descriptor;
    return found;
}
