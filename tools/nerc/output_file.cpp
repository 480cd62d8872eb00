// Writing nerc's output: through symbolic links, to regular files only, never over an input.
#include "output_file.h"

#include "source_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As the kernel does, a chain of links this long is taken for a loop.
constexpr int MaxLinksFollowed = 40;

bool SameFile(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Writes all of bytes, as many calls as it takes; a short write is retried, so that a full
// disk ends with the cause that the next call gives (no space) rather than none.
bool WriteAll(int fd, const std::string &bytes) {
    for (size_t done = 0; done < bytes.size();) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool ResolveOutputFile(const std::string &path, OutputFile &out, Diagnostic &d) {
    out = {path, false};
    for (int links = 0;; ++links) {
        struct stat st {};
        if (lstat(out.path.c_str(), &st) != 0) {
            if (errno == ENOENT) return true; // a new file, or the one a dangling link names
            return Fail(d, path, Problem::CannotWrite, errno);
        }
        if (!S_ISLNK(st.st_mode)) {
            out.exists = true;
            return S_ISREG(st.st_mode) || Fail(d, path, Problem::OutputNotRegular);
        }
        if (links == MaxLinksFollowed) return Fail(d, path, Problem::OutputLinkLoop);
        char target[PATH_MAX];
        ssize_t n = readlink(out.path.c_str(), target, sizeof target - 1);
        if (n < 0) return Fail(d, path, Problem::CannotWrite, errno);
        std::string next(target, static_cast<size_t>(n));
        out.path = next.starts_with("/") ? next : DirectoryOf(out.path) + next;
    }
}

bool IsOneOfTheInputs(const OutputFile &output, const std::vector<std::string> &inputs) {
    struct stat target {};
    if (!output.exists || stat(output.path.c_str(), &target) != 0) return false;
    for (const std::string &input : inputs) {
        struct stat st {};
        if (stat(input.c_str(), &st) == 0 && SameFile(st, target)) return true;
    }
    return false;
}

bool WriteOutputFile(const OutputFile &output, const std::string &bytes, Diagnostic &d) {
    std::string temp = output.path + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return Fail(d, output.path, Problem::CannotCreate, errno);
    bool ok = WriteAll(fd, bytes) && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
    int err = ok ? 0 : errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && rename(temp.c_str(), output.path.c_str()) == 0) return true;
    if (ok) err = errno;
    unlink(temp.c_str());
    return Fail(d, output.path, Problem::CannotWrite, err);
}
