// refranod run as a process, in a directory of its own beside a REFRANO.EXE made for the test:
// by nerc from a script where it holds strings, in memory where its headers must be wrong.
#include "fixture_image.h"
#include "process.h"
#include "quotes.h"
#include "scratch_dir.h"
#include "string_fixture.h"
#include "terminal_text.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

const TestLocale Raw = {"C"};
const TestLocale Utf8 = {"C.UTF-8"};

std::string Blanks(int n) {
    return std::string(size_t(n), ' ');
}

std::string Repeated(const std::string &piece, int times) {
    std::string text;
    for (int i = 0; i < times; i++)
        text += piece;
    return text;
}

// The box's lines around its text, as the DOS console's code page 850 bytes or in Unicode.
struct BoxLines {
    std::string top, bottom, left, right;
};

BoxLines BoxOf(const std::string &topLeft, const std::string &topRight,
               const std::string &bottomLeft, const std::string &bottomRight,
               const std::string &horizontal, const std::string &vertical) {
    return {"\033[37;1;47m " + topLeft + Repeated(horizontal, 75) + topRight + " \033[0m\n",
            "\033[30;1;47m " + bottomLeft + Repeated(horizontal, 75) + bottomRight + " \033[0m\n",
            "\033[37;1;47m " + vertical + " \033[30m",
            " \033[30;1m" + vertical + "\033[37;1;47m \033[0m\n"};
}

const BoxLines DosBox = BoxOf("\xDA", "\xBF", "\xC0", "\xD9", "\xC4", "\xB3");
const BoxLines UnicodeBox = BoxOf("\u250C", "\u2510", "\u2514", "\u2518", "\u2500", "\u2502");
const std::string Top = UnicodeBox.top, Bottom = UnicodeBox.bottom, Left = UnicodeBox.left,
                  Right = UnicodeBox.right;

class RefranodTest : public ::testing::Test {
  protected:
    ScratchDir dir;
    fs::path program = dir.path / "refranod";
    fs::path exe = dir.path / "REFRANO.EXE";

    // The data folders of the test's own, empty unless a test puts a collection there.
    fs::path userData = dir.path / "user";
    fs::path systemData = dir.path / "system";
    const std::vector<std::string> DataFolders = {"XDG_DATA_HOME=" + userData.string(),
                                                  "XDG_DATA_DIRS=" + systemData.string()};

    void SetUp() override { fs::copy_file(REFRANOD_PATH, program); }

    ProcessResult RunAs(const std::string &argument0, const fs::path &file,
                        std::vector<std::string> args, const TestLocale &locale = Raw,
                        std::vector<std::string> set = {}) {
        args.insert(args.begin(), argument0);
        set.insert(set.end(), DataFolders.begin(), DataFolders.end());
        return RunProcess(InLocale(
            {.argv = args, .program = file.string(), .set = set, .directory = dir.path}, locale));
    }

    ProcessResult Run(std::vector<std::string> args, const TestLocale &locale = Raw,
                      std::vector<std::string> set = {}) {
        return RunAs(program.string(), program, std::move(args), locale, std::move(set));
    }

    void Strings(const std::map<int, std::string> &strings) {
        ASSERT_TRUE(MakeStringFixture(exe, strings));
    }

    // One quote, so that random mode has no choice to make.
    void OneQuote(const std::string &text) { Strings({{1, text}, {30000, "1"}}); }

    // The same, assembled in memory: the typographic signs are no text for a resource script.
    void OneQuoteImage(const std::string &text) {
        WriteBytes(exe, BuildNeImage(StringTableImage({{1, text}, {30000, "1"}})));
    }
};

TEST_F(RefranodTest, HelpTextByteForByteWithoutOpeningTheFile) {
    const std::string help =
        "Uso: REFRANOD [/?] | [/b] | [/l [c]]\n"
        "\n  Esto muestra una cita aleatoriamente de las contenidas en REFRANO.EXE.\n"
        "  REFRANO.EXE es un programa para Windows que contiene las citas en forma \n"
        "  de recursos STRINGTABLE. Debe estar en el mismo directorio que REFRANOD.EXE\n\n"
        "  /b,/B: \"Bonito\" - Aspecto 3D (requiere ANSI.SYS o sustituto)\n"
        "  /l,/L: Lista TODAS las citas por la salida estandar. Una cita puede ocupar\n"
        "  \tmas de una linea, asi que 'c' es el caracter que aparecera\n"
        "  \tcomo delimitador del final de cita, al principio de una linea.\n"
        "  \tPor omision, es '%'.\n"
        "  \t  Se incluyen las clasificaciones de las citas, como #<letra>, pero\n"
        "  \tlos demas codigos de control se procesan.\n";
    for (const TestLocale &locale : {Raw, Utf8}) {
        ProcessResult result = Run({"/?", "/b"}, locale);
        EXPECT_EQ(result.output, help);
        EXPECT_EQ(result.status, 0);
    }
}

