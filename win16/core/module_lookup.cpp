// The program's instance: its module file, found where both programs look for it, or else the
// image built into the program.
#include "host.h"
#include "instance.h"
#include "letter_case.h"
#include "module_search.h"
#include "program_image.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far beyond any NE image: a file larger than this is no module.
constexpr off_t LargestModuleFile = 64 << 20;

bool ReadExactly(int fd, uint8_t *into, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::read(fd, into + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// The rest of the file is exactly these bytes.
bool HoldsImage(int fd, std::span<const uint8_t> image) {
    uint8_t piece[4096];
    for (size_t at = 0; at < image.size(); at += sizeof piece) {
        size_t n = std::min(sizeof piece, image.size() - at);
        if (!ReadExactly(fd, piece, n) || memcmp(piece, image.data() + at, n) != 0) return false;
    }
    return true;
}

enum class ModuleFile { Unreadable, SameAsBuiltIn, Other };

// The file, when it is a regular file of a size a module can have. Opened without waiting, so
// that a FIFO in its place cannot hold the start. A file that holds the very image built into
// the program, as an installed or freshly built module does, is only compared and closed: the
// built-in bytes serve, and the program keeps no second copy of them. Any other is left open in
// *fd, of *size bytes, for its instance to read.
ModuleFile OpenModuleFile(const char *path, std::span<const uint8_t> builtIn, int *fd,
                          size_t *size) {
    *fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (*fd < 0) return ModuleFile::Unreadable;
    struct stat status;
    if (fstat(*fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > LargestModuleFile) {
        close(*fd);
        return ModuleFile::Unreadable;
    }
    *size = size_t(status.st_size);
    if (*size == builtIn.size() && HoldsImage(*fd, builtIn)) {
        close(*fd);
        return ModuleFile::SameAsBuiltIn;
    }
    return ModuleFile::Other;
}

// A module's file is known by its name in capitals, as DOS wrote it.
std::string ModuleFileName(const std::string &module) {
    std::string name = module;
    for (char &c : name)
        c = UpperLetter(c);
    return name + ".EXE";
}

} // namespace

HINSTANCE Win16LoadProgramInstance(const char *program, std::span<const uint8_t> builtIn) {
    const ProgramName &name = Win16ProgramName();
    char path[PATH_MAX + 1];
    if (name.module.empty() ||
        !FindModuleFile(program, name.lowerCase.c_str(), ModuleFileName(name.module).c_str(), path,
                        sizeof path))
        return Win16LoadInstance(builtIn);
    int fd;
    size_t size;
    ModuleFile found = OpenModuleFile(path, builtIn, &fd, &size);
    HINSTANCE instance = found == ModuleFile::SameAsBuiltIn ? Win16LoadInstance(builtIn)
                         : found == ModuleFile::Other       ? Win16LoadFileInstance(fd, size)
                                                            : 0;
    if (instance) return instance;
    fprintf(stderr, "%s: %s no es un módulo válido; se usa la copia que el programa lleva dentro\n",
            program, path);
    return Win16LoadInstance(builtIn);
}
