// Writes profile values from a process of its own, so that tests can kill it mid-write, limit
// its file size as a full disk would, or run it as a user who may not write the folder.
//   profile_writer loop FILE PADDING      writes n=1, 2, 3 ... until killed
//   profile_writer once FILE SECTION KEY VALUE [--max-file-size BYTES] [--as-nobody]
#include "win16.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

int Loop(const char *file, size_t padding) {
    std::string pad(padding, 'x');
    if (!WritePrivateProfileString("P", "pad", pad.c_str(), file)) return 1;
    for (long n = 1;; ++n)
        if (!WritePrivateProfileString("P", "n", std::to_string(n).c_str(), file)) return 1;
}

bool Restrict(int argc, char **argv) {
    for (int i = 6; i < argc; ++i) {
        if (!strcmp(argv[i], "--max-file-size") && i + 1 < argc) {
            signal(SIGXFSZ, SIG_IGN);
            rlim_t size = strtoull(argv[++i], nullptr, 10);
            rlimit limit{size, size};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
        } else if (!strcmp(argv[i], "--as-nobody")) {
            // Root writes anywhere: become a user that the folder's permissions apply to.
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return false;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 4 && !strcmp(argv[1], "loop")) return Loop(argv[2], strtoul(argv[3], nullptr, 10));
    if (argc >= 6 && !strcmp(argv[1], "once")) {
        if (!Restrict(argc, argv)) return 2;
        return WritePrivateProfileString(argv[3], argv[4], argv[5], argv[2]) ? 0 : 1;
    }
    return 2;
}