TEST_F(RefranodTest, QuestionMarkAsSecondArgumentIsIgnored) {
    OneQuote("Solo una");
    EXPECT_EQ(Run({"/l", "/?"}).output, "Solo una\n/\n");
    EXPECT_EQ(Run({"x", "/?"}).output, "Solo una\n");
}

struct FailureRow {
    const char *name;
    void (*make)(const fs::path &exe);
    const char *message; // the path stands for %s
    int status;
};

Bytes DosProgram() {
    Bytes bytes(96, 0x90);
    PutWord(bytes, 0, ne::DosSignature);
    PutWord(bytes, ne::DosRelocationTableField, 0x1C);
    return bytes;
}

Bytes TruncatedAt(size_t length) {
    Bytes bytes = BuildNeImage(StringTableImage({{1, "x"}, {30000, "1"}}));
    bytes.resize(length);
    return bytes;
}

const FailureRow FailureRows[] = {
    {"dos program", [](const fs::path &p) { WriteBytes(p, DosProgram()); },
     "%s no es un ejecutable de Windows", 1},
    {"pe program",
     [](const fs::path &p) {
         FixtureImage image;
         image.signature = std::string("PE\0\0", 4);
         WriteBytes(p, BuildNeImage(image));
     },
     "%s no es un ejecutable de Windows", 1},
    {"empty file", [](const fs::path &p) { WriteBytes(p, {}); },
     "%s no es un ejecutable de Windows", 1},
    {"alignment shift 16",
     [](const fs::path &p) {
         FixtureImage image = StringTableImage({{1, "x"}, {30000, "1"}});
         image.shiftCount = 16;
         WriteBytes(p, BuildNeImage(image));
     },
     "%s no es un ejecutable de Windows", 1},
    {"no string resources",
     [](const fs::path &p) {
         CompileFixture(p,
                        "Menu MENU\nBEGIN\n POPUP \"&Ayuda\"\n BEGIN\n  MENUITEM \"&Acerca\", 20\n"
                        " END\nEND\n");
     },
     "%s no tiene strings (?!)", 1},
    {"more string blocks than 16 signed bits count",
     [](const fs::path &p) {
         Bytes bytes = BuildNeImage(StringTableImage({{1, "x"}, {30000, "1"}}));
         PutWord(bytes, FixtureStringTypeAt + ne::TypeCountField, 32768);
         WriteBytes(p, bytes);
     },
     "No tengo memoria, uoo", 1},
    {"directory", [](const fs::path &p) { fs::create_directory(p); },
     "Error accediendo a %s: Is a directory", 2},
    // Only a regular file is read: a FIFO would block the open, a device never end.
    {"fifo", [](const fs::path &p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
     "%s no es un ejecutable de Windows", 1},
    {"device", [](const fs::path &p) { fs::create_symlink("/dev/zero", p); },
     "%s no es un ejecutable de Windows", 1},
    // Cut just before the resource table, then after the string type's record, before its
    // resource records.
    {"cut before the table",
     [](const fs::path &p) { WriteBytes(p, TruncatedAt(FixtureResourceTableAt)); },
     "Error accediendo a %s: fichero truncado", 2},
    {"cut in the table",
     [](const fs::path &p) {
         WriteBytes(p, TruncatedAt(FixtureResourceTableAt + ne::AlignmentShiftSize +
                                   2 * ne::TypeRecordSize + ne::ResourceRecordSize));
     },
     "Error accediendo a %s: fichero truncado", 2},
    {"new header past the end",
     [](const fs::path &p) {
         Bytes bytes = DosProgram();
         PutWord(bytes, ne::DosRelocationTableField, ne::NewFormatRelocationTable);
         PutWord(bytes, ne::NewHeaderOffsetField, 0x4000);
         WriteBytes(p, bytes);
     },
     "Error accediendo a %s: fichero truncado", 2},
};

// Random plain, random in the box, list.
const std::vector<std::string> Modes[] = {{}, {"/b"}, {"/l"}};

TEST_F(RefranodTest, EveryFailureHasItsMessageAndStatusInEveryMode) {
    for (const FailureRow &row : FailureRows) {
        fs::remove_all(exe);
        row.make(exe);
        std::string message = row.message;
        if (size_t path = message.find("%s"); path != std::string::npos)
            message.replace(path, 2, exe.string());
        for (const std::vector<std::string> &args : Modes) {
            ProcessResult result = Run(args);
            EXPECT_EQ(result.output, message + "\n") << row.name << " " << args.size();
            EXPECT_EQ(result.status, row.status) << row.name << " " << args.size();
        }
    }
}

// The count is a 16-bit number, as the window program reads it: past 32767 it turns negative.
TEST_F(RefranodTest, CountWithoutQuotesStopsRandomModeListsNothing) {
    for (const char *count : std::initializer_list<const char *>{"", "0", "-3", "- 3", "ninguna",
                                                                 "32768", "99999", nullptr}) {
        std::map<int, std::string> strings = {{1, "Una cita"}};
        if (count != nullptr) strings[30000] = count;
        Strings(strings);
        for (const std::vector<std::string> &args : {Modes[0], Modes[1]}) {
            ProcessResult result = Run(args);
            EXPECT_EQ(result.output, exe.string() + " no tiene citas\n")
                << (count != nullptr ? count : "(absent)");
            EXPECT_EQ(result.status, 1);
        }
        ProcessResult list = Run({"/l"});
        EXPECT_EQ(list.output, "");
        EXPECT_EQ(list.status, 0);
    }
}

// The count is read as a C library reads a decimal number: blanks, a sign, then its digits.
TEST_F(RefranodTest, CountIsReadAsADecimalNumber) {
    for (const char *count : {"2", " 2", "\t\n+2", "2 citas", "02", "+0002x"}) {
        Strings({{1, "Una"}, {2, "Dos"}, {3, "Tres"}, {30000, count}});
        ProcessResult list = Run({"/l"});
        EXPECT_EQ(list.output, "Una\n%\nDos\n%\n") << '"' << count << '"';
    }
}

TEST_F(RefranodTest, PlainQuoteWithAuthorAndCategory) {
    OneQuote("Sample words|aSomeone#P");
    ProcessResult random = Run({});
    EXPECT_EQ(random.output, "Sample words\n\n  -- Someone\n");
    EXPECT_EQ(random.status, 0);
    EXPECT_EQ(Run({"/l"}).output, "Sample words\n\n  -- Someone#P\n%\n");
}

TEST_F(RefranodTest, BoxByteForByte) {
    OneQuote("Hola|aYo");
    auto box = [](const BoxLines &b) {
        return b.top + b.left + "Hola" + std::string(69, ' ') + b.right + b.left +
               std::string(73, ' ') + b.right + b.left + "  -- Yo" + std::string(66, ' ') +
               b.right + b.bottom;
    };
    ProcessResult result = Run({"/b"});
    EXPECT_EQ(result.output, box(UnicodeBox));
    EXPECT_EQ(result.status, 0);

    const TestLocale *dos = MadeLocale("IBM850");
    if (dos == nullptr) GTEST_SKIP() << "localedef or the IBM850 charmap is missing";
    EXPECT_EQ(Run({"/b"}, *dos).output, box(DosBox));
}

TEST_F(RefranodTest, WithNoColorTheBoxHasNoColourSequences) {
    OneQuote("Hola|aYo");
    std::string plain = Run({"/b"}, Raw, {"NO_COLOR=1"}).output;
    EXPECT_EQ(plain.find('\033'), std::string::npos);
    std::vector<std::string> lines = SplitLines(plain);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], " \u250C" + Repeated("\u2500", 75) + "\u2510 ");
    EXPECT_EQ(lines[1], " \u2502 Hola" + std::string(69, ' ') + " \u2502 ");
    for (const std::string &line : lines)
        EXPECT_EQ(CountColumns(line, true), 79) << line;
    // Set but empty counts as not set.
    EXPECT_EQ(Run({"/b"}, Raw, {"NO_COLOR="}).output, Run({"/b"}).output);
}

