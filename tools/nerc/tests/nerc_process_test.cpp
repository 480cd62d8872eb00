// nerc run as a process, its output checked with tools nobody here wrote: file, wrestool, icotool.
#include "ne_format.h"
#include "process.h"
#include "scratch_dir.h"
#include "source_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <regex>

namespace {

const std::string Nerc = NERC_PATH;
const std::string RefranoExe = REFRANO_EXE_PATH;

std::string PixelMap(char fill) {
    std::string map = "; test picture\n";
    for (int y = 0; y < 32; ++y)
        map += std::string(8, '.') + std::string(16, fill) + std::string(8, '.') + "\n";
    return map;
}

// nerc in the folder, its messages and errors together as a person sees them.
ProcessResult RunNerc(const ScratchDir &dir, std::vector<std::string> args) {
    args.insert(args.begin(), Nerc);
    return RunProcess({.argv = args, .directory = dir.path}, Streams::Together);
}

ProcessResult Tool(const std::vector<std::string> &argv, Streams streams = Streams::Apart) {
    return RunProcess({.argv = argv}, streams);
}

bool Exists(const std::string &path) {
    return std::filesystem::exists(path);
}

// How wrestool names a resource of a type.
std::string Listed(uint16_t type, const std::string &name) {
    return "--type=" + std::to_string(type) + " --name=" + name;
}

// The bytes of one resource, as wrestool extracts them.
std::string RawResource(const std::string &exe, uint16_t type, const std::string &name) {
    return Tool({"wrestool", "-x", "--raw", "-t", std::to_string(type), "-n", name, exe}).output;
}

std::string Word(uint16_t value) {
    return {char(value & 0xFF), char(value >> 8)};
}

// What file says the program is, in the words of any of its versions ("NE for MS Windows 3.x
// (3.10) (EXE)", "NE version 5 for MS Windows 3.10 (EXE) (GUI)"): an NE executable for
// Windows 3, version 3.10, a program and not a library.
TEST(NercOutput, TheProgramFileIsAWindows3NeExecutable) {
    ProcessResult r = Tool({"file", "-b", RefranoExe});
    EXPECT_TRUE(std::regex_search(
        r.output, std::regex(R"(^MS-DOS executable, NE (version [0-9]+ )?for MS Windows 3\.)")))
        << r.output;
    EXPECT_TRUE(std::regex_search(r.output, std::regex(R"(\b3\.10\b)"))) << r.output;
    EXPECT_NE(r.output.find("(EXE)"), std::string::npos) << r.output;
}

TEST(NercOutput, WrestoolListsEveryResourceWithItsTypeAndName) {
    if (!HaveTool("wrestool")) GTEST_SKIP() << "icoutils not installed";
    ProcessResult r = Tool({"wrestool", "-l", RefranoExe}, Streams::Together);
    ASSERT_EQ(r.status, 0);
    for (const std::string &line :
         {Listed(ne::MenuType, "'MenuPpal'"), Listed(ne::DialogType, "'DlgConfig'"),
          Listed(ne::DialogType, "'DlgAcerca'"), Listed(ne::StringType, "1 "),
          Listed(ne::StringType, "1876 "), Listed(ne::GroupIconType, "1 "),
          Listed(ne::IconType, "1 ")})
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
    EXPECT_EQ(r.output.find("mismatch"), std::string::npos) << r.output;
}

TEST(NercOutput, EveryGroupIconExtractsAsA32By32SixteenColourIcon) {
    if (!HaveTool("wrestool") || !HaveTool("icotool")) GTEST_SKIP() << "icoutils not installed";
    ScratchDir dir;
    ASSERT_EQ(Tool({"wrestool", "-x", "-t", std::to_string(ne::GroupIconType), "-o",
                    dir.path.string() + "/", RefranoExe},
                   Streams::Together)
                  .output,
              "");
    int icons = 0;
    for (const auto &f : std::filesystem::directory_iterator(dir.path)) {
        ProcessResult r = Tool({"icotool", "-l", f.path().string()}, Streams::Together);
        EXPECT_EQ(r.output,
                  "--icon --index=1 --width=32 --height=32 --bit-depth=4 --palette-size=16\n")
            << f.path();
        ++icons;
    }
    EXPECT_GE(icons, 1);
}

TEST(NercOutput, TheMenuHasItsItemsIdsAndTheHelpPopupAtTheRight) {
    if (!HaveTool("wrestool")) GTEST_SKIP() << "icoutils not installed";
    const std::string menu = RawResource(RefranoExe, ne::MenuType, "MenuPpal");
    // The header, "&Menu" with its four items, the last of the bar "&Ayuda" with its one.
    const std::string expected = std::string(4, '\0') + Word(ne::MenuPopup) + "&Menu" + '\0' +
                                 Word(0) + Word(10) + "&Configuraci\xF3n" + '\0' + Word(0) +
                                 Word(40) + "&Copiar cita" + '\0' + Word(0) + Word(0) + '\0' +
                                 Word(ne::MenuEnd) + Word(30) + "Sa&lir" + '\0' +
                                 Word(ne::MenuPopup | ne::MenuHelp | ne::MenuEnd) + "&Ayuda" +
                                 '\0' + Word(ne::MenuEnd) + Word(20) + "A&cerca.." + '\0';
    ASSERT_GE(menu.size(), expected.size());
    EXPECT_EQ(menu.substr(0, expected.size()), expected);
}

TEST(NercOutput, TheCountEntryNamesTheNumberOfEntries) {
    if (!HaveTool("wrestool")) GTEST_SKIP() << "icoutils not installed";
    ScratchDir dir;
    dir.Write("t.rc", "STRINGTABLE BEGIN 30001 \"T\xC3\xADtulo\" END\n");
    dir.Write("c.txt", "uno\n%\ndos \\-y tres\n%\ncuatro\n");
    ASSERT_EQ(RunNerc(dir, {"-o", "T.EXE", "-q", "c.txt", "t.rc"}).output, "");
    std::string block = RawResource(dir / "T.EXE", ne::StringType, "1876");
    ASSERT_GE(block.size(), 9u);
    EXPECT_EQ(block.substr(0, 9), std::string("\x01"
                                              "4\x06T\xEDtulo",
                                              9));
    std::string first = RawResource(dir / "T.EXE", ne::StringType, "1");
    EXPECT_EQ(first.substr(0, 25), std::string("\0\x03uno\x05"
                                               "dos -\x06y tres\x06"
                                               "cuatro",
                                               25));
}

TEST(NercOutput, IconsFromPixelMapsAndIcoFilesBothLoad) {
    if (!HaveTool("wrestool") || !HaveTool("icotool")) GTEST_SKIP() << "icoutils not installed";
    ScratchDir dir;
    dir.Write("a.txt", PixelMap('9'));
    dir.Write("t.rc", "1 ICON \"a.txt\"\n");
    ASSERT_EQ(RunNerc(dir, {"-o", "A.EXE", "t.rc"}).output, "");
    ASSERT_EQ(Tool({"wrestool", "-x", "-t", std::to_string(ne::GroupIconType), "-n", "1", "-o",
                    dir / "a.ico", dir / "A.EXE"})
                  .status,
              0);
    // the extracted .ico goes back in as a source and comes out the same
    dir.Write("u.rc", "7 ICON \"a.ico\"\n");
    ASSERT_EQ(RunNerc(dir, {"-o", "B.EXE", "u.rc"}).output, "");
    std::string a = RawResource(dir / "A.EXE", ne::IconType, "1");
    std::string b = RawResource(dir / "B.EXE", ne::IconType, "1");
    EXPECT_EQ(a.size(), 744u);
    EXPECT_EQ(a, b);
}

struct BadInput {
    const char *name;
    const char *script;
    const char *collection;
    const char *expected; // the start of the one line of error output
};

TEST(NercErrors, BadInputNamesFileAndLineExitsOneAndLeavesNoOutputFile) {
    const BadInput cases[] = {
        {"entry too long", "",
         "ok\n%"
         "\nxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
         "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
         "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
         "xxxxxxxxx\n",
         "c.txt:3: "},
        {"mark at the end", "", "ok\n%\n%% c\nmal-\n", "c.txt:4: "},
        {"empty quote", "", "ok\n%\n%\n", "c.txt:3: "},
        {"not Windows-1252", "", "\xE2\x82\xAC bien\n%\n\xE4\xB8\xAD\n", "c.txt:3: "},
        {"unterminated string", "STRINGTABLE\nBEGIN\n 30001 \"abierta\nEND\n", "ok\n", "t.rc:3: "},
        {"unknown control", "D DIALOG 0, 0, 10, 10\nBEGIN\n  WIDGET 1, 2, 3, 4, 5\nEND\n", "ok\n",
         "t.rc:3: "},
        {"string taken by the collection", "STRINGTABLE BEGIN\n 1 \"x\"\nEND\n", "ok\n",
         "c.txt:0: "},
        {"missing icon file", "\n1 ICON \"no.txt\"\n", "ok\n", "no.txt:0: "},
    };
    for (const auto &c : cases) {
        ScratchDir dir;
        dir.Write("t.rc", c.script);
        dir.Write("c.txt", c.collection);
        dir.Write("OUT.EXE", "an earlier build");
        ProcessResult r = RunNerc(dir, {"-o", "OUT.EXE", "-q", "c.txt", "t.rc"});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.output.rfind(c.expected, 0), 0u) << c.name << ": " << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << c.name;
        EXPECT_FALSE(Exists(dir / "OUT.EXE")) << c.name;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 2) << c.name;
    }
}

