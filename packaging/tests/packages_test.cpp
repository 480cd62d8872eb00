// The .debs as CPack makes them from this build: what each holds and what it asks for.
#include "process.h"
#include "scratch_dir.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Package {
    std::string path;
    std::set<std::string> files; // every path but folders, as "./usr/..."
};

std::string Field(const Package &package, const std::string &name) {
    ProcessResult field = RunProcess({.argv = {"dpkg-deb", "-f", package.path, name}});
    EXPECT_EQ(field.status, 0) << field.errors;
    std::string value = field.output;
    while (!value.empty() && value.back() == '\n')
        value.pop_back();
    return value;
}

// Every path under the folder but folders, as "./" and the path below it.
std::set<std::string> FilesUnder(const fs::path &root) {
    std::set<std::string> files;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(root))
        if (!entry.is_directory()) files.insert("./" + fs::relative(entry.path(), root).string());
    return files;
}

// The two packages, made in the scratch folder, and the files of each as dpkg-deb extracts them.
class PackagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char *tool : {"dpkg-deb", "dpkg-shlibdeps"})
            if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed (dpkg-dev)";
        // CPack first brings the build tree up to date; two runs at once would build it
        // together, so they take turns.
        int lock = open(CPACK_LOCK, O_CREAT | O_RDWR | O_CLOEXEC, 0644);
        ASSERT_GE(lock, 0) << CPACK_LOCK;
        ASSERT_EQ(flock(lock, LOCK_EX), 0);
        ProcessResult cpack =
            RunProcess({.argv = {CPACK_PATH, "--config", CPACK_CONFIG, "-B", dir.path.string()}},
                       Streams::Together, 120000);
        close(lock);
        ASSERT_EQ(cpack.status, 0) << cpack.output;
        for (Package *package : {&console, &window}) {
            const std::string name = package == &console ? "refranod" : "refrano";
            for (const fs::directory_entry &entry : fs::directory_iterator(dir.path))
                if (entry.path().filename().string().starts_with(name + "_"))
                    package->path = entry.path().string();
            ASSERT_FALSE(package->path.empty()) << name << ": " << cpack.output;
            fs::path extracted = dir.path / ("files-" + name);
            ProcessResult extract =
                RunProcess({.argv = {"dpkg-deb", "-x", package->path, extracted.string()}});
            ASSERT_EQ(extract.status, 0) << extract.errors;
            package->files = FilesUnder(extracted);
        }
    }
    ScratchDir dir;
    Package console;
    Package window;
};

// The console package needs nothing of Qt or X, holds the collection in every form, and the
// window package takes the console package of its own version. Both are games.
TEST_F(PackagesTest, TheConsolePackageStandsAloneAndTheWindowNeedsIt) {
    const std::string consoleDepends = Field(console, "Depends");
    EXPECT_FALSE(
        std::regex_search(consoleDepends, std::regex(R"((^|[ ,])(libqt|qt6|libx|libgl|libegl))")))
        << consoleDepends;
    EXPECT_NE(consoleDepends.find("libc6"), std::string::npos) << consoleDepends;
    for (const char *file :
         {"./usr/games/refranod", "./usr/bin/refrano-coleccion", "./usr/share/refrano/REFRANO.EXE",
          "./usr/share/games/fortunes/refrano", "./usr/share/games/fortunes/refrano.dat",
          "./usr/share/man/man6/refranod.6.gz", "./usr/share/man/man1/refrano-coleccion.1.gz",
          "./usr/share/doc/refranod/copyright"})
        EXPECT_EQ(console.files.count(file), 1u) << file;
    for (const char *file :
         {"./usr/games/refrano", "./usr/share/applications/refrano.desktop",
          "./usr/share/metainfo/org.refrano.refrano.metainfo.xml",
          "./usr/share/man/man6/refrano.6.gz", "./usr/share/doc/refrano/copyright"})
        EXPECT_EQ(window.files.count(file), 1u) << file;

    const std::string version = Field(window, "Version");
    EXPECT_EQ(Field(console, "Version"), version);
    const std::string windowDepends = Field(window, "Depends");
    EXPECT_TRUE(windowDepends.starts_with("refranod (= " + version + ")")) << windowDepends;
    EXPECT_NE(windowDepends.find("libqt6widgets6"), std::string::npos) << windowDepends;
    EXPECT_EQ(Field(console, "Section"), "games");
    EXPECT_EQ(Field(window, "Section"), "games");
}

// What an installation puts down is split between the packages, none of it in both, none
// left out.
TEST_F(PackagesTest, EveryInstalledFileIsInOnePackage) {
    fs::path installed = dir.path / "installed";
    ProcessResult install = RunProcess(
        {.argv = {CMAKE_PATH, "--install", BUILD_DIR, "--prefix", (installed / "usr").string()}});
    ASSERT_EQ(install.status, 0) << install.output << install.errors;
    std::set<std::string> packaged = console.files;
    for (const std::string &file : window.files)
        EXPECT_TRUE(packaged.insert(file).second) << file << " is in both packages";
    for (const std::string &file : FilesUnder(installed))
        EXPECT_EQ(packaged.erase(file), 1u) << file << " is in no package";
    EXPECT_TRUE(packaged.empty()) << *packaged.begin() << " is in a package but not installed";
}

} // namespace