// Every locale the text rule tells apart, with what its terminal counts as a column.
struct LocaleCase {
    const TestLocale *locale;
    bool utf8;
};

// The C locale, UTF-8, the DOS console's code page, and two sets that lack the typographic
// signs: Latin-1, and ASCII, which lacks every letter with an accent too.
constexpr size_t KindsOfLocale = 5;

std::vector<LocaleCase> EveryKindOfLocale() {
    std::vector<LocaleCase> cases = {{&Raw, true}, {&Utf8, true}};
    for (const TestLocale *made :
         {MadeLocale("IBM850"), MadeLocale("ISO-8859-1"), MadeLocale("ANSI_X3.4-1968", "en_US")}) {
        if (made != nullptr) cases.push_back({made, false});
    }
    return cases;
}

// Where the terminal's set lacks a character, what stands for it may be longer ("\u20AC" as
// "EUR"): the lines are measured as written, so the box keeps its 79 columns and a plain line
// its 78 at most.
TEST_F(RefranodTest, EveryBoxLineIs79ColumnsInEveryLocale) {
    std::string part;
    for (int i = 0; i < 5; i++) // a counted string holds 255 bytes at most
        part += "\x93Qui\xE9n madruga\x85\x94 \x97 Dios le ayuda, \x80 5; ";
    WriteBytes(exe, BuildNeImage(
                        StringTableImage({{1, part + "-"},
                                          {2, part + "-"},
                                          {3, part + "-"},
                                          {4, part + "\n\tY al que no, \xA1tambi\xE9n!|aRefr\xE1n"},
                                          {30000, "4"}})));
    std::vector<LocaleCase> cases = EveryKindOfLocale();
    for (const LocaleCase &c : cases) {
        std::vector<std::string> lines = SplitLines(Run({"/b"}, *c.locale).output);
        ASSERT_GT(lines.size(), 16u) << c.locale->name;
        for (const std::string &line : lines)
            EXPECT_EQ(CountColumns(line, c.utf8), 79) << c.locale->name << ": " << line;
        lines = SplitLines(Run({}, *c.locale).output);
        ASSERT_GT(lines.size(), 12u) << c.locale->name;
        for (const std::string &line : lines)
            EXPECT_LE(CountColumns(line, c.utf8), 78) << c.locale->name << ": " << line;
    }
    if (cases.size() < KindsOfLocale) GTEST_SKIP() << "localedef or a charmap is missing";
}

