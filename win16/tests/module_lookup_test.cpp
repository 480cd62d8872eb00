// The program's instance loaded from its module file beside the program, the built-in image
// taken when the file holds the same bytes, and taken with one line on standard error when the
// file found is no module.
#include "process.h"
#include "program_image.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// A module whose string 1 tells where it came from.
std::string ModuleSaying(const std::string &text) {
    ScratchDir dir;
    dir.Write("m.rc", "STRINGTABLE\nBEGIN\n 1, \"" + text + "\"\nEND\n");
    ProcessResult r =
        RunProcess({.argv = {NERC, "-o", dir / "M.EXE", dir / "m.rc"}}, Streams::Together);
    EXPECT_EQ(r.status, 0) << r.output;
    return ReadFileBytes(dir / "M.EXE");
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
        char text[64] = "";
        LoadString(instance, 1, text, sizeof text);
        return {text, errors};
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
    char text[64] = "";
    LoadString(instance, 1, text, sizeof text);
    EXPECT_STREQ(text, "Incorporada");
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

} // namespace
