// Files no program of ours wrote, and writes that the machine does not let finish.
#include "profile_fixture.h"
#include "win16.h"

#include "ansi_text.h"
#include "process.h"

#include <csignal>
#include <random>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

std::string ReadValue(const char *section, const char *key) {
    char buffer[129];
    GetPrivateProfileString(section, key, "<default>", buffer, sizeof buffer, "PRUEBA.INI");
    return buffer;
}

// The writer, once, on the test's file: its exit status.
int WriteOnce(const std::string &ini, std::vector<std::string> restrictions) {
    std::vector<std::string> argv = {PROFILE_WRITER, "once", ini, "Config", "SecsVisible", "5"};
    argv.insert(argv.end(), restrictions.begin(), restrictions.end());
    return RunProcess({.argv = argv}).status;
}

std::vector<std::string> FolderEntries(const std::string &folder) {
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    return names;
}

TEST_F(ProfileTest, BinaryFileReadsAsDefaultsAndAWriteKeepsItsBytes) {
    std::mt19937 random(7);
    std::string junk(200000, '\0');
    for (char &c : junk)
        c = static_cast<char>(random() & 0xFF);
    WriteIni(junk);
    EXPECT_EQ(ReadValue("Config", "Sonido"), "<default>");
    EXPECT_EQ(GetPrivateProfileInt("Config", "SecsVisible", 10, "PRUEBA.INI"), 10u);
    ASSERT_TRUE(WritePrivateProfileString("Config", "Sonido", "Pitido", "PRUEBA.INI"));
    std::string after = IniBytes();
    ASSERT_TRUE(IsValidUtf8(after));
    std::string ansi = Utf8ToAnsi(after);
    EXPECT_EQ(ansi.substr(0, junk.size()), junk);
    EXPECT_EQ(ReadValue("Config", "Sonido"), "Pitido");
}

TEST_F(ProfileTest, LongLinesWithoutFinalNewline) {
    std::string file = "[Ultimos valores]\nl_000=" + std::string(100000, 'v') + "\nl_001= 5 6\n" +
                       std::string(100000, ';') + "\n[Config]\nSecsVisible=3";
    WriteIni(file);
    EXPECT_EQ(ReadValue("Ultimos valores", "l_000"), std::string(128, 'v'));
    EXPECT_EQ(ReadValue("Ultimos valores", "l_001"), "5 6");
    EXPECT_EQ(GetPrivateProfileInt("Config", "SecsVisible", 10, "PRUEBA.INI"), 3u);
    ASSERT_TRUE(WritePrivateProfileString("Config", "SecsOculto", "9", "PRUEBA.INI"));
    EXPECT_EQ(IniBytes(), file + "\nSecsOculto=9\n");
    EXPECT_EQ(GetPrivateProfileInt("Config", "SecsOculto", 0, "PRUEBA.INI"), 9u);
}

// The user is told once that nothing will be kept there, however often the program asks.
TEST_F(ProfileTest, HugeFileIsReadInPartAndNeverRewritten) {
    std::string head = "[Config]\nSecsVisible=4\n";
    std::string huge = head + std::string(33u << 20, '\n') + "[Late]\nk=1\n";
    WriteIni(huge);
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetPrivateProfileInt("Config", "SecsVisible", 10, "PRUEBA.INI"), 4u);
    EXPECT_EQ(ReadValue("Late", "k"), "<default>");
    EXPECT_FALSE(WritePrivateProfileString("Config", "SecsVisible", "5", "PRUEBA.INI"));
    EXPECT_FALSE(WritePrivateProfileString("Config", "Sonido", "Pitido", "PRUEBA.INI"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "prueba: " + ini +
                  " es demasiado grande (más de 4 MB); se lee solo el principio y no se guardará "
                  "nada en él\n");
    EXPECT_EQ(IniBytes(), huge);
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"PRUEBA.INI"});
}

std::string NotRegularLine(const std::string &path) {
    return "prueba: " + path +
           " no es un archivo normal; se usan los valores predeterminados y no se guardará nada "
           "en él\n";
}

// Something that is no regular file, in the file's place or at the end of its link.
struct NotAFile {
    const char *what;
    bool (*make)(const std::string &path); // false when this user cannot make one
};

bool MakeSocket(const std::string &path) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    bool made = bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    close(fd);
    return made;
}

// A device of the test's own, as /dev/null is: one that a faulty write would replace costs the
// machine nothing. Who may not make one links to /dev/null, which no faulty write of theirs can
// replace; root, who could, does without the case.
bool MakeDevice(const std::string &path) {
    if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) return true;
    return geteuid() != 0 && symlink("/dev/null", path.c_str()) == 0;
}

