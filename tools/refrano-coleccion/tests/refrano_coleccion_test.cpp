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

// A fortune file's quotes as refranod lists them: the records that are in the list, in order,
// with the lines of those that are not. Each listed quote must be the next record that
// prints the same, so a quote changed on the way shows as lost records.
std::vector<int> LeftOutOf(const std::map<int, std::string> &records,
                           const std::vector<std::string> &listed) {
    std::vector<int> missing;
    auto next = listed.begin();
    for (const auto &[line, text] : records) {
        // underlined by backspaces in the file, plain in the list
        std::string shown = Printed(std::regex_replace(text, std::regex("\\*__\b\bUN\\*"), "*UN*"));
        if (next != listed.end() && *next == shown)
            ++next;
        else
            missing.push_back(line);
    }
    if (next != listed.end()) missing.push_back(-1); // a listed quote that is no record
    return missing;
}

// Debian's fortune files, each made into the user's module and listed by refranod: every
// quote comes back in order, character for character, the overstruck one as it shows, but
// those the summary counts as left out, the first of them where it says. strfile and fortune
// take the list.
TEST_F(RefranoColeccionTest, DebiansFortuneFilesBuildAndRefranodListsThem) {
    for (const char *tool : {"/usr/bin/strfile", "/usr/games/fortune"})
        if (!fs::exists(tool)) GTEST_SKIP() << tool << " is not installed (fortune-mod)";
    for (const char *name : {"fortunes", "literature", "riddles"}) {
        const std::string source = std::string(FortuneFolder) + name;
        if (!fs::exists(source)) GTEST_SKIP() << source << " is not installed (fortunes-min)";
        ProcessResult built = Collect({source});
        ASSERT_EQ(built.status, 0) << name << "\n" << built.errors;
        const std::map<int, std::string> records = Records(ReadFileBytes(source));

        ProcessResult list = View("/l");
        ASSERT_EQ(list.status, 0) << name << "\n" << list.output;
        std::vector<std::string> listed;
        for (const auto &[line, text] : Records(list.output))
            listed.push_back(Printed(text));
        std::vector<int> missing = LeftOutOf(records, listed);
        EXPECT_EQ(built.output, "refrano-coleccion: " + std::to_string(listed.size()) +
                                    " citas tomadas y " + std::to_string(missing.size()) +
                                    " omitidas; módulo escrito en " + module + "\n");
        if (!missing.empty()) {
            EXPECT_NE(built.errors.find("(la primera en " + source + ":" +
                                        std::to_string(missing.front()) + ")"),
                      std::string::npos)
                << name << ": " << built.errors;
        }

        fs::path saved = dir / (std::string(name) + ".txt");
        std::ofstream(saved) << list.output;
        ProcessResult strfile =
            RunProcess({.argv = {"strfile", saved}, .program = "/usr/bin/strfile"});
        EXPECT_NE(strfile.output.find("There were " + std::to_string(listed.size()) + " strings"),
                  std::string::npos)
            << strfile.output;
        ProcessResult fortune =
            RunProcess({.argv = {"fortune", saved}, .program = "/usr/games/fortune"});
        EXPECT_EQ(fortune.status, 0) << fortune.errors;
        auto shown = [&](const std::string &output) {
            return std::find(listed.begin(), listed.end(), Printed(output)) != listed.end();
        };
        EXPECT_TRUE(shown(fortune.output)) << fortune.output;

        ProcessResult one = View();
        EXPECT_EQ(one.status, 0);
        EXPECT_TRUE(shown(one.output)) << one.output;
    }
}

