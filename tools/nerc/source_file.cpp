// Reading nerc's input files whole, and the folder that a file's own paths start from.
#include "source_file.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool ReadOpened(int fd, const std::string &path, std::string &text, Diagnostic &d) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return Fail(d, path, Problem::CannotRead, errno);
    if (S_ISDIR(st.st_mode)) return Fail(d, path, Problem::IsFolder);
    if (!S_ISREG(st.st_mode)) return Fail(d, path, Problem::NotRegularFile);
    if (static_cast<uint64_t>(st.st_size) > MaxSourceFileSize)
        return Fail(d, path, Problem::TooLarge);
    text.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < text.size()) {
        ssize_t n = read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(d, path, Problem::CannotRead, errno);
        if (n == 0) break; // the file shrank while it was read
        got += static_cast<size_t>(n);
    }
    text.resize(got);
    return true;
}

} // namespace

bool ReadSourceFile(const std::string &path, std::string &text, Diagnostic &d) {
    // Non-blocking, so that opening a FIFO does not wait for a writer before it is refused.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Fail(d, path, Problem::CannotOpen, errno);
    bool ok = ReadOpened(fd, path, text, d);
    close(fd);
    return ok;
}

std::string DirectoryOf(const std::string &path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}
