// The program's instance loaded from its module file beside the program, the built-in image
// taken when the file holds the same bytes, and taken with one line on standard error when the
// file found is no module. A file's resources are read from it as they are used, so the file
// changed under the running program gives what it holds then, and never ends the program.
#include "process.h"
#include "program_image.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A module of these strings, numbered from 1.
std::string ModuleOf(const std::vector<std::string> &strings) {
    ScratchDir dir;
    std::string script = "STRINGTABLE\nBEGIN\n";
    for (size_t i = 0; i < strings.size(); ++i)
        script += " " + std::to_string(i + 1) + ", \"" + strings[i] + "\"\n";
    dir.Write("m.rc", script + "END\n");
    ProcessResult r =
        RunProcess({.argv = {NERC, "-o", dir / "M.EXE", dir / "m.rc"}}, Streams::Together);
    EXPECT_EQ(r.status, 0) << r.output;
    return ReadFileBytes(dir / "M.EXE");
}

// A module whose string 1 tells where it came from.
std::string ModuleSaying(const std::string &text) {
    return ModuleOf({text});
}

std::string StringOf(HINSTANCE instance, UINT id) {
    char text[300] = "";
    LoadString(instance, id, text, sizeof text);
    return text;
}

class ModuleLookupTest : public ::testing::Test {
  protected:
    ScratchDir dir;
    // The module's file is named after the test program's module, PRUEBA.
    std::string file = dir / "PRUEBA.EXE";
    std::string builtInBytes = ModuleSaying("Incorporado");
    std::vector<uint8_t> builtIn{builtInBytes.begin(), builtInBytes.end()};

    // What string 1 of the instance says, and what went to standard error while it loaded.
    std::pair<std::string, std::string> Load() {
        testing::internal::CaptureStderr();
        HINSTANCE instance = Win16LoadProgramInstance((dir / "prueba").c_str(), builtIn);
        std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(instance, 0);
        return {StringOf(instance, 1), errors};
    }
};

TEST_F(ModuleLookupTest, TheFileBesideTheProgramIsItsInstance) {
    dir.Write("PRUEBA.EXE", ModuleSaying("Del fichero"));
    EXPECT_EQ(Load(), std::make_pair(std::string("Del fichero"), std::string()));
}

// A file that holds the image built in is only compared: the instance reads the built-in bytes,
// so that the program keeps no second copy of them.
TEST_F(ModuleLookupTest, AFileThatHoldsTheBuiltInImageIsOnlyCompared) {
    dir.Write("PRUEBA.EXE", builtInBytes);
    HINSTANCE instance = Win16LoadProgramInstance((dir / "prueba").c_str(), builtIn);
    ASSERT_NE(instance, 0);
    // A change in the built-in bytes is what the instance says now.
    const std::string word = "Incorporado";
    auto at = std::search(builtIn.begin(), builtIn.end(), word.begin(), word.end());
    ASSERT_NE(at, builtIn.end());
    at[word.size() - 1] = 'a';
    EXPECT_EQ(StringOf(instance, 1), "Incorporada");
}

// Of the same size, but not the same bytes: the file is the instance.
TEST_F(ModuleLookupTest, AFileOfTheBuiltInSizeThatDiffersIsRead) {
    std::string other = ModuleSaying("Incorporadx");
    ASSERT_EQ(other.size(), builtInBytes.size());
    dir.Write("PRUEBA.EXE", other);
    EXPECT_EQ(Load(), std::make_pair(std::string("Incorporadx"), std::string()));
}