// Whether the text holds no control character but the line feed and the tab: nothing that a
// terminal would take for a command.
bool OnlyText(const std::string &text) {
    for (unsigned char c : text) {
        if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) return false;
    }
    return true;
}

// A module's text reaches the terminal as text: an escape or another control character, but
// the line feed and the tab, is shown as a caret and a letter, never sent; in every mode and
// every locale, with the lines measured as shown.
TEST_F(RefranodTest, ControlCharactersOfAModuleAreShownNotSent) {
    // A window title set, the screen cleared, a carriage return, a delete.
    OneQuoteImage("Hola\x1B]0;titulo\x07 mundo\x1B[2J fin\r!\x7F");
    const std::string shown = "Hola^[]0;titulo^G mundo^[[2J fin^M!^?";
    EXPECT_EQ(Run({}).output, shown + "\n");
    EXPECT_EQ(Run({"/l"}).output, shown + "\n%\n");
    EXPECT_EQ(Run({"/b"}).output,
              Top + Left + shown + Blanks(73 - int(shown.size())) + Right + Bottom);

    OneQuoteImage(Repeated("Dos\x1B[31m rojo\x01, ", 14) + "\tfin");
    std::vector<LocaleCase> cases = EveryKindOfLocale();
    for (const LocaleCase &c : cases) {
        const std::string &name = c.locale->name;
        std::string list = Run({"/l"}, *c.locale).output;
        EXPECT_TRUE(OnlyText(list)) << name << ": " << list;
        EXPECT_TRUE(list.ends_with("\tfin\n%\n")) << name << ": " << list;
        std::string plain = Run({}, *c.locale).output;
        EXPECT_TRUE(OnlyText(plain)) << name << ": " << plain;
        std::vector<std::string> lines = SplitLines(plain);
        ASSERT_GT(lines.size(), 3u) << name;
        for (const std::string &line : lines)
            EXPECT_LE(CountColumns(line, c.utf8), 78) << name << ": " << line;
        std::string box = Run({"/b"}, *c.locale, {"NO_COLOR=1"}).output;
        EXPECT_TRUE(OnlyText(box)) << name << ": " << box;
        for (const std::string &line : SplitLines(box))
            EXPECT_EQ(CountColumns(line, c.utf8), 79) << name << ": " << line;
    }
    if (cases.size() < KindsOfLocale) GTEST_SKIP() << "localedef or a charmap is missing";
}

TEST_F(RefranodTest, ListDelimiters) {
    Strings({{1, "Primera"}, {2, "Segunda#D"}, {30000, "2"}});
    struct Case {
        std::vector<std::string> args;
        TestLocale locale;
        std::string delimiter;
    };
    const Case cases[] = {{{"/l"}, Raw, "%"},           {{"/L", "x"}, Raw, "x"},
                          {{"/l", "/b"}, Raw, "/"},     {{"/l", "#!"}, Raw, "#"},
                          {{"/l", ""}, Raw, "%"},       {{"/l", "\u00F1"}, Utf8, "\u00F1"},
                          {{"/l", "\xA4"}, Raw, "\xA4"}};
    for (const Case &c : cases) {
        ProcessResult result = Run(c.args, c.locale);
        EXPECT_EQ(result.output, "Primera\n" + c.delimiter + "\nSegunda#D\n" + c.delimiter + "\n")
            << c.args.back();
        EXPECT_EQ(result.status, 0);
    }
}

TEST_F(RefranodTest, TabsAreBlanksInRandomModeTabsInTheList) {
    OneQuote("Verso\n\tcon sangr\xED"
             "a");
    EXPECT_EQ(Run({}).output, "Verso\n        con sangr\u00EDa\n");
    EXPECT_EQ(Run({"/l"}).output, "Verso\n\tcon sangr\u00EDa\n%\n");
    std::string box = Run({"/b"}).output;
    EXPECT_NE(box.find(Left + "        con"), std::string::npos);
    EXPECT_EQ(box.find('\t'), std::string::npos);
}