std::string Repeated(const std::string &piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

// Macros on lines 1 to 31, each the sum of the one before twice: the last, worked out as written,
// is the first 2^30 times over.
std::string DoublingMacros(const std::string &first) {
    std::string s = "#define A0 " + first + "\n";
    for (int i = 1; i <= 30; ++i)
        s += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + "+A" +
             std::to_string(i - 1) + "\n";
    return s + "D DIALOG 0, 0, 10, 10 STYLE A30\nBEGIN\nEND\n";
}

struct HostileScript {
    const char *name;
    std::string script;
    const char *expected; // the start of the one line of error output
};

TEST(NercHostileInput, DeepNestingAndHugeNumbersAreErrorsAtTheirLine) {
    const HostileScript cases[] = {
        {"50,000 minus signs", "STRINGTABLE BEGIN\n " + Repeated("-", 50000) + "1 \"x\"\nEND\n",
         "t.rc:2: nested over"},
        {"50,000 parentheses",
         "STRINGTABLE BEGIN\n\n " + Repeated("(", 50000) + "1" + Repeated(")", 50000) +
             " \"x\"\nEND\n",
         "t.rc:3: nested over"},
        {"60,000 nested popups",
         "M MENU\nBEGIN\n" + Repeated("POPUP \"p\" BEGIN\n", 60000) + Repeated("END\n", 60001),
         "t.rc:"},
        {"a number past 64 bits", "STRINGTABLE BEGIN\n 18446744073709551616 \"x\"\nEND\n",
         "t.rc:2: bad number"},
        {"the negated smallest 64-bit number",
         "STRINGTABLE BEGIN\n --9223372036854775808 \"x\"\nEND\n", "t.rc:2: number '"},
        {"a number past 32 bits", "STRINGTABLE BEGIN\n 0x100000000 \"x\"\nEND\n",
         "t.rc:2: number '0x100000000' out of range"},
        {"a sum past 32 bits", DoublingMacros("0xFFFFFFFF"), "t.rc:2: number out of range\n"},
    };
    for (const auto &c : cases) {
        ScratchDir dir;
        dir.Write("t.rc", c.script);
        ProcessResult r = RunNerc(dir, {"-o", "OUT.EXE", "t.rc"});
        EXPECT_EQ(r.signal, 0) << c.name;
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.output.rfind(c.expected, 0), 0u) << c.name << ": " << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << c.name << r.output;
        EXPECT_FALSE(Exists(dir / "OUT.EXE")) << c.name;
    }
}