// A user's own file in Latin-1, with a quote too long and a character that 1252 lacks: each
// named with the line it begins on, and what is taken shown in the terminal's UTF-8.
TEST_F(RefranoColeccionTest, AUsersFileInLatin1WithWhatCannotGoInIsReportedByLine) {
    std::string file = dir.Write("mias", "A quien madruga, Dios le ayuda.\n%\n" +
                                             std::string(1100, 'x') + "\n%\nNi\xF1o\n");
    ProcessResult built = Collect({file});
    ASSERT_EQ(built.status, 0) << built.errors;
    EXPECT_EQ(built.errors, "refrano-coleccion: aviso: 1 cita de más de 1023 caracteres omitida "
                            "(en " +
                                file + ":3)\n");
    EXPECT_NE(built.output.find(" 2 citas tomadas y 1 omitida;"), std::string::npos)
        << built.output;
    EXPECT_EQ(View("/l").output, "A quien madruga, Dios le ayuda.\n%\nNiño\n%\n");

    std::string utf8 = dir.Write("utf8", "Uno\n%\nDos → tres, 四\n");
    built = Collect({utf8, file});
    ASSERT_EQ(built.status, 0) << built.errors;
    EXPECT_NE(built.errors.find("refrano-coleccion: aviso: 1 cita con caracteres sin forma en "
                                "Windows-1252, escritos como '?' (en " +
                                utf8 + ":3, los caracteres 四)\n"),
              std::string::npos)
        << built.errors;
    EXPECT_EQ(View("/l").output,
              "Uno\n%\nDos -> tres, ?\n%\nA quien madruga, Dios le ayuda.\n%\nNiño\n%\n");
}

// However many quotes meet a problem, the user reads one line for each kind, with the count
// and the place of the first; a collection larger than the module holds is one line too.
TEST_F(RefranoColeccionTest, WarningsAreSummedUpByKind) {
    std::string longOnes, many;
    for (int i = 0; i < 150; ++i)
        longOnes += std::string(1100, 'x') + "\n%\nfin #X\n%\n";
    for (int i = 0; i < 30100; ++i)
        many += "Cita " + std::to_string(i) + "\n%\n";
    std::string largas = dir.Write("largas", longOnes), muchas = dir.Write("muchas", many);
    ProcessResult built = Collect({largas, muchas});
    ASSERT_EQ(built.status, 0) << built.errors;
    EXPECT_EQ(built.errors,
              "refrano-coleccion: aviso: 150 citas de más de 1023 caracteres omitidas (la primera "
              "en " +
                  largas +
                  ":1)\n"
                  "refrano-coleccion: aviso: 150 citas acabadas en '#' y un carácter, que los "
                  "programas leen como su categoría, omitidas (la primera en " +
                  largas +
                  ":3)\n"
                  "refrano-coleccion: aviso: la colección está llena (29999 entradas): 101 citas "
                  "omitidas (la primera en " +
                  muchas + ":59999)\n");
    EXPECT_NE(built.output.find(": 29999 citas tomadas y 401 omitidas;"), std::string::npos)
        << built.output;
    ProcessResult list = View("/l");
    EXPECT_EQ(list.output.substr(list.output.size() - 13), "Cita 29998\n%\n");
}

// The shipped collection as a fortune file (refranod's list of it, without the category
// marks, as the packages make it) comes back whole through a user's module: 1238 quotes of
// Spanish in UTF-8 with their author lines, tabs and bell, the same once listed again but for
// where the lines are wrapped.
TEST_F(RefranoColeccionTest, TheShippedCollectionComesBackThroughAUsersModule) {
    ProcessResult shipped = RunProcess(InUsersWorld({REFRANOD, "/l"}, REFRANOD));
    ASSERT_EQ(shipped.status, 0);
    std::string list =
        std::regex_replace(shipped.output, std::regex("#[DP!RMSVYOA]\n%\n"), "\n%\n");
    ProcessResult built = Collect({dir.Write("refrano", list)});
    ASSERT_EQ(built.status, 0) << built.errors;
    EXPECT_EQ(built.errors, "");
    std::vector<std::string> before, after;
    for (const auto &[line, text] : Records(list))
        before.push_back(Printed(text));
    for (const auto &[line, text] : Records(View("/l").output))
        after.push_back(Printed(text));
    EXPECT_EQ(before.size(), 1238u);
    EXPECT_EQ(after, before);
}

