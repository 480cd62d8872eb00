// Whole-file reads, and replacements that are synced and renamed into place.
#include "durable_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A leftover younger than this may belong to a writer that has made its file and not yet
// locked it; a writer that runs keeps its lock however long it takes.
constexpr time_t LeftoverAgeSeconds = 10;

constexpr char TemporarySuffix[] = ".XXXXXX";

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

std::string Folder(const std::string &path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool MakeFolders(const std::string &folder) {
    struct stat st;
    if (stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    std::string parent = Folder(folder);
    if (parent != folder && !MakeFolders(parent)) return false;
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// The rename is only durable once the folder's entry is on disk too.
void SyncFolder(const std::string &folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// The file that path names in the end: a symbolic link is followed (a relative one from its
// own folder), so that the link stays and the file it names is the one replaced. A loop of
// links ends at a link, which the read before any write has already refused.
std::string FinalTarget(const std::string &path) {
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {
        char link[PATH_MAX];
        ssize_t n = readlink(target.c_str(), link, sizeof link);
        if (n <= 0 || n == static_cast<ssize_t>(sizeof link)) return target;
        std::string next(link, static_cast<size_t>(n));
        target = next[0] == '/' ? next : Folder(target) + "/" + next;
    }
    return target;
}

FileIdentity IdentityFrom(const struct stat &st) {
    return {st.st_dev, st.st_ino, st.st_size,
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// A name that mkostemp made from the file's name and our suffix.
bool IsTemporaryName(const std::string &name, const std::string &fileName) {
    size_t suffix = sizeof TemporarySuffix - 2; // the X's
    if (name.size() != fileName.size() + 1 + suffix || !name.starts_with(fileName + "."))
        return false;
    return std::all_of(name.end() - static_cast<long>(suffix), name.end(),
                       [](char c) { return isalnum(static_cast<unsigned char>(c)); });
}

// Opened without following a link, it must be the same regular file of ours, old enough, and
// no writer may hold its lock; the lock is held while the name goes.
void RemoveIfLeftover(int folderFd, const char *name, time_t now) {
    struct stat seen;
    if (fstatat(folderFd, name, &seen, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (!S_ISREG(seen.st_mode) || seen.st_uid != geteuid() || seen.st_nlink != 1 ||
        now - seen.st_mtim.tv_sec < LeftoverAgeSeconds)
        return;
    int fd = openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat opened;
    if (fstat(fd, &opened) == 0 && opened.st_ino == seen.st_ino && opened.st_dev == seen.st_dev &&
        flock(fd, LOCK_EX | LOCK_NB) == 0)
        unlinkat(folderFd, name, 0);
    close(fd);
}

} // namespace

// Opening a device can act on it, and opening a FIFO waits for a writer: what is no regular
// file is not opened, and the open does not wait should it become one in between.
FileReadResult ReadFileUpTo(const std::string &path, size_t limit, std::string *bytes,
                            std::optional<FileIdentity> *identity) {
    bytes->clear();
    identity->reset();
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? FileReadResult::Missing : FileReadResult::Failed;
    *identity = IdentityFrom(st);
    if (!S_ISREG(st.st_mode)) return FileReadResult::NotRegular;
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? FileReadResult::Missing : FileReadResult::Failed;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return FileReadResult::NotRegular;
    }
    *identity = IdentityFrom(st);
    bytes->reserve(std::min(static_cast<size_t>(st.st_size), limit));
    FileReadResult result = FileReadResult::Read;
    char chunk[65536];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) result = FileReadResult::Failed;
        if (n <= 0) break;
        size_t room = limit - bytes->size();
        bytes->append(chunk, std::min(static_cast<size_t>(n), room));
        if (static_cast<size_t>(n) > room) {
            result = FileReadResult::TooLarge;
            break;
        }
    }
    close(fd);
    return result;
}

std::optional<FileIdentity> IdentityOf(const std::string &path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return std::nullopt;
    return IdentityFrom(st);
}

bool MayReplaceFile(const std::string &path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return errno == ENOENT;
    return S_ISREG(st.st_mode) && (st.st_mode & 0222) != 0 &&
           faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

bool ReplaceFileDurably(const std::string &path, std::string_view bytes, FileIdentity *written) {
    if (!MakeFolders(Folder(path))) return false;
    std::string target = FinalTarget(path);
    if (!MayReplaceFile(target)) return false;
    std::string temp = target + TemporarySuffix;
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    struct stat old, now;
    bool ok = flock(fd, LOCK_EX) == 0 &&
              (stat(target.c_str(), &old) != 0 || fchmod(fd, old.st_mode & 07777) == 0) &&
              WriteAll(fd, bytes) && fsync(fd) == 0 && fstat(fd, &now) == 0;
    ok = ok && rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    close(fd); // the lock goes with it, after the rename
    if (!ok) return false;
    *written = IdentityFrom(now);
    SyncFolder(Folder(target));
    return true;
}

void RemoveLeftoverTemporaries(const std::string &path) {
    std::string target = FinalTarget(path);
    DIR *folder = opendir(Folder(target).c_str());
    if (!folder) return;
    std::string fileName = BaseName(target);
    time_t now = time(nullptr);
    while (const dirent *entry = readdir(folder))
        if (IsTemporaryName(entry->d_name, fileName))
            RemoveIfLeftover(dirfd(folder), entry->d_name, now);
    closedir(folder);
}