TEST_F(RefranodTest, OnlyTheWholeFirstArgumentSelectsTheMode) {
    OneQuote("Cita");
    const std::string plain = "Cita\n";
    const std::string box = Top + Left + "Cita" + std::string(69, ' ') + Right + Bottom;
    struct Case {
        std::vector<std::string> args;
        std::string output;
    };
    // "-b" is the option of the box; "-" names no option.
    const Case cases[] = {{{}, plain},          {{"/b"}, box},       {{"/B"}, box},
                          {{"/bx"}, plain},     {{"-b"}, box},       {{"b"}, plain},
                          {{"-"}, plain},       {{"x", "/b"}, plain}, {{"/b", "/l"}, box},
                          {{"/L"}, "Cita\n%\n"}};
    for (const Case &c : cases) {
        ProcessResult result = Run(c.args);
        EXPECT_EQ(result.output, c.output) << (c.args.empty() ? "(none)" : c.args[0]);
        EXPECT_EQ(result.status, 0);
    }
}

// "€ “hola” — o no… ¡Año!" in Windows-1252.
const char *const Typographic = "\x80 \x93hola\x94 \x97 o no\x85 \xA1"
                                "A\xF1o!";

TEST_F(RefranodTest, UnicodeTerminalsAndTheCLocaleGetEachCharacterAsItself) {
    OneQuoteImage(Typographic);
    for (const TestLocale &locale : {Raw, Utf8, TestLocale{"POSIX"}, TestLocale{"xx_YY.UTF-8"}}) {
        EXPECT_EQ(Run({}, locale).output, "\u20AC \u201Chola\u201D \u2014 o no\u2026 \u00A1"
                                          "A\u00F1o!\n")
            << locale.name;
    }
}

// As the C1 controls that carry them elsewhere, they could start a terminal's command.
TEST_F(RefranodTest, TheFiveUndefinedBytesAreShownAsTheReplacementCharacter) {
    OneQuoteImage("a\x81 b\x8D c\x8F d\x90 e\x9D");
    EXPECT_EQ(Run({}, Utf8).output, "a\uFFFD b\uFFFD c\uFFFD d\uFFFD e\uFFFD\n");
}

TEST_F(RefranodTest, CodePage850TerminalGetsTheDosBytes) {
    const TestLocale *dos = MadeLocale("IBM850");
    if (dos == nullptr) GTEST_SKIP() << "localedef or the IBM850 charmap is missing";
    // The typographic signs that code page 850 lacks go out as the bytes they are, but for the
    // florin sign, which it has.
    OneQuoteImage("\xA1"
                  "A\xF1"
                  "o nuevo, vida nueva!\xBF"
                  "S\xED? \x80\x83\x93");
    EXPECT_EQ(Run({}, *dos).output, "\xAD"
                                    "A\xA4"
                                    "o nuevo, vida nueva!\xA8"
                                    "S\xA1? \x80\x9F\x93\n");
}

TEST_F(RefranodTest, OtherCharacterSetsGetTheTextConvertedAndTransliterated) {
    const TestLocale *latin1 = MadeLocale("ISO-8859-1");
    if (latin1 == nullptr) GTEST_SKIP() << "localedef or the ISO-8859-1 charmap is missing";
    OneQuoteImage(Typographic);
    EXPECT_EQ(Run({}, *latin1).output, "EUR \"hola\" -- o no... \xA1"
                                       "A\xF1o!\n");
    std::string box = Run({"/b"}, *latin1).output;
    EXPECT_EQ(box.substr(0, 14), "\033[37;1;47m +--");
}

TEST_F(RefranodTest, RandomQuotesStartedTogetherDiffer) {
    std::map<int, std::string> strings = {{30000, "500"}};
    for (int n = 1; n <= 500; n++)
        strings[n] = "Cita " + std::to_string(n);
    WriteBytes(exe, BuildNeImage(StringTableImage(strings)));
    std::set<std::string> shown;
    for (int i = 0; i < 8; i++)
        shown.insert(Run({}).output);
    EXPECT_GT(shown.size(), 1u);
}

// The help of the options follows that of the switches.
TEST_F(RefranodTest, HelpAndVersionTheLinuxWay) {
    std::string help = Run({"/?"}).output;
    for (const char *option : {"--help", "-h"}) {
        ProcessResult result = Run({option});
        EXPECT_EQ(result.output.substr(0, help.size()), help) << option;
        EXPECT_EQ(result.status, 0) << option;
    }
    for (const char *option : {"--version", "--versio"}) {
        ProcessResult version = Run({option});
        EXPECT_EQ(version.output, "refranod " REFRANO_VERSION "\n");
        EXPECT_EQ(version.status, 0);
    }
    // A near miss of a switch is a plain quote; of an option, a refusal (the options' tests).
    OneQuote("Cita");
    for (const char *other : {"/h", "/?x", "--"})
        EXPECT_EQ(Run({other}).output, "Cita\n") << other;
}