// A fortune file's signed quotes: the name after "--" or an em dash is the author line, which
// refranod shows after a blank line as "  -- Author", in the list and on its own.
TEST_F(RefranoColeccionTest, SignedQuotesHaveTheirAuthorLine) {
    std::string file =
        dir.Write("firmadas", "En un lugar de la Mancha\n\t\t-- Miguel de Cervantes\n"
                              "%\nFuente\n    —Lope de Vega, «Fuenteovejuna»\n");
    ProcessResult built = Collect({file});
    ASSERT_EQ(built.status, 0) << built.errors;
    EXPECT_EQ(built.errors, "");
    EXPECT_EQ(View("/l").output, "En un lugar de la Mancha\n\n  -- Miguel de Cervantes\n%\n"
                                 "Fuente\n\n  -- Lope de Vega, «Fuenteovejuna»\n%\n");
    std::string one = dir.Write("una", "Verde que te quiero verde\n  -- Federico García Lorca\n");
    ASSERT_EQ(Collect({one}).status, 0);
    EXPECT_EQ(View().output, "Verde que te quiero verde\n\n  -- Federico García Lorca\n");
}

// A folder is read with its subfolders, in the order of the names, without what strfile,
// fortune and editors leave beside the fortune files, and without going round a link loop;
// the summary says what was left.
TEST_F(RefranoColeccionTest, AFolderIsReadWithItsSubfoldersAndWhatWasLeftIsSaid) {
    fs::create_directories(dir / "citas/sub/hondo");
    dir.Write("citas/b", "Be\n%\n");
    dir.Write("citas/a", "A\n");
    dir.Write("citas/a.dat", std::string("\0\0\0\2 not text", 14));
    fs::create_symlink("a", dir / "citas/a.u8");
    dir.Write("citas/.oculto", "Oculta\n");
    dir.Write("citas/b~", "Respaldo\n");
    dir.Write("citas/sub/c", "Ce\n");
    dir.Write("citas/sub/hondo/d", "De\n");
    fs::create_symlink("..", dir / "citas/sub/arriba");
    fs::create_symlink("bucle", dir / "citas/sub/bucle");
    fs::create_symlink("nada", dir / "citas/sub/roto");
    fs::create_symlink("../b", dir / "citas/sub/otra-b");
    ProcessResult built = Collect({dir / "citas"});
    ASSERT_EQ(built.status, 0) << built.errors;
    EXPECT_EQ(View("/l").output, "A\n%\nBe\n%\nCe\n%\nDe\n%\n");
    EXPECT_EQ(built.output,
              "refrano-coleccion: 4 ficheros leídos; dejados en las carpetas: 1 índice de strfile "
              "(.dat), 1 enlace .u8, 1 fichero oculto, 1 copia de respaldo (~), 2 bucles de "
              "enlaces, 1 enlace roto, 1 fichero ya tomado por otro nombre\n"
              "refrano-coleccion: 4 citas tomadas y 0 omitidas; módulo escrito en " +
                  module + "\n");

    fs::create_directories(dir / "vacia");
    dir.Write("vacia/x.dat", "");
    ProcessResult empty = Collect({dir / "vacia"});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.errors,
              "refrano-coleccion: " + (dir / "vacia") + ": no queda ninguna cita que tomar\n");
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
        {"a file that is not there", {dir / "nada"}, dir / "nada: no puedo abrirlo: no existe\n"},
        {"a file with no quote",
         {dir.Write("vacio", "%\n\n%\n")},
         dir / "vacio: no queda ninguna cita que tomar\n"},
        {"writing over an input",
         {"-o", quotes, quotes},
         quotes + ": no lo escribo: es uno de los ficheros leídos\n"},
        {"writing to a folder",
         {"-o", dir.path, quotes},
         dir.path.string() + ": no lo escribo: no es un fichero normal\n"},
    };
    for (const Case &c : cases) {
        ProcessResult r = Collect(c.arguments);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.errors, "refrano-coleccion: " + c.message) << c.name;
        EXPECT_EQ(r.output, "") << c.name;
        EXPECT_EQ(ReadFileBytes(module), before) << c.name;
    }
    EXPECT_EQ(ReadFileBytes(quotes), "Uno\n%\nDos\n");
}

