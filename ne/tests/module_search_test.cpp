// The search for REFRANO.EXE: which of the places that hold one is taken, in the test's process
// with the data folders of the environment pointed into a scratch folder.
#include "module_search.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class ModuleSearchTest : public ::testing::Test {
  protected:
    ScratchDir dir;
    std::string own = dir / "bin/", user = dir / "user", system1 = dir / "sys1",
                system2 = dir / "sys2", home = dir / "home";
    std::string savedHome = getenv("HOME") != nullptr ? getenv("HOME") : "";

    void SetUp() override {
        for (const std::string &folder :
             {own, user + "/refrano", system1 + "/refrano", system2 + "/refrano", home})
            fs::create_directories(folder);
        setenv("XDG_DATA_HOME", user.c_str(), 1);
        setenv("XDG_DATA_DIRS", (system1 + ":" + system2).c_str(), 1);
        setenv("HOME", home.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_DATA_DIRS");
        setenv("HOME", savedHome.c_str(), 1);
    }

    std::string Found(const std::string &ownPath) {
        char path[PATH_MAX + 1];
        if (!FindModuleFile(ownPath.c_str(), "refrano", "REFRANO.EXE", path, sizeof path))
            return "none: " + std::string(path);
        return path;
    }
};

// Each place holds one in turn, with every place after it holding one too.
TEST_F(ModuleSearchTest, TheFirstPlaceThatHoldsOneIsTaken) {
    const std::string places[] = {own + "REFRANO.EXE", user + "/refrano/REFRANO.EXE",
                                  system1 + "/refrano/REFRANO.EXE",
                                  system2 + "/refrano/REFRANO.EXE"};
    for (const std::string &place : places)
        dir.Write(place.substr(dir.path.string().size() + 1), "");
    for (const std::string &place : places) {
        EXPECT_EQ(Found(own + "refranod"), place);
        fs::remove(place);
    }
    EXPECT_EQ(Found(own + "refranod"), "none: " INSTALLED_DATA_DIR "/refrano/REFRANO.EXE");
}

TEST_F(ModuleSearchTest, TheProgramsDirectoryIsTheTextBeforeItsLastSeparator) {
    dir.Write("bin/REFRANO.EXE", "");
    for (const std::string &ownPath : {own + "refranod", own})
        EXPECT_EQ(Found(ownPath), own + "REFRANO.EXE") << ownPath;
}

