// refrano's settings file as a hostile world leaves it: the program killed at random moments
// while it writes, a file that is a symbolic link, a read-only file, one that an editor began
// with a byte order mark, and what cannot keep the settings.
#include "refrano_desktop.h"
#include "test_seed.h"

#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

namespace fs = std::filesystem;

class RefranoFaultsTest : public RefranoDesktop {
  protected:
    void SetUp() override {
        RefranoDesktop::SetUp();
        fs::remove_all(ProfileFolder());
        fs::create_directories(ProfileFolder());
    }

    static void WriteProfile(const std::string &path, const std::string &text) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    static std::vector<std::string> Entries(const std::string &folder) {
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        return names;
    }

    // Started, and its first quote on the screen.
    Started &StartShown() {
        Started &p = StartRefrano();
        EXPECT_TRUE(WaitUntil([] { return GeometryOf(WindowNamed(Title)).viewable; }))
            << p.Output();
        return p;
    }

    // Ctrl+C is its close button: it saves its history and ends.
    static int Close(Started &p) {
        kill(p.pid, SIGINT);
        return WaitForExit(p, 5000);
    }
};

// The value of each key of a section, in the order of the file; a repeated section counts twice.
std::vector<std::pair<std::string, std::string>> Section(const std::string &text,
                                                         const std::string &name) {
    std::vector<std::pair<std::string, std::string>> keys;
    bool in = false;
    for (const std::string &line : Lines(text)) {
        if (!line.empty() && line[0] == '[') in = line == "[" + name + "]";
        size_t eq = line.find('=');
        if (in && eq != std::string::npos)
            keys.push_back({line.substr(0, eq), line.substr(eq + 1)});
    }
    return keys;
}

// The history as the program leaves it: 700 numbers in 35 keys, none twice. Any other
// count, or a repeated number, is a save cut between two of its keys.
std::string HistoryFault(const std::string &text) {
    std::vector<std::pair<std::string, std::string>> keys = Section(text, "Ultimas citas");
    if (keys.size() != 35) return std::to_string(keys.size()) + " keys";
    std::set<int> numbers;
    size_t count = 0;
    for (const auto &[key, value] : keys) {
        std::istringstream in(value);
        for (int n; in >> n; ++count)
            if (!numbers.insert(n).second) return key + " repeats " + std::to_string(n);
    }
    return count == 700 ? "" : std::to_string(count) + " numbers";
}

// x, y and ancho, numbers all three. The kill test moves the window only along the diagonal,
// so there x and y must be equal: one without the other is a placement written in two goes.
std::string PlacementFault(const std::string &text, bool diagonal) {
    std::vector<std::pair<std::string, std::string>> keys = Section(text, "PosVentana");
    if (keys.size() != 3) return std::to_string(keys.size()) + " placement keys";
    for (const auto &[key, value] : keys)
        if (value.empty() || value.find_first_not_of("-0123456789") != std::string::npos)
            return key + "=" + value;
    if (diagonal && keys[0].second != keys[1].second)
        return "x=" + keys[0].second + " y=" + keys[1].second;
    return "";
}

// A full history, saved as the program saves it, and a long comment that makes each
// replacement of the file take a while, so that kills fall inside saves.
std::string FullHistoryProfile() {
    std::string text = "[Config]\nSecsVisible=1\nSecsOculto=1\n\n[PosVentana]\nx=100\ny=100\n"
                       "ancho=300\n\n[Ultimas citas]\n";
    for (int key = 0, n = 1; key < 35; ++key) {
        char name[8];
        snprintf(name, sizeof name, "l_%03d", key);
        text += std::string(name) + "=";
        for (int k = 0; k < 20; ++k, ++n)
            text += " " + std::to_string(n);
        text += "\n";
    }
    return text + "\n; " + std::string(2u << 20, '-') + "\n";
}

enum class Moment { Cycling, Moving, Closing };

// The kills come while quotes come and go every second, just after a move by the person, or
// while the closing save runs.
TEST_F(RefranoFaultsTest, KilledAtRandomMomentsItLeavesAWholeHistory) {
    WriteProfile(ProfilePath(), FullHistoryProfile());
    std::mt19937 random(TestSeed());
    int kills = 0, rounds = 0;
    while (kills < 40 && rounds < 100) {
        ++rounds;
        Started &p = StartShown();
        auto moment = static_cast<Moment>(random() % 3);
        int within = 2500;
        if (moment == Moment::Moving) {
            // xdotool places the client area; the placement is the outer rectangle's.
            std::string window = WindowNamed(Title);
            std::vector<int> frame = FrameExtentsOf(window); // left, right, top, bottom
            ASSERT_EQ(frame.size(), 4u);
            int at = 50 + static_cast<int>(random() % 400);
            Tool("xdotool windowmove " + window + " " + std::to_string(at + frame[0]) + " " +
                 std::to_string(at + frame[2]));
            within = 100;
        } else if (moment == Moment::Closing) {
            kill(p.pid, SIGINT);
            within = 400;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % within));
        if (StopProcess(p, SIGKILL).signal == SIGKILL) ++kills;
        std::string text = ReadFileBytes(ProfilePath());
        ASSERT_EQ(HistoryFault(text), "") << "round " << rounds << ", moment " << int(moment);
        ASSERT_EQ(PlacementFault(text, true), "")
            << "round " << rounds << ", moment " << int(moment);
    }
    EXPECT_GE(kills, 40) << "in " << rounds << " rounds";
}