// A module that does not fit on the disk is reported with the real cause, and the earlier
// module stays. The file size limit stands for the full disk: the write is cut short, and
// the next one gives the cause.
TEST_F(RefranoColeccionTest, AWriteCutShortIsReportedWithItsCause) {
    std::string quotes = dir.Write("mias", "Uno\n%\nDos\n");
    ASSERT_EQ(Collect({quotes}).status, 0);
    const std::string before = ReadFileBytes(module);
    Command limited =
        InUsersWorld({"/bin/sh", "-c", "ulimit -f 16 && trap '' XFSZ && exec \"$0\" \"$@\"",
                      REFRANO_COLECCION, quotes},
                     "/bin/sh");
    ProcessResult r = RunProcess(limited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors, "refrano-coleccion: " + module +
                            ": no puedo escribir el módulo: el fichero sería más grande de lo "
                            "permitido\n");
    EXPECT_EQ(ReadFileBytes(module), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "data/refrano"), {}), 1)
        << "the cut copy is removed";
}

// Control bytes in file names and in the text the messages quote reach the terminal escaped.
TEST_F(RefranoColeccionTest, ControlBytesInMessagesAreEscaped) {
    const std::string name = "mal\x1B]0;titulo\x07\x9B"
                             "2J";
    std::string file = dir.Write(name, std::string(1100, 'x') + "\n%\nUno \xC2\x85 y \xC3\xA9\n");
    ProcessResult built = Collect({file});
    ASSERT_EQ(built.status, 0) << built.errors;
    const std::string shown = (dir / "mal\\x1B]0;titulo\\x07\\x9B2J");
    EXPECT_EQ(built.errors,
              "refrano-coleccion: aviso: 1 cita de más de 1023 caracteres omitida (en " + shown +
                  ":1)\n"
                  "refrano-coleccion: aviso: 1 cita con caracteres sin forma en Windows-1252, "
                  "escritos como '?' (en " +
                  shown + ":3, los caracteres \\xC2\\x85)\n");
    ProcessResult missing = Collect({dir / "no\x1B[2Jhay"});
    EXPECT_EQ(missing.errors,
              "refrano-coleccion: " + (dir / "no\\x1B[2Jhay") + ": no puedo abrirlo: no existe\n");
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
    EXPECT_EQ(help.output.rfind("Uso: refrano-coleccion [-o SALIDA] FICHERO|CARPETA...\n", 0), 0u)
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

// Sources of the module that nerc could not read are the installation's fault: the user reads,
// in Spanish, where, and what to do.
TEST_F(RefranoColeccionTest, BrokenSourcesAreNamedInSpanish) {
    fs::create_directories(dir / "bin/fuentes/winapp");
    fs::copy_file(REFRANO_COLECCION, dir / "bin/refrano-coleccion");
    std::string script =
        dir.Write("bin/fuentes/winapp/refrano.rc", "STRINGTABLE\nBEGIN\n 30001 \"abierta\nEND\n");
    dir.Write("bin/fuentes/winapp/refrano.def", "NAME REFRANO\n");
    std::string quotes = dir.Write("mias", "Uno\n");
    ProcessResult r =
        RunProcess(InUsersWorld({"refrano-coleccion", quotes}, dir / "bin/refrano-coleccion"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors, "refrano-coleccion: " + script +
                            ":3: error en las fuentes del módulo; vuelva a instalar refrano\n");
    EXPECT_FALSE(fs::exists(module));
}

} // namespace
