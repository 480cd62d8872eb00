// Writes profile values from a process of its own, so that tests can kill it mid-write, limit
// its file size as a full disk would, or hold it to the permissions of the folder.
//   profile_writer loop FILE PADDING      writes n=1, 2, 3 ... until killed
//   profile_writer once FILE SECTION KEY VALUE [--max-file-size BYTES] [--bound-by-permissions]
#include "win16.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <linux/capability.h>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

int Loop(const char *file, size_t padding) {
    std::string pad(padding, 'x');
    if (!WritePrivateProfileString("P", "pad", pad.c_str(), file)) return 1;
    for (long n = 1;; ++n)
        if (!WritePrivateProfileString("P", "n", std::to_string(n).c_str(), file)) return 1;
}

// Root is let past any permission bits: it gives up the powers that let it and stays the owner
// of what it made, so that the bits hold it as they hold any owner. A change of user instead
// would keep the leak checker out of the process where only root may trace another.
bool GiveUpPermissionOverrides() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[_LINUX_CAPABILITY_U32S_3];
    if (syscall(SYS_capget, &header, caps) != 0) return false;
    for (int power : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        caps[power / 32].effective &= ~(1u << power % 32);
    return syscall(SYS_capset, &header, caps) == 0;
}

bool Restrict(int argc, char **argv) {
    for (int i = 6; i < argc; ++i) {
        if (!strcmp(argv[i], "--max-file-size") && i + 1 < argc) {
            signal(SIGXFSZ, SIG_IGN);
            rlim_t size = strtoull(argv[++i], nullptr, 10);
            rlimit limit{size, size};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
        } else if (!strcmp(argv[i], "--bound-by-permissions")) {
            if (!GiveUpPermissionOverrides()) return false;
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