const NotAFile NotFiles[] = {
    {"FIFO", [](const std::string &p) { return mkfifo(p.c_str(), 0600) == 0; }},
    {"socket", MakeSocket},
    {"device", MakeDevice},
    {"folder", [](const std::string &p) { return mkdir(p.c_str(), 0700) == 0; }},
    {"link to a FIFO",
     [](const std::string &p) {
         return mkfifo((p + ".fifo").c_str(), 0600) == 0 &&
                symlink((p + ".fifo").c_str(), p.c_str()) == 0;
     }},
};

// What a path names, through its links.
mode_t TypeOf(const std::string &path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// A FIFO would hold the open for good, a write would put a regular file in the device's place:
// a writer of its own, that must end by itself, with the one line, and leave the thing as it was.
TEST_F(ProfileTest, WhatIsNoRegularFileIsLeftAloneWithOneLine) {
    std::filesystem::create_directories(folder);
    for (const NotAFile &thing : NotFiles) {
        if (!thing.make(ini)) continue;
        mode_t type = TypeOf(ini);
        ProcessResult r =
            RunProcess({.argv = {PROFILE_WRITER, "once", ini, "Config", "SecsVisible", "5"}},
                       Streams::Apart, 5000);
        EXPECT_FALSE(r.timedOut) << thing.what;
        EXPECT_EQ(r.status, 1) << thing.what;
        EXPECT_EQ(r.errors, NotRegularLine(ini)) << thing.what;
        EXPECT_EQ(TypeOf(ini), type) << thing.what;
        std::filesystem::remove_all(ini);
        std::filesystem::remove(ini + ".fifo");
        EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{}) << thing.what;
    }
}

// A file that this user may not read: defaults, and the same one line.
TEST_F(ProfileTest, AnUnreadableFileIsToldOf) {
    WriteIni("[Config]\nSecsVisible=3\n");
    std::filesystem::permissions(ini, std::filesystem::perms::none);
    std::vector<std::string> argv = {
        PROFILE_WRITER, "once", ini, "Config", "SecsVisible", "5", "--bound-by-permissions"};
    ProcessResult r = RunProcess({.argv = argv});
    std::filesystem::permissions(ini, std::filesystem::perms::owner_read |
                                          std::filesystem::perms::owner_write);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors, "prueba: no se puede leer " + ini +
                            "; se usan los valores predeterminados y no se guardará nada en él\n");
    EXPECT_EQ(IniBytes(), "[Config]\nSecsVisible=3\n");
}

// The program goes on with its defaults, and is told once.
TEST_F(ProfileTest, WhatIsNoRegularFileGivesDefaultsAndOneLine) {
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(MakeSocket(ini));
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReadValue("Config", "Sonido"), "<default>");
    EXPECT_FALSE(WritePrivateProfileString("Config", "Sonido", "Pitido", "PRUEBA.INI"));
    EXPECT_FALSE(WritePrivateProfileString("Config", nullptr, nullptr, "PRUEBA.INI"));
    EXPECT_EQ(GetPrivateProfileInt("Config", "SecsVisible", 10, "PRUEBA.INI"), 10u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), NotRegularLine(ini));
    EXPECT_EQ(TypeOf(ini), static_cast<mode_t>(S_IFSOCK));
}

TEST_F(ProfileTest, UnreadableFileGivesDefaultsAndIsNotReplaced) {
    std::filesystem::create_directories(ini);
    EXPECT_EQ(ReadValue("Config", "Sonido"), "<default>");
    EXPECT_FALSE(WritePrivateProfileString("Config", "Sonido", "Pitido", "PRUEBA.INI"));
    EXPECT_TRUE(std::filesystem::is_directory(ini));
}

TEST_F(ProfileTest, FullDiskLeavesTheOldFileWhole) {
    std::string old = "[Config]\nSecsVisible=4\n" + std::string(100000, ';') + "\n";
    WriteIni(old);
    EXPECT_EQ(WriteOnce(ini, {"--max-file-size", "50000"}), 1);
    EXPECT_EQ(IniBytes(), old);
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"PRUEBA.INI"});
    EXPECT_EQ(WriteOnce(ini, {}), 0);
    EXPECT_EQ(GetPrivateProfileInt("Config", "SecsVisible", 10, "PRUEBA.INI"), 5u);
}

// The file may be written, its folder may not: the replacement cannot be made beside it, and
// the old file must stay as it was rather than be written over in place.
TEST_F(ProfileTest, ReadOnlyFolderLeavesTheOldFileWhole) {
    WriteIni("[Config]\nSecsVisible=4\n");
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_exec);
    int status = WriteOnce(ini, {"--bound-by-permissions"});
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(IniBytes(), "[Config]\nSecsVisible=4\n");
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"PRUEBA.INI"});
}