TEST_F(RefranodTest, ContinuedQuotesAreJoinedAndListedOnce) {
    Strings({{1, "Uno-"},
             {2, "dos"},
             {3, "Tres-"},
             {4, " cuatro-"},
             {5, " cinco"},
             {6, "Seis"},
             {7, "-"}, // a mark alone continues too
             {8, "Ocho"},
             {30000, "8"}});
    EXPECT_EQ(Run({"/l"}).output, "Unodos\n%\nTres cuatro cinco\n%\nSeis\n%\nOcho\n%\n");
    const std::set<std::string> quotes = {"Unodos\n", "Tres cuatro cinco\n", "Seis\n", "Ocho\n"};
    EXPECT_EQ(quotes.count(Run({}).output), 1u);
}

TEST_F(RefranodTest, MarkupCodesAreExpanded) {
    Strings({{1, "En un lugar de la Mancha*DD#M"}, {2, "Mucho*EX"}, {30000, "2"}});
    // The expansions bring their own author marker.
    const std::string dd = AbbreviationTable[0].expansion + 2;
    const std::string ex = AbbreviationTable[1].expansion + 2;
    EXPECT_EQ(Run({"/l"}).output,
              "En un lugar de la Mancha\n\n  -- " + dd + "#M\n%\nMucho\n\n  -- " + ex + "#D\n%\n");
}

TEST_F(RefranodTest, TextEndingInLineFeedGetsAnEmptyLineInPlainMode) {
    OneQuote("Fin\n");
    EXPECT_EQ(Run({}).output, "Fin\n\n");
}

// A name that says nothing of where the program is (a bare name, a DOS path) still finds the
// collection beside the program the system ran.
TEST_F(RefranodTest, OwnDirectoryComesFromTheSystemWhenTheNameSaysNothing) {
    OneQuote("Encontrada");
    for (const char *name : {"refranod", "C:\\TOOLS\\REFRANOD.EXE"}) {
        ProcessResult result = RunAs(name, program, {});
        EXPECT_EQ(result.output, "Encontrada\n") << name;
        EXPECT_EQ(result.status, 0) << name;
    }
}

// Started through an absolute link from another folder, it finds the collection beside the
// program the link leads to.
TEST_F(RefranodTest, ALinkToTheProgramFindsTheCollectionBesideIt) {
    OneQuote("Tras el enlace");
    ScratchDir elsewhere;
    fs::path link = elsewhere.path / "refranod";
    fs::create_symlink(program, link);
    ProcessResult result = RunAs(link.string(), link, {});
    EXPECT_EQ(result.output, "Tras el enlace\n");
    EXPECT_EQ(result.status, 0);
}

// The user's own collection is taken where the program's folder has none, and the program's
// wins where it has one.
TEST_F(RefranodTest, TheUsersDataFolderComesAfterTheProgramsOwn) {
    fs::create_directories(userData / "refrano");
    ASSERT_TRUE(
        MakeStringFixture(userData / "refrano/REFRANO.EXE", {{1, "Del usuario"}, {30000, "1"}}));
    EXPECT_EQ(Run({}).output, "Del usuario\n");
    OneQuote("Del programa");
    EXPECT_EQ(Run({}).output, "Del programa\n");
}

TEST_F(RefranodTest, TheSystemDataFoldersComeLast) {
    fs::create_directories(systemData / "refrano");
    ASSERT_TRUE(
        MakeStringFixture(systemData / "refrano/REFRANO.EXE", {{1, "Del sistema"}, {30000, "1"}}));
    EXPECT_EQ(Run({}).output, "Del sistema\n");
    fs::create_directories(userData / "refrano");
    ASSERT_TRUE(
        MakeStringFixture(userData / "refrano/REFRANO.EXE", {{1, "Del usuario"}, {30000, "1"}}));
    EXPECT_EQ(Run({}).output, "Del usuario\n");
}

// Found nowhere, the message names where an installed collection belongs.
TEST_F(RefranodTest, NothingFoundNamesTheInstalledPath) {
    for (const std::vector<std::string> &args : Modes) {
        ProcessResult result = Run(args);
        EXPECT_EQ(result.output,
                  "Error accediendo a " REFRANO_INSTALLED_PATH ": No such file or directory\n");
        EXPECT_EQ(result.status, 2);
    }
}

