// Fuzzing support: a private folder for the harnesses whose parsers read files by name.
#include "fuzz_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

const std::string &FuzzFolder() {
    static const std::string folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "refrano-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    static const bool removedAtExit = std::atexit([] {
                                          std::error_code ignored;
                                          std::filesystem::remove_all(FuzzFolder(), ignored);
                                      }) == 0;
    (void)removedAtExit;
    return folder;
}

std::string WriteFuzzFile(const std::string &name, const uint8_t *data, size_t size) {
    std::string path = FuzzFolder() + "/" + name;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
    return path;
}
