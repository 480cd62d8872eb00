// Fuzzing the console viewer's NE reader: the input's first byte picks the mode (random, box,
// list, list with a delimiter, and the options' filtered draw, quote of the day and search),
// the rest is the REFRANO.EXE the viewer reads.
#include "fuzz_file.h"
#include "refranod.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    static const std::vector<std::vector<std::string>> modes = {
        {}, {"/b"}, {"/l"}, {"/l", "%%"}, {"-cR", "-s"}, {"--today", "-cD"}, {"-m", "a", "--long"}};
    const auto &mode = modes[data[0] % modes.size()];
    WriteFuzzFile("REFRANO.EXE", data + 1, size - 1);
    std::string self = FuzzFolder() + "/refranod";
    std::vector<std::string> words = {self};
    words.insert(words.end(), mode.begin(), mode.end());
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    RefranodMain(static_cast<int>(words.size()), argv.data());
    std::fflush(stdout);
    return 0;
}