// Whatever stands in the module's place, the program starts on its own copy and says why once.
TEST_F(ModuleLookupTest, AFileThatIsNoModuleGivesTheBuiltInImageAndOneLine) {
    const std::string line =
        dir / "prueba" + ": " + file +
        " no es un módulo válido; se usa la copia que el programa lleva dentro\n";
    struct Case {
        const char *name;
        void (*make)(const ScratchDir &d, const std::string &p);
    };
    for (Case c :
         {Case{"garbage", [](const ScratchDir &d,
                             const std::string &) { d.Write("PRUEBA.EXE", "MZ no es un NE"); }},
          Case{"empty",
               [](const ScratchDir &d, const std::string &) { d.Write("PRUEBA.EXE", ""); }},
          Case{"fifo", [](const ScratchDir &,
                          const std::string &p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
          Case{"directory", [](const ScratchDir &, const std::string &p) {
                   ASSERT_EQ(mkdir(p.c_str(), 0700), 0);
               }}}) {
        c.make(dir, file);
        EXPECT_EQ(Load(), std::make_pair(std::string("Incorporado"), line)) << c.name;
        std::filesystem::remove_all(file);
    }
}

// The instance holds no copy of the file: a string changed in place after the load is what it
// reads.
TEST_F(ModuleLookupTest, AStringIsReadFromTheFileWhenItIsUsed) {
    dir.Write("PRUEBA.EXE", ModuleSaying("Del fichero"));
    HINSTANCE instance = Win16LoadProgramInstance((dir / "prueba").c_str(), builtIn);
    ASSERT_EQ(StringOf(instance, 1), "Del fichero");
    std::string bytes = ReadFileBytes(file);
    size_t at = bytes.find("Del fichero");
    ASSERT_NE(at, std::string::npos);
    int fd = open(file.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, "Del fichera", 11, off_t(at)), 11);
    close(fd);
    EXPECT_EQ(StringOf(instance, 1), "Del fichera");
}

// Some thousands of quotes, a module of some hundred KB, as a user's own collection makes.
std::vector<std::string> ManyQuotes() {
    std::vector<std::string> quotes;
    for (int i = 1; i <= 4000; ++i)
        quotes.push_back("Cita " + std::to_string(i) + " de la coleccion que alguien hizo suya");
    return quotes;
}

TEST_F(ModuleLookupTest, EveryStringOfALargeModuleIsRead) {
    std::vector<std::string> quotes = ManyQuotes();
    dir.Write("PRUEBA.EXE", ModuleOf(quotes));
    ASSERT_GT(std::filesystem::file_size(file), 150u << 10);
    HINSTANCE instance = Win16LoadProgramInstance((dir / "prueba").c_str(), builtIn);
    for (size_t i = 0; i < quotes.size(); ++i)
        ASSERT_EQ(StringOf(instance, UINT(i + 1)), quotes[i]) << i + 1;
    EXPECT_EQ(StringOf(instance, UINT(quotes.size() + 1)), "");
}

// The file cut short, emptied, overwritten or replaced while the program runs: what is read is
// what the opened file holds then, and every string can still be asked for (the sanitizer build
// checks the reads; a mapped file would end the program with SIGBUS at its first page past the
// new end).
TEST_F(ModuleLookupTest, AFileChangedUnderTheInstanceIsReadAsItIsThen) {
    std::vector<std::string> quotes = ManyQuotes();
    const std::string module = ModuleOf(quotes);
    struct Case {
        const char *name;
        void (*change)(const std::string &path, size_t size);
        bool firstKept, lastKept;
    };
    for (Case c : {
             Case{"cut in half",
                  [](const std::string &p, size_t size) {
                      ASSERT_EQ(truncate(p.c_str(), off_t(size / 2)), 0);
                  },
                  true, false},
             Case{"emptied",
                  [](const std::string &p, size_t) { ASSERT_EQ(truncate(p.c_str(), 0), 0); }, false,
                  false},
             Case{"overwritten with zeros",
                  [](const std::string &p, size_t size) {
                      int fd = open(p.c_str(), O_WRONLY);
                      std::string zeros(size, '\0');
                      ASSERT_EQ(pwrite(fd, zeros.data(), size, 0), ssize_t(size));
                      close(fd);
                  },
                  false, false},
             // As a new module is put in place: the old file, still open, is the one read.
             Case{"replaced",
                  [](const std::string &p, size_t) {
                      std::string other = p + ".nuevo";
                      std::ofstream(other, std::ios::binary) << "MZ";
                      ASSERT_EQ(rename(other.c_str(), p.c_str()), 0);
                  },
                  true, true},
         }) {
        dir.Write("PRUEBA.EXE", module);
        HINSTANCE instance = Win16LoadProgramInstance((dir / "prueba").c_str(), builtIn);
        ASSERT_EQ(StringOf(instance, 1), quotes.front()) << c.name;
        c.change(file, module.size());
        for (UINT id = 0; id <= quotes.size() + 16; ++id)
            StringOf(instance, id);
        EXPECT_EQ(StringOf(instance, 1), c.firstKept ? quotes.front() : "") << c.name;
        EXPECT_EQ(StringOf(instance, UINT(quotes.size())), c.lastKept ? quotes.back() : "")
            << c.name;
    }
}

} // namespace