// Worked out as written, the macros would take 2^30 additions: minutes, which the run's time
// limit would show.
TEST(NercHostileInput, MacrosMadeOfMacrosAreWorkedOutOnceEach) {
    ScratchDir dir;
    dir.Write("t.rc", DoublingMacros("0"));
    ProcessResult r = RunNerc(dir, {"-o", "OUT.EXE", "t.rc"});
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.output, "");
    EXPECT_TRUE(Exists(dir / "OUT.EXE"));
}

TEST(NercHostileInput, TheNestingLimitIsFarAboveWhatAScriptWrites) {
    ScratchDir dir;
    dir.Write("t.rc", "STRINGTABLE BEGIN\n " + Repeated("-(", 90) + "-7" + Repeated(")", 90) +
                          " \"x\"\nEND\nM MENU\nBEGIN\n" + Repeated("POPUP \"p\" BEGIN\n", 90) +
                          "MENUITEM \"i\", 1\n" + Repeated("END\n", 91));
    EXPECT_EQ(RunNerc(dir, {"-o", "OUT.EXE", "t.rc"}).output, "");
    EXPECT_TRUE(Exists(dir / "OUT.EXE"));
}

// A FIFO, a device node (when the test may make one) and a folder, each in a place of its own.
std::vector<std::string> NotRegularFiles(const ScratchDir &dir) {
    std::vector<std::string> paths = {dir / "fifo", dir / "folder"};
    EXPECT_EQ(mkfifo(paths[0].c_str(), 0644), 0);
    std::filesystem::create_directory(paths[1]);
    if (geteuid() == 0) {
        paths.push_back(dir / "null");
        EXPECT_EQ(mknod(paths.back().c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    }
    return paths;
}

TEST(NercHostileInput, AnInputThatIsNotARegularFileOfBoundedSizeGetsAMessage) {
    ScratchDir dir;
    std::vector<std::string> inputs = NotRegularFiles(dir);
    inputs.push_back("/dev/zero");
    const std::string huge = dir.Write("huge", "");
    ASSERT_EQ(truncate(huge.c_str(), MaxSourceFileSize + 1), 0);
    inputs.push_back(huge);
    dir.Write("ok.rc", "STRINGTABLE BEGIN\n 30001 \"x\"\nEND\n");
    for (const std::string &input : inputs) {
        const std::string why = input == huge ? "is over " : "is not a regular file";
        const std::string folder = std::filesystem::is_directory(input) ? "is a directory" : why;
        dir.Write("inc.rc", "#include \"" + input + "\"\n");
        dir.Write("icon.rc", "1 ICON \"" + input + "\"\n");
        const std::vector<std::vector<std::string>> runs = {{"-o", "OUT.EXE", input},
                                                            {"-o", "OUT.EXE", "-q", input, "ok.rc"},
                                                            {"-o", "OUT.EXE", "-d", input, "ok.rc"},
                                                            {"-o", "OUT.EXE", "inc.rc"},
                                                            {"-o", "OUT.EXE", "icon.rc"}};
        for (const auto &args : runs) {
            ProcessResult r = RunNerc(dir, args);
            std::string shown = input + " " + args.back();
            EXPECT_FALSE(r.timedOut) << shown;
            EXPECT_EQ(r.status, 1) << shown;
            EXPECT_NE(r.output.find(folder), std::string::npos) << shown << ": " << r.output;
            EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << shown;
            EXPECT_FALSE(Exists(dir / "OUT.EXE")) << shown;
        }
    }
}

TEST(NercHostileOutput, AnOutputThatIsNotARegularFileIsLeftAsItIs) {
    ScratchDir dir;
    dir.Write("t.rc", "STRINGTABLE BEGIN\n 30001 \"x\"\nEND\n");
    std::vector<std::string> outputs = NotRegularFiles(dir);
    std::filesystem::create_symlink("null", dir / "link-to-device");
    if (geteuid() == 0) outputs.push_back(dir / "link-to-device");
    for (const std::string &output : outputs) {
        const auto type = std::filesystem::symlink_status(output).type();
        ProcessResult r = RunNerc(dir, {"-o", output, "t.rc"});
        EXPECT_EQ(r.status, 1) << output;
        EXPECT_NE(r.output.find("cannot write: not a regular file"), std::string::npos)
            << output << ": " << r.output;
        EXPECT_EQ(std::filesystem::symlink_status(output).type(), type) << output;
        // the build broken on purpose: even then, nothing is removed
        r = RunNerc(dir, {"-o", output, "missing.rc"});
        EXPECT_EQ(r.status, 1) << output;
        EXPECT_EQ(std::filesystem::symlink_status(output).type(), type) << output;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}),
              static_cast<long>(outputs.size()) + (geteuid() == 0 ? 1 : 2));
}