// Every mode, the help's and the version's text, and a message of failure.
const std::vector<std::string> EveryOutput[] = {{}, {"/b"}, {"/l"}, {"/?"}, {"--version"}};

// An output that takes nothing: a device that is always full, or standard output closed. The
// shell sets it up; exec leaves the program's own end to be seen.
TEST_F(RefranodTest, AnOutputThatTakesNothingIsAFailureWithItsCause) {
    OneQuote("Cita");
    struct Case {
        const char *redirection;
        const char *cause;
    };
    const Case cases[] = {{">/dev/full", "No space left on device"},
                          {">&-", "Bad file descriptor"},
                          {">salida", nullptr}};
    auto run = [&](const std::vector<std::string> &args, const char *redirection) {
        std::string line = "cd " + ShellWord(dir.path) + " && export LC_ALL=C && exec ./refranod";
        for (const std::string &arg : args)
            line += " " + ShellWord(arg);
        return RunShell(line + " " + redirection);
    };
    for (const Case &c : cases) {
        for (const std::vector<std::string> &args : EveryOutput) {
            ProcessResult result = run(args, c.redirection);
            const std::string what =
                std::string(c.redirection) + " " + (args.empty() ? "(none)" : args[0]);
            if (c.cause == nullptr) {
                EXPECT_EQ(result.status, 0) << what;
                EXPECT_EQ(result.errors, "") << what;
                continue;
            }
            EXPECT_EQ(result.status, 2) << what;
            EXPECT_EQ(result.errors,
                      "Error escribiendo la salida estandar: " + std::string(c.cause) + "\n")
                << what;
        }
    }
    // A message that cannot be written is a failure of its own too.
    fs::remove(exe);
    ProcessResult missing = run({}, ">/dev/full");
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.errors, "Error escribiendo la salida estandar: No space left on device\n");
}

// A disk that fills while the list is written, as a limit on the size of the files the program
// writes: past it, with its signal ignored, a write fails as on a full disk.
TEST_F(RefranodTest, AListCutShortByAFullDiskIsAFailure) {
    fs::copy_file(REFRANO_EXE_PATH, exe);
    ProcessResult whole = Run({"/l"});
    ASSERT_EQ(whole.status, 0);
    constexpr int LimitKb = 32;
    ASSERT_GT(whole.output.size(), size_t(2 * LimitKb * 1024)) << "the collection is too small";

    const fs::path list = dir.path / "citas";
    ProcessResult cut = RunShell("cd " + ShellWord(dir.path) + " && export LC_ALL=C && ulimit -f " +
                                 std::to_string(LimitKb * 2) +
                                 " && trap '' XFSZ && exec ./refranod /l >" + ShellWord(list));
    EXPECT_EQ(cut.status, 2);
    EXPECT_EQ(cut.errors, "Error escribiendo la salida estandar: File too large\n");
    std::ifstream written(list, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_LT(text.size(), whole.output.size());
    EXPECT_EQ(text, whole.output.substr(0, text.size()));
}

// The collection emptied in place while the list is written. The list is far longer than a
// pipe holds: refranod waits on the full pipe, with most of the file unread, from its first
// output to the moment the file has been emptied and the reading resumes; its next read meets
// the cut. It says so and fails, after what it had listed; it never dies of SIGBUS.
TEST_F(RefranodTest, ACollectionCutShortWhileListedIsAFailureNotACrash) {
    constexpr int Quotes = 3000; // 720 KB, within what the fixture's 16-byte units place
    std::map<int, std::string> strings = {{30000, std::to_string(Quotes)}};
    for (int n = 1; n <= Quotes; n++)
        strings[n] = "Cita " + std::to_string(n) + ": " + Repeated("palabra ", 28);
    WriteBytes(exe, BuildNeImage(StringTableImage(strings)));
    ProcessResult result = RunShell(
        "cd " + ShellWord(dir.path) + " && export LC_ALL=C && " +
        "{ ./refranod /l; echo $? >estado; } | { head -c 1 >/dev/null; : >REFRANO.EXE; cat; }");
    EXPECT_EQ(result.status, 0);
    std::ifstream status(dir.path / "estado");
    std::string shown;
    std::getline(status, shown);
    EXPECT_EQ(shown, "2");
    const std::string message = "\nError accediendo a ./REFRANO.EXE: fichero truncado\n";
    EXPECT_TRUE(result.output.ends_with("\n%" + message))
        << result.output.substr(result.output.size() - std::min<size_t>(result.output.size(), 200));
    EXPECT_LT(result.output.size(), size_t(Quotes) * 240);
}

// A collection beside the program that is a link leading nowhere, dangling or round a loop, is
// the file the user meant: the message names it, with its own failure, not the installed path.
TEST_F(RefranodTest, ABrokenLinkBesideTheProgramIsTheFileTheMessageNames) {
    struct Case {
        const char *name;
        void (*make)(const fs::path &exe);
        const char *cause;
    };
    const Case cases[] = {
        {"dangling", [](const fs::path &p) { fs::create_symlink(p.parent_path() / "nada", p); },
         "No such file or directory"},
        {"loop",
         [](const fs::path &p) {
             fs::create_symlink(p.parent_path() / "otro", p);
             fs::create_symlink(p, p.parent_path() / "otro");
         },
         "Too many levels of symbolic links"},
    };
    ScratchDir elsewhere;
    const fs::path link = elsewhere.path / "refranod";
    fs::create_symlink(program, link);
    for (const Case &c : cases) {
        fs::remove(exe);
        fs::remove(dir.path / "otro");
        c.make(exe);
        const std::string message = "Error accediendo a " + exe.string() + ": " + c.cause + "\n";
        for (const std::vector<std::string> &args : Modes) {
            ProcessResult result = Run(args);
            EXPECT_EQ(result.output, message) << c.name;
            EXPECT_EQ(result.status, 2) << c.name;
        }
        // Started through a link from elsewhere, the program's own folder is the one looked in.
        EXPECT_EQ(RunAs(link.string(), link, {}).output,
                  "Error accediendo a " + (fs::canonical(dir.path) / "REFRANO.EXE").string() +
                      ": " + c.cause + "\n")
            << c.name;
    }
}

// A file that breaks the collection's rules must still end.
TEST_F(RefranodTest, EveryEntryContinuedStillEnds) {
    Strings({{1, "a-"}, {2, "b-"}, {3, "c-"}, {30000, "3"}});
    for (const std::vector<std::string> &args : Modes)
        EXPECT_EQ(Run(args).status, 0);
    EXPECT_EQ(Run({"/l"}).output.substr(0, 6), "abc\n%\n");
}

// Every entry continues into the next: each number once, not the chain again for each. The
// process's time limit is the guard; far more entries than the list could walk again each.
TEST_F(RefranodTest, LongChainOfContinuedEntriesEndsPromptly) {
    constexpr int Entries = 16000;
    std::map<int, std::string> strings = {{30000, std::to_string(Entries)}};
    for (int n = 1; n <= Entries; n++)
        strings[n] = "ab-";
    WriteBytes(exe, BuildNeImage(StringTableImage(strings)));
    for (const std::vector<std::string> &args : Modes) {
        ProcessResult result = Run(args);
        EXPECT_FALSE(result.timedOut) << args.size();
        EXPECT_EQ(result.status, 0) << args.size();
    }
    // The one quote is the chain from its start, cut to the quote buffer: a single word
    // longer than a line, which starts on a line of its own.
    std::vector<std::string> lines = SplitLines(Run({"/l"}).output);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1].size(), size_t(QuoteBufferSize - 1));
    EXPECT_EQ(lines[1].find_first_not_of("ab"), std::string::npos);
    EXPECT_EQ(lines[2], "%");
}

