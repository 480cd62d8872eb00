// Profile writes made while a message is handled: seen at once by the process's reads, and on
// disk in one replacement when the message is done (or before a dialog's loop waits).
#include "window_fixture.h"

#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr UINT Save = WM_USER + 1, SaveMore = WM_USER + 2;

std::string Read(const std::string &ini, const std::string &key) {
    char buffer[64];
    GetPrivateProfileString("S", key.c_str(), "", buffer, sizeof buffer, ini.c_str());
    return buffer;
}

// Counts the renames onto the file, each one replacement of it.
struct Replacements {
    int fd;
    std::string name;

    Replacements(const std::string &folder, std::string file)
        : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name(std::move(file)) {
        EXPECT_GE(inotify_add_watch(fd, folder.c_str(), IN_MOVED_TO), 0);
    }
    ~Replacements() { close(fd); }
    Replacements(const Replacements &) = delete;
    Replacements &operator=(const Replacements &) = delete;

    int Count() {
        int n = 0;
        alignas(inotify_event) char events[8192];
        for (ssize_t got; (got = read(fd, events, sizeof events)) > 0;)
            for (char *at = events; at < events + got;) {
                auto *e = reinterpret_cast<inotify_event *>(at);
                if (e->len && name == e->name) ++n;
                at += sizeof(inotify_event) + e->len;
            }
        return n;
    }
};

class ProfileBatchTest : public WindowTest {
  protected:
    std::string ini = scratch / "PRUEBA.INI";
    HWND window = 0;

    void SetUp() override {
        WindowTest::SetUp();
        window = MakeWindow();
        scratch.Write("PRUEBA.INI", "[S]\nk_00=old\n");
    }

    void HandleNext() {
        MSG msg = Next();
        DispatchMessage(&msg);
    }
};

// As the history is saved: many keys in one message, the disk unchanged until it is done.
TEST_F(ProfileBatchTest, TheWritesOfOneMessageReplaceTheFileOnce) {
    handlers[Save] = [&](HWND, WPARAM, LPARAM) -> LRESULT {
        for (int k = 0; k < 35; ++k) {
            std::string key = "k_" + std::to_string(k / 10) + std::to_string(k % 10);
            EXPECT_TRUE(WritePrivateProfileString("S", key.c_str(), std::to_string(k).c_str(),
                                                  ini.c_str()));
            EXPECT_EQ(Read(ini, key), std::to_string(k));
        }
        SendMessage(window, SaveMore, 0, 0);
        EXPECT_EQ(Read(ini, "more"), "yes");
        EXPECT_EQ(ReadFileBytes(ini), "[S]\nk_00=old\n");
        return 0;
    };
    handlers[SaveMore] = [&](HWND, WPARAM, LPARAM) -> LRESULT {
        return WritePrivateProfileString("S", "more", "yes", ini.c_str());
    };
    Replacements replaced(scratch.path.string(), "PRUEBA.INI");
    ASSERT_TRUE(PostMessage(window, Save, 0, 0));
    HandleNext();
    EXPECT_EQ(replaced.Count(), 1);
    std::string disk = ReadFileBytes(ini);
    EXPECT_NE(disk.find("k_00=0\n"), std::string::npos) << disk;
    EXPECT_NE(disk.find("k_34=34\nmore=yes\n"), std::string::npos) << disk;
    EXPECT_EQ(Read(ini, "k_17"), "17");
}