// A dotfiles set-up: the link stays, and what the program writes is in the file it names.
TEST_F(RefranoFaultsTest, ASymlinkedProfileKeepsItsLink) {
    std::string dotfiles = *scratch / "dotfiles";
    fs::create_directories(dotfiles);
    WriteProfile(dotfiles + "/refrano.ini", "[Config]\nSecsVisible=1\nSecsOculto=600\n");
    std::string link = fs::relative(dotfiles + "/refrano.ini", ProfileFolder());
    fs::create_symlink(link, ProfilePath());
    EXPECT_EQ(Close(StartShown()), 0);
    EXPECT_TRUE(fs::is_symlink(ProfilePath()));
    EXPECT_EQ(fs::read_symlink(ProfilePath()), link);
    std::string text = ReadFileBytes(dotfiles + "/refrano.ini");
    EXPECT_EQ(PlacementFault(text, false), "") << text;
    EXPECT_EQ(Section(text, "Ultimas citas").size(), 1u) << text;
    EXPECT_EQ(Entries(dotfiles), std::vector<std::string>{"refrano.ini"});
    EXPECT_EQ(Entries(ProfileFolder()), std::vector<std::string>{"REFRANO.INI"});
}

// Made read-only by its owner: the program runs on it and leaves it as it was, root or not.
TEST_F(RefranoFaultsTest, AReadOnlyProfileIsLeftAlone) {
    const std::string text = "[Config]\nSecsVisible=1\nSecsOculto=600\n";
    WriteProfile(ProfilePath(), text);
    constexpr fs::perms ReadOnly =
        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(ProfilePath(), ReadOnly);
    EXPECT_EQ(Close(StartShown()), 0);
    EXPECT_EQ(ReadFileBytes(ProfilePath()), text);
    EXPECT_EQ(fs::status(ProfilePath()).permissions(), ReadOnly);
    EXPECT_EQ(Entries(ProfileFolder()), std::vector<std::string>{"REFRANO.INI"});
}

// The mark hides nothing: the window is where the first section says, and what the program
// writes goes into the sections there, after the mark, never into new ones.
TEST_F(RefranoFaultsTest, AByteOrderMarkBeforeTheFirstSection) {
    WriteProfile(ProfilePath(), "\xEF\xBB\xBF[PosVentana]\nx=200\ny=150\nancho=360\n\n"
                                "[Config]\nSecsVisible=1\nSecsOculto=600\n");
    Started &p = StartShown();
    std::string window = WindowNamed(Title);
    std::vector<int> frame = FrameExtentsOf(window); // left, right, top, bottom
    ASSERT_EQ(frame.size(), 4u);
    XGeometry g = GeometryOf(window);
    EXPECT_EQ(g.x - frame[0], 200);
    EXPECT_EQ(g.y - frame[2], 150);
    EXPECT_EQ(Close(p), 0);
    std::string text = ReadFileBytes(ProfilePath());
    ASSERT_TRUE(text.starts_with("\xEF\xBB\xBF[PosVentana]\n")) << text;
    text = text.substr(3);
    EXPECT_EQ(Section(text, "PosVentana").size(), 3u) << text;
    EXPECT_EQ(Section(text, "Config").size(), 2u) << text;
    EXPECT_EQ(Section(text, "Ultimas citas").size(), 1u) << text;
}

// How many times the text holds the line.
int Count(const std::string &text, const std::string &line) {
    int n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++n;
    return n;
}

// What is no settings file, or one too large to keep, in the file's place: the program starts on
// what it can read, says why once, ends on SIGTERM (a FIFO once held it in its open for good),
// and leaves the thing as it was.
TEST_F(RefranoFaultsTest, WhatCannotKeepTheSettingsIsLeftAloneAndToldOfOnce) {
    const std::string notAFile = " no es un archivo normal; se usan los valores predeterminados y "
                                 "no se guardará nada en él\n";
    const std::string tooLarge = " es demasiado grande (más de 4 MB); se lee solo el principio y "
                                 "no se guardará nada en él\n";
    const std::string huge =
        "[Config]\nSecsVisible=1\nSecsOculto=600\n; " + std::string(50u << 20, '-') + "\n";
    struct Case {
        const char *what;
        std::function<bool(const std::string &path)> make; // false: this user cannot make one
        const std::string &said;
    } cases[] = {
        {"FIFO", [](const std::string &p) { return mkfifo(p.c_str(), 0600) == 0; }, notAFile},
        // A device of the test's own; who may not make one links to /dev/null, which no faulty
        // write of theirs can replace. Root, who could, does without the case.
        {"link to a device",
         [this](const std::string &p) {
             std::string device = *scratch / "device";
             if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
                 if (geteuid() == 0) return false;
                 device = "/dev/null";
             }
             return symlink(device.c_str(), p.c_str()) == 0;
         },
         notAFile},
        {"50 MB file",
         [&huge](const std::string &p) {
             WriteProfile(p, huge);
             return true;
         },
         tooLarge},
    };
    for (const Case &c : cases) {
        fs::remove_all(ProfileFolder());
        fs::create_directories(ProfileFolder());
        if (!c.make(ProfilePath())) continue;
        struct stat before {};
        ASSERT_EQ(stat(ProfilePath().c_str(), &before), 0) << c.what;
        Started &p = StartShown();
        kill(p.pid, SIGTERM);
        EXPECT_EQ(WaitForExit(p, 5000), 0) << c.what;
        EXPECT_EQ(Count(p.Output(), "refrano: " + ProfilePath() + c.said), 1) << c.what << ":\n"
                                                                              << p.Output();
        struct stat after {};
        ASSERT_EQ(stat(ProfilePath().c_str(), &after), 0) << c.what;
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << c.what;
        EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
        EXPECT_EQ(after.st_size, before.st_size) << c.what;
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << c.what;
        EXPECT_EQ(Entries(ProfileFolder()), std::vector<std::string>{"REFRANO.INI"}) << c.what;
    }
}

} // namespace
