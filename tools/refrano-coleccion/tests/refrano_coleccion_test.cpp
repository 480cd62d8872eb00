// refrano-coleccion run as a user runs it: fortune files in, a module in the user's data
// folder out, and refranod (a copy with no module beside it) listing what went in.
#include "process.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

constexpr char FortuneFolder[] = "/usr/share/games/fortunes/";

// A fortune file's quotes, by the number of the line each begins on.
std::map<int, std::string> Records(const std::string &text) {
    std::map<int, std::string> records;
    std::string record;
    int line = 0, first = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t eol = text.find('\n', at);
        std::string l = text.substr(at, eol == std::string::npos ? std::string::npos : eol - at);
        at = eol == std::string::npos ? text.size() : eol + 1;
        ++line;
        if (l == "%") {
            if (!record.empty()) records[first] = record;
            record.clear();
        } else {
            if (record.empty()) first = line;
            record += l + "\n";
        }
    }
    if (!record.empty()) records[first] = record;
    return records;
}

// A text without its blanks, tabs and line ends, so that a quote compares the same however
// it was wrapped (refranod also breaks lines after a hyphen or a slash) or indented.
std::string Printed(const std::string &text) {
    std::string printed;
    std::copy_if(text.begin(), text.end(), std::back_inserter(printed),
                 [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
    return printed;
}

class RefranoColeccionTest : public ::testing::Test {
  protected:
    ScratchDir dir;
    std::string data = dir / "data", module = dir / "data/refrano/REFRANO.EXE";
    std::string viewer = dir / "bin/refranod";

    void SetUp() override {
        fs::create_directories(dir / "bin");
        fs::copy_file(REFRANOD, viewer);
    }

    Command InUsersWorld(std::vector<std::string> argv, const std::string &program) {
        return {.argv = std::move(argv),
                .program = program,
                .set = {"XDG_DATA_HOME=" + data, "HOME=" + (dir / "home"), "LC_ALL=C.UTF-8"}};
    }

    ProcessResult Collect(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "refrano-coleccion");
        return RunProcess(InUsersWorld(arguments, REFRANO_COLECCION));
    }

    ProcessResult View(const std::string &mode = "") {
        std::vector<std::string> argv{viewer};
        if (!mode.empty()) argv.push_back(mode);
        return RunProcess(InUsersWorld(argv, viewer));
    }
};

// The lines that each quote left out begins on, from the warnings.
std::set<int> SkippedLines(const std::string &errors, const std::string &file) {
    std::set<int> lines;
    std::regex warning(std::regex_replace(file, std::regex("[.]"), "\\.") +
                       ":([0-9]+): aviso: cita omitida: ");
    for (std::sregex_iterator i(errors.begin(), errors.end(), warning), end; i != end; ++i)
        lines.insert(std::stoi((*i)[1]));
    return lines;
}

// Debian's fortune files, each made into the user's module and listed by refranod: every
// quote that was not left out comes back in order, character for character, the overstruck one as
// it shows. strfile and fortune take the list.
TEST_F(RefranoColeccionTest, DebiansFortuneFilesBuildAndRefranodListsThem) {
    for (const char *tool : {"/usr/bin/strfile", "/usr/games/fortune"})
        if (!fs::exists(tool)) GTEST_SKIP() << tool << " is not installed (fortune-mod)";
    for (const char *name : {"fortunes", "literature", "riddles"}) {
        const std::string source = std::string(FortuneFolder) + name;
        if (!fs::exists(source)) GTEST_SKIP() << source << " is not installed (fortunes-min)";
        ProcessResult built = Collect({source});
        ASSERT_EQ(built.status, 0) << name << "\n" << built.errors;
        std::map<int, std::string> records = Records(ReadFileBytes(source));
        for (int line : SkippedLines(built.errors, source))
            EXPECT_EQ(records.erase(line), 1u) << name << ": no quote begins on line " << line;
        EXPECT_EQ(built.output,
                  "refrano-coleccion: " + std::to_string(records.size()) + " citas tomadas y " +
                      std::to_string(Records(ReadFileBytes(source)).size() - records.size()) +
                      " omitidas; módulo escrito en " + module + "\n");

        ProcessResult list = View("/l");
        ASSERT_EQ(list.status, 0) << name << "\n" << list.output;
        std::vector<std::string> listed;
        for (const auto &[line, text] : Records(list.output))
            listed.push_back(Printed(text));
        std::vector<std::string> expected;
        for (const auto &[line, text] : records)
            expected.push_back(Printed(std::regex_replace(text, std::regex("\\*__\b\bUN\\*"),
                                                          "*UN*"))); // underlined by backspaces
        EXPECT_EQ(listed.size(), expected.size()) << name;
        auto [got, want] =
            std::mismatch(listed.begin(), listed.end(), expected.begin(), expected.end());
        if (got != listed.end() && want != expected.end())
            ADD_FAILURE() << name << ": quote " << got - listed.begin() + 1 << " is\n"
                          << *got << "\ninstead of\n"
                          << *want;

        fs::path saved = dir / (std::string(name) + ".txt");
        std::ofstream(saved) << list.output;
        ProcessResult strfile =
            RunProcess({.argv = {"strfile", saved}, .program = "/usr/bin/strfile"});
        EXPECT_NE(strfile.output.find("There were " + std::to_string(records.size()) + " strings"),
                  std::string::npos)
            << strfile.output;
        ProcessResult fortune =
            RunProcess({.argv = {"fortune", saved}, .program = "/usr/games/fortune"});
        EXPECT_EQ(fortune.status, 0) << fortune.errors;
        // A quote as the collection shows it, with its underlining by backspaces undone.
        auto shown = [&](const std::string &output) {
            return std::find(expected.begin(), expected.end(), Printed(output)) != expected.end();
        };
        EXPECT_TRUE(shown(fortune.output)) << fortune.output;

        ProcessResult one = View();
        EXPECT_EQ(one.status, 0);
        EXPECT_TRUE(shown(one.output)) << one.output;
    }
}

// A user's own file in Latin-1, with a quote too long and a character that 1252 lacks: each
// named at its line, and what is taken shown in the terminal's UTF-8.
TEST_F(RefranoColeccionTest, AUsersFileInLatin1WithWhatCannotGoInIsReportedByLine) {
    std::string file = dir.Write("mias", "A quien madruga, Dios le ayuda.\n%\n" +
                                             std::string(1100, 'x') + "\n%\nNi\xF1o\n");
    ProcessResult built = Collect({file});
    ASSERT_EQ(built.status, 0) << built.errors;
    EXPECT_EQ(built.errors,
              file + ":3: aviso: cita omitida: tiene 1100 caracteres, y caben 1023\n");
    EXPECT_NE(built.output.find(" 2 citas tomadas y 1 omitida;"), std::string::npos)
        << built.output;
    EXPECT_EQ(View("/l").output, "A quien madruga, Dios le ayuda.\n%\nNiño\n%\n");

    std::string utf8 = dir.Write("utf8", "Uno\n%\nDos → tres, 四\n");
    built = Collect({utf8, file});
    ASSERT_EQ(built.status, 0) << built.errors;
    EXPECT_NE(
        built.errors.find(utf8 + ":3: aviso: sin forma en Windows-1252, escrito como '?': 四"),
        std::string::npos)
        << built.errors;
    EXPECT_EQ(View("/l").output,
              "Uno\n%\nDos -> tres, ?\n%\nA quien madruga, Dios le ayuda.\n%\nNiño\n%\n");
}

// Whatever goes wrong, the module the user had stays as it was.
TEST_F(RefranoColeccionTest, AFailedRunKeepsTheUsersModule) {
    std::string quotes = dir.Write("mias", "Uno\n%\nDos\n");
    ASSERT_EQ(Collect({quotes}).status, 0);
    const std::string before = ReadFileBytes(module);
    struct Case {
        const char *name;
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {"a file that is not there", {dir / "nada"}, dir / "nada: cannot open"},
        {"a file with no quote", {dir.Write("vacio", "%\n\n%\n")}, "no queda ninguna cita"},
        {"a folder", {dir.path}, "is a directory"},
        {"writing over an input", {"-o", quotes, quotes}, "one of the inputs"},
    };
    for (const Case &c : cases) {
        ProcessResult r = Collect(c.arguments);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.name << ": " << r.errors;
        EXPECT_EQ(r.output, "") << c.name;
        EXPECT_EQ(ReadFileBytes(module), before) << c.name;
    }
    EXPECT_EQ(ReadFileBytes(quotes), "Uno\n%\nDos\n");
}

// Elsewhere than the user's data folder with -o; nothing made without a file to read.
TEST_F(RefranoColeccionTest, OptionsHelpAndUsage) {
    std::string quotes = dir.Write("mias", "Uno\n");
    ProcessResult r = Collect({"-o", dir / "OTRO.EXE", quotes});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(fs::exists(dir / "OTRO.EXE"));
    EXPECT_FALSE(fs::exists(module));

    ProcessResult help = Collect({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output.rfind("Uso: refrano-coleccion [-o SALIDA] FICHERO...\n", 0), 0u)
        << help.output;
    EXPECT_EQ(Collect({"-h"}).output, help.output);
    EXPECT_EQ(Collect({"--version"}).output, "refrano-coleccion " REFRANO_VERSION "\n");
    for (const std::vector<std::string> &wrong :
         {std::vector<std::string>{}, {"-x", quotes}, {"-o"}, {"-o", dir / "X.EXE"}}) {
        ProcessResult u = Collect(wrong);
        EXPECT_EQ(u.status, 2);
        EXPECT_EQ(u.errors.rfind("Uso: ", 0), 0u) << u.errors;
    }
    EXPECT_FALSE(fs::exists(module));
}

// A copy of the tool far from any installation finds no sources, and says where it looked.
TEST_F(RefranoColeccionTest, WithoutTheModulesSourcesNothingIsMade) {
    fs::copy_file(REFRANO_COLECCION, dir / "bin/refrano-coleccion");
    std::string quotes = dir.Write("mias", "Uno\n");
    Command far = InUsersWorld({"refrano-coleccion", quotes}, dir / "bin/refrano-coleccion");
    far.set.push_back("XDG_DATA_DIRS=" + (dir / "nowhere"));
    ProcessResult r = RunProcess(far);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.errors.find("no encuentro las fuentes del módulo"), std::string::npos) << r.errors;
    EXPECT_FALSE(fs::exists(module));
}

} // namespace