TEST_F(RefranodTest, CountsBeyondTheEntriesGiveEmptyQuotes) {
    Strings({{1, "Una"}, {30000, "32767"}});
    ProcessResult result = Run({"/l"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output.substr(0, 8), "Una\n%\n\n%");
    EXPECT_EQ(SplitLines(result.output).size(), 2u * 32767u); // the largest count, whole
    Strings({{1, "Una"}, {30000, "65538"}});                  // its low 16 bits: 2
    EXPECT_EQ(Run({"/l"}).output, "Una\n%\n\n%\n");
}

// A viewer started for one quote spends most of its time loading libraries: it takes the C
// library, as /bin/true does, and not the C++ runtime library with the libm and libgcc_s that
// come with it, which a single call that may throw would bring back. A sanitized build is no
// such program: its runtimes and the library's checks need the C++ library.
TEST(RefranodProgram, LoadsNoCxxRuntimeLibrary) {
#ifdef __SANITIZE_ADDRESS__
    constexpr bool Sanitized = true;
#else
    constexpr bool Sanitized = false;
#endif
    if (!HaveTool("readelf")) GTEST_SKIP() << "readelf is not installed";
    ProcessResult result = RunProcess({{"readelf", "--dynamic", REFRANOD_PATH}});
    ASSERT_EQ(result.status, 0) << result.errors;
    std::set<std::string> needed;
    for (const std::string &line : SplitLines(result.output)) {
        size_t name = line.find("Shared library: [");
        if (name != std::string::npos)
            needed.insert(line.substr(name + 17, line.find(']') - name - 17));
    }
    EXPECT_EQ(needed.count("libc.so.6"), 1u);
    for (const char *library : {"libstdc++.so.6", "libm.so.6", "libgcc_s.so.1"})
        EXPECT_TRUE(Sanitized || needed.count(library) == 0) << library;
}

} // namespace