// While they are held, writes are read from the process's own copy of the file, kept up to date
// through each edit; after, from the file they made. Whatever was written, with keys that read
// as section headers or repeat names, the two readings must agree.
TEST_F(ProfileBatchTest, HeldWritesReadAsTheFileTheyMakeReads) {
    const char Before[] =
        "; top\n[S]\nk_00=old\nk_00=hidden\n[T]\nt=1\n\n[s]\nk_01=later\n[U]\nu=1";
    scratch.Write("PRUEBA.INI", Before);
    struct Change {
        const char *section, *key, *value;
    } changes[] = {
        {"S", "k_00", "new"},       {"S", "k_01", "added"},
        {"T", "[U]", "1"},          {"U", "u", "2"},
        {"V", "v", "at the end"},   {" S ", "x", "repeated name"},
        {"V", "[W]", "at the end"}, {"W", "w", "3"},
        {"T", "t", " blanks "},     {"S", "k_00", ""},
    };
    const char *sections[] = {"S", "s", "T", "U", "V", "W", "[U]"};
    const char *keys[] = {"k_00", "k_01", "t", "u", "v", "w", "x", "[U]", "[W]"};
    auto readAll = [&] {
        std::vector<std::string> values;
        for (const char *section : sections)
            for (const char *key : keys) {
                char buffer[64];
                GetPrivateProfileString(section, key, "-", buffer, sizeof buffer, ini.c_str());
                values.push_back(std::string(section) + "/" + key + "=" + buffer);
            }
        return values;
    };
    std::vector<std::vector<std::string>> held;
    handlers[Save] = [&](HWND, WPARAM, LPARAM) -> LRESULT {
        for (const Change &c : changes) {
            EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, ini.c_str()));
            held.push_back(readAll());
        }
        return 0;
    };
    ASSERT_TRUE(PostMessage(window, Save, 0, 0));
    HandleNext();
    ASSERT_EQ(held.size(), std::size(changes));
    // The same writes again one by one, each on disk at once and read back from there.
    scratch.Write("PRUEBA.INI", Before);
    for (size_t i = 0; i < std::size(changes); ++i) {
        const Change &c = changes[i];
        ASSERT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, ini.c_str()));
        EXPECT_EQ(held[i], readAll()) << "after " << c.section << "/" << c.key << "\n"
                                      << ReadFileBytes(ini);
    }
}

// A dialog's loop runs inside the procedure that opened it, maybe for long: what was written
// before it asks for a message is on disk by then.
TEST_F(ProfileBatchTest, WritesAreOnDiskBeforeANestedLoopTakesTheNextMessage) {
    handlers[Save] = [&](HWND, WPARAM, LPARAM) -> LRESULT {
        WritePrivateProfileString("S", "k_00", "before", ini.c_str());
        PostMessage(window, SaveMore, 0, 0);
        MSG msg = Next();
        EXPECT_EQ(msg.message, SaveMore);
        EXPECT_EQ(ReadFileBytes(ini), "[S]\nk_00=before\n");
        WritePrivateProfileString("S", "k_00", "after", ini.c_str());
        EXPECT_EQ(ReadFileBytes(ini), "[S]\nk_00=before\n");
        return 0;
    };
    ASSERT_TRUE(PostMessage(window, Save, 0, 0));
    HandleNext();
    EXPECT_EQ(ReadFileBytes(ini), "[S]\nk_00=after\n");
}

// Outside any message (before the loop, or a program without windows) a write goes at once.
TEST_F(ProfileBatchTest, AWriteOutsideAMessageReplacesTheFileAtOnce) {
    ASSERT_TRUE(WritePrivateProfileString("S", "k_00", "now", ini.c_str()));
    EXPECT_EQ(ReadFileBytes(ini), "[S]\nk_00=now\n");
}

// The replacement fails after the writes were taken (the person made the file read-only
// meanwhile): the process then reads what is on disk, not what it could not write.
TEST_F(ProfileBatchTest, AFailedReplacementIsForgotten) {
    handlers[Save] = [&](HWND, WPARAM, LPARAM) -> LRESULT {
        EXPECT_TRUE(WritePrivateProfileString("S", "k_00", "new", ini.c_str()));
        std::filesystem::permissions(ini, std::filesystem::perms::owner_read);
        return 0;
    };
    ASSERT_TRUE(PostMessage(window, Save, 0, 0));
    HandleNext();
    EXPECT_EQ(ReadFileBytes(ini), "[S]\nk_00=old\n");
    EXPECT_EQ(Read(ini, "k_00"), "old");
}

} // namespace