// An empty or relative XDG_DATA_HOME counts as unset, so the user's folder is under HOME, or
// without an absolute HOME under the home folder of the password database; a relative or empty
// system data folder is no place to look.
TEST_F(ModuleSearchTest, TheUsersFolderIsXdgDataHomeWhenAbsoluteElseUnderHome) {
    const std::string passwdHome =
        getpwuid(getuid())->pw_dir + std::string("/.local/share/refrano");
    struct Case {
        const char *dataHome, *home, *expected;
    } cases[] = {
        {"/data", "/home/ana", "/data/refrano"},
        {nullptr, "/home/ana", "/home/ana/.local/share/refrano"},
        {"", "/home/ana", "/home/ana/.local/share/refrano"},
        {"data", "/home/ana", "/home/ana/.local/share/refrano"},
        {"data", "ana", passwdHome.c_str()},
        {nullptr, nullptr, passwdHome.c_str()},
    };
    for (const Case &c : cases) {
        c.dataHome ? setenv("XDG_DATA_HOME", c.dataHome, 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        char path[PATH_MAX];
        bool found = UserDataFolder("refrano", path, sizeof path);
        auto shown = [](const char *v) { return v ? std::string(v) : "(unset)"; };
        ASSERT_TRUE(found) << shown(c.dataHome) << " " << shown(c.home);
        EXPECT_STREQ(path, c.expected) << shown(c.dataHome) << " " << shown(c.home);
    }
    char tiny[8];
    setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_FALSE(UserDataFolder("refrano", tiny, sizeof tiny)) << "a path that does not fit";
}

TEST_F(ModuleSearchTest, RelativeDataFoldersAreIgnored) {
    fs::path relative = fs::relative(user, fs::current_path());
    dir.Write("user/refrano/REFRANO.EXE", "");
    setenv("XDG_DATA_HOME", relative.c_str(), 1);
    setenv("XDG_DATA_DIRS", (":" + relative.string()).c_str(), 1);
    EXPECT_EQ(Found(own + "refranod").substr(0, 6), "none: ");
    fs::create_directories(home + "/.local/share/refrano");
    dir.Write("home/.local/share/refrano/REFRANO.EXE", "");
    EXPECT_EQ(Found(own + "refranod"), home + "/.local/share/refrano/REFRANO.EXE");
    fs::remove(home + "/.local/share/refrano/REFRANO.EXE");
    setenv("XDG_DATA_DIRS", (":" + relative.string() + ":" + user).c_str(), 1);
    EXPECT_EQ(Found(own + "refranod"), user + "/refrano/REFRANO.EXE");
}

// Without XDG_DATA_HOME, the user's folder is under HOME.
TEST_F(ModuleSearchTest, TheUsersFolderDefaultsToHomesLocalShare) {
    unsetenv("XDG_DATA_HOME");
    fs::create_directories(home + "/.local/share/refrano");
    dir.Write("home/.local/share/refrano/REFRANO.EXE", "");
    EXPECT_EQ(Found(own + "refranod"), home + "/.local/share/refrano/REFRANO.EXE");
}

// A path that does not fit is not cut to one that might name another file.
TEST_F(ModuleSearchTest, APlaceWhosePathDoesNotFitIsPassedOver) {
    dir.Write("bin/REFRANO.EXE", "");
    dir.Write("user/refrano/REFRANO.EXE", "");
    std::string longOwn = own + std::string(PATH_MAX, 'x') + "/refranod";
    EXPECT_EQ(Found(longOwn), user + "/refrano/REFRANO.EXE");
}

// The room given is the room used: a path fits with its terminator, and one byte less passes
// the place over (to the next, in a folder of a shorter name) with the result still terminated.
TEST_F(ModuleSearchTest, APathFitsWithItsTerminatorOrNotAtAll) {
    dir.Write("bin/REFRANO.EXE", "");
    const std::string beside = own + "REFRANO.EXE";
    for (size_t size : {beside.size() + 1, beside.size()}) {
        std::string path(size, '?');
        bool found = FindModuleFile((own + "refranod").c_str(), "refrano", "REFRANO.EXE",
                                    path.data(), size);
        ASSERT_NE(path.find('\0'), std::string::npos) << size;
        path.resize(path.find('\0'));
        EXPECT_EQ(found && path == beside, size > beside.size()) << size << ": " << path;
    }
}

// The search that opens takes the place that the search by stat takes, and opens it: a link
// that leads nowhere is no entry; an entry that exists but does not open (a socket) is the one
// found, without a descriptor, and no place after it is opened.
TEST_F(ModuleSearchTest, TheOpeningSearchOpensThePlaceTheSearchFinds) {
    struct Opened {
        bool found;
        std::string path, bytes;
        bool open;
    };
    auto open = [&] {
        char path[PATH_MAX + 1];
        int descriptor = -2;
        bool found = OpenModuleFile((own + "refranod").c_str(), "refrano", "REFRANO.EXE",
                                    O_RDONLY | O_CLOEXEC, path, sizeof path, &descriptor);
        Opened opened = {found, path, "", descriptor >= 0};
        char bytes[64];
        ssize_t length = descriptor >= 0 ? read(descriptor, bytes, sizeof bytes) : 0;
        if (length > 0) opened.bytes.assign(bytes, size_t(length));
        if (descriptor >= 0) close(descriptor);
        EXPECT_TRUE(descriptor >= 0 || descriptor == -1) << descriptor;
        EXPECT_EQ(Found(own + "refranod"), found ? opened.path : "none: " + opened.path);
        return opened;
    };

    Opened none = open();
    EXPECT_FALSE(none.found);
    EXPECT_FALSE(none.open);
    EXPECT_EQ(none.path, INSTALLED_DATA_DIR "/refrano/REFRANO.EXE");

    fs::create_symlink(dir / "nowhere", own + "REFRANO.EXE");
    dir.Write("user/refrano/REFRANO.EXE", "the user's");
    dir.Write("sys1/refrano/REFRANO.EXE", "the system's");
    Opened users = open();
    EXPECT_TRUE(users.found);
    EXPECT_TRUE(users.open);
    EXPECT_EQ(users.path, user + "/refrano/REFRANO.EXE");
    EXPECT_EQ(users.bytes, "the user's");

    fs::remove(user + "/refrano/REFRANO.EXE");
    const std::string socketPath = user + "/refrano/REFRANO.EXE";
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    Opened unopened = open();
    close(listener);
    EXPECT_TRUE(unopened.found);
    EXPECT_FALSE(unopened.open);
    EXPECT_EQ(unopened.path, socketPath);
}

} // namespace