TEST(NercHostileOutput, NoInputIsEverWrittenOverUnderAnyName) {
    ScratchDir dir;
    const std::string script = "#include \"inc.h\"\nSTRINGTABLE BEGIN\n 30001 \"x\"\nEND\n";
    dir.Write("t.rc", script);
    dir.Write("inc.h", "#define X 1\n");
    dir.Write("c.txt", "uno\n");
    dir.Write("m.def", "NAME M\n");
    dir.Write("i.txt", PixelMap('9'));
    dir.Write("icon.rc", "1 ICON \"i.txt\"\n");
    std::filesystem::create_symlink("t.rc", dir / "link.rc");
    std::filesystem::create_hard_link(dir / "t.rc", dir / "hard.rc");
    const std::vector<std::vector<std::string>> runs = {{"-o", "t.rc", "t.rc"},
                                                        {"-o", "./t.rc", "t.rc"},
                                                        {"-o", "link.rc", "t.rc"},
                                                        {"-o", "hard.rc", "t.rc"},
                                                        {"-o", "inc.h", "t.rc"},
                                                        {"-o", "c.txt", "-q", "c.txt", "t.rc"},
                                                        {"-o", "m.def", "-d", "m.def", "t.rc"},
                                                        {"-o", "i.txt", "icon.rc"}};
    for (const auto &args : runs) {
        const std::string before = ReadFileBytes(dir / args[1]);
        ProcessResult r = RunNerc(dir, args);
        EXPECT_EQ(r.status, 1) << args[1];
        EXPECT_EQ(r.output, args[1] + ":0: cannot write: it is one of the inputs\n") << args[1];
        EXPECT_EQ(ReadFileBytes(dir / args[1]), before) << args[1];
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.rc"));
    EXPECT_EQ(ReadFileBytes(dir / "t.rc"), script);
}

TEST(NercHostileOutput, AnOutputReachedByLinksIsWrittenAtTheirEndAndTheLinksStay) {
    ScratchDir dir;
    dir.Write("t.rc", "STRINGTABLE BEGIN\n 30001 \"x\"\nEND\n");
    std::filesystem::create_directory(dir / "sub");
    dir.Write("sub/old.exe", "an earlier build");
    std::filesystem::create_symlink("sub/old.exe", dir / "to-existing");
    std::filesystem::create_symlink("to-existing", dir / "to-link");
    std::filesystem::create_symlink("new.exe", dir / "sub/to-new");
    std::filesystem::create_symlink("sub/to-new", dir / "to-dangling");
    std::filesystem::create_symlink("loop-b", dir / "loop-a");
    std::filesystem::create_symlink("loop-a", dir / "loop-b");
    const std::pair<const char *, const char *> cases[] = {
        {"to-existing", "sub/old.exe"}, {"to-link", "sub/old.exe"}, {"to-dangling", "sub/new.exe"}};
    for (const auto &[link, target] : cases) {
        ASSERT_EQ(RunNerc(dir, {"-o", link, "t.rc"}).output, "") << link;
        EXPECT_TRUE(std::filesystem::is_symlink(dir / link)) << link;
        EXPECT_EQ(ReadFileBytes(dir / target).substr(0, 2), "MZ") << link;
    }
    ProcessResult r = RunNerc(dir, {"-o", "loop-a", "t.rc"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, "loop-a:0: cannot write: too many levels of symbolic links\n");
}

} // namespace