// An editor's UTF-8 mark before the first section: the section is seen, and stays the only one.
TEST_F(ProfileTest, AByteOrderMarkIsSkippedOnReadAndKeptOnWrite) {
    WriteIni("\xEF\xBB\xBF[Config]\nSecsVisible=3\n");
    EXPECT_EQ(GetPrivateProfileInt("Config", "SecsVisible", 10, "PRUEBA.INI"), 3u);
    ASSERT_TRUE(WritePrivateProfileString("Config", "SecsVisible", "5", "PRUEBA.INI"));
    EXPECT_EQ(IniBytes(), "\xEF\xBB\xBF[Config]\nSecsVisible=5\n");
    WriteIni("\xEF\xBB\xBF");
    ASSERT_TRUE(WritePrivateProfileString("Config", "Sonido", "Pitido", "PRUEBA.INI"));
    EXPECT_EQ(IniBytes(), "\xEF\xBB\xBF[Config]\nSonido=Pitido\n");
}

// A dotfiles set-up: the link stays, and its target is replaced in its own folder.
TEST_F(ProfileTest, ASymlinkedFileKeepsItsLink) {
    std::filesystem::create_directories(scratch / "dotfiles");
    std::string target = scratch.Write("dotfiles/prueba.ini", "[Config]\nSecsVisible=3\n");
    std::filesystem::create_directories(folder);
    std::filesystem::create_symlink("../../dotfiles/prueba.ini", ini);
    ASSERT_TRUE(WritePrivateProfileString("Config", "SecsVisible", "5", "PRUEBA.INI"));
    EXPECT_TRUE(std::filesystem::is_symlink(ini));
    EXPECT_EQ(std::filesystem::read_symlink(ini), "../../dotfiles/prueba.ini");
    EXPECT_EQ(ReadFileBytes(target), "[Config]\nSecsVisible=5\n");
    EXPECT_EQ(FolderEntries(scratch / "dotfiles"), std::vector<std::string>{"prueba.ini"});
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"PRUEBA.INI"});
}

// Made read-only by its owner, as the attribute was on Windows: no write, not even by root.
TEST_F(ProfileTest, AReadOnlyFileIsLeftAlone) {
    WriteIni("[Config]\nSecsVisible=3\n");
    std::filesystem::permissions(ini, std::filesystem::perms::owner_read |
                                          std::filesystem::perms::group_read |
                                          std::filesystem::perms::others_read);
    EXPECT_FALSE(WritePrivateProfileString("Config", "SecsVisible", "5", "PRUEBA.INI"));
    EXPECT_EQ(IniBytes(), "[Config]\nSecsVisible=3\n");
    EXPECT_EQ(GetPrivateProfileInt("Config", "SecsVisible", 10, "PRUEBA.INI"), 3u);
    EXPECT_EQ(std::filesystem::status(ini).permissions(), std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::group_read |
                                                              std::filesystem::perms::others_read);
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"PRUEBA.INI"});
}

// Kills a writer at random moments, many times over: the file must always be one whole
// version, never a mix or a cut.
TEST_F(ProfileTest, KilledWriterLeavesAWholeVersion) {
    constexpr size_t Padding = 256 * 1024;
    const std::string padded = "[P]\npad=" + std::string(Padding, 'x') + "\n";
    std::mt19937 random(11);
    for (int round = 0; round < 40; ++round) {
        std::filesystem::remove(ini);
        Started writer =
            StartProcess({.argv = {"profile_writer", "loop", ini, std::to_string(Padding)},
                          .program = PROFILE_WRITER},
                         scratch / "writer.log");
        ASSERT_GT(writer.pid, 0) << writer.Output();
        // Once a number is there, the writer only ever replaces it: kill it in the middle.
        for (int wait = 0; wait < 10000 && IniBytes().find("n=") == std::string::npos; ++wait)
            usleep(1000);
        usleep(random() % 20000);
        ProcessResult ended = StopProcess(writer, SIGKILL);
        ASSERT_EQ(ended.signal, SIGKILL) << "writer ended by itself: " << ended.status << "\n"
                                         << writer.Output();
        std::string bytes = IniBytes();
        std::string rest =
            bytes.substr(0, padded.size()) == padded ? bytes.substr(padded.size()) : "<cut>";
        bool number = rest.size() > 3 && rest.starts_with("n=") && rest.ends_with("\n") &&
                      rest.find_first_not_of("0123456789", 2) == rest.size() - 1;
        ASSERT_TRUE(number) << "round " << round << ", " << bytes.size() << " bytes";
    }
}

} // namespace
