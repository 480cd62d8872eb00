// refranod's GNU-style options, run as a process: on small collections made for each test,
// and on the real one of the build.
#include "fixture_image.h"
#include "process.h"
#include "scratch_dir.h"
#include "string_fixture.h"
#include "terminal_text.h"

#include <ctime>
#include <gtest/gtest.h>
#include <set>

namespace {

namespace fs = std::filesystem;

const TestLocale Raw = {"C"};
const TestLocale Utf8 = {"C.UTF-8"};

// The program copied into a folder of its own, beside the REFRANO.EXE that a test makes.
class OptionsTest : public ::testing::Test {
  protected:
    ScratchDir dir;
    fs::path program = dir.path / "refranod";
    fs::path exe = dir.path / "REFRANO.EXE";

    void SetUp() override { fs::copy_file(REFRANOD_PATH, program); }

    // The data folders are the test's own and empty: only the file beside the program counts.
    ProcessResult Run(std::vector<std::string> args, const TestLocale &locale = Raw,
                      std::vector<std::string> set = {}) {
        args.insert(args.begin(), program.string());
        set.push_back("XDG_DATA_HOME=" + (dir.path / "user").string());
        set.push_back("XDG_DATA_DIRS=" + (dir.path / "system").string());
        return RunProcess(InLocale(
            {.argv = args, .program = program.string(), .set = set, .directory = dir.path},
            locale));
    }

    void Strings(const std::map<int, std::string> &strings) {
        ASSERT_TRUE(MakeStringFixture(exe, strings));
    }

    // The same, assembled in memory: the typographic signs are no text for a resource script.
    void Image(const std::map<int, std::string> &strings) {
        WriteBytes(exe, BuildNeImage(StringTableImage(strings)));
    }
};

// The collection of the build, where a test needs its size and variety.
ProcessResult RunReal(std::vector<std::string> args, const TestLocale &locale = Raw,
                      std::vector<std::string> set = {}) {
    args.insert(args.begin(), REFRANOD_PATH);
    return RunProcess(InLocale({.argv = args, .set = set}, locale));
}

// A list's records, each with its delimiter line.
std::vector<std::string> Records(const std::string &list) {
    std::vector<std::string> records;
    std::string record;
    for (const std::string &line : SplitLines(list)) {
        record += line + "\n";
        if (line == "%") {
            records.push_back(record);
            record.clear();
        }
    }
    return records;
}

struct RefusalRow {
    std::vector<std::string> args;
    std::string message; // the line on standard error, without its line end
};

const RefusalRow RefusalRows[] = {
    {{"-x"}, "opcion desconocida '-x'"},
    {{"-sx"}, "opcion desconocida '-x'"},
    {{"--foo=1"}, "opcion desconocida '--foo'"},
    {{"--HELP"}, "opcion desconocida '--HELP'"},
    {{"-v"}, "opcion desconocida '-v'"},
    {{"--l"}, "opcion ambigua '--l'"},
    {{"-m"}, "la opcion '-m' necesita un valor"},
    {{"-s", "--category"}, "la opcion '--category' necesita un valor"},
    {{"--short=3"}, "la opcion '--short' no lleva valor"},
    {{"--to=1"}, "la opcion '--today' no lleva valor"},
    {{"-n", "abc"}, "valor no valido para '-n': 'abc'"},
    {{"-sn12x"}, "valor no valido para '-n': '12x'"},
    {{"--length=-1"}, "valor no valido para '--length': '-1'"},
    {{"--len", ""}, "valor no valido para '--length': ''"},
    {{"-n", "32768"}, "valor no valido para '-n': '32768'"},
    {{"-n", "99999999999999999999"}, "valor no valido para '-n': '99999999999999999999'"},
    {{"-c", "X"}, "valor no valido para '-c': 'X'"},
    {{"--category=RX"}, "valor no valido para '--category': 'RX'"},
    {{"-c", ""}, "valor no valido para '-c': ''"},
    {{"-s", "--long"}, "'--short' y '--long' no se combinan"},
    {{"-m", "a", "-b"}, "'--match' y '--box' no se combinan"},
    {{"--today", "--match=a"}, "'--match' y '--today' no se combinan"},
    {{"-s", "foo"}, "argumento de sobra 'foo'"},
    {{"-s", "-"}, "argumento de sobra '-'"},
    {{"--", "-s"}, "argumento de sobra '-s'"},
    // What was typed is quoted, its control characters escaped.
    {{"-n", "\033[2J\x9B\x7F"}, "valor no valido para '-n': '\\x1b[2J\\x9b\\x7f'"},
    {{"-c", "\u009B1m"}, "valor no valido para '-c': '\\x9b1m'"},
    {{"-c", "\u00E1\u20AC\xE2\x82"}, "valor no valido para '-c': '\u00E1\u20AC\xE2\\x82'"},
    {{"-c", "\xE2\x9B"}, "valor no valido para '-c': '\xE2\\x9b'"}, // a sequence cut short
};

// Refused before the collection is looked for: there is none here.
TEST_F(OptionsTest, EveryRefusalIsOneLineOnStandardErrorNamingWhatWasWrong) {
    for (const RefusalRow &row : RefusalRows) {
        ProcessResult result = Run(row.args);
        std::string args;
        for (const std::string &arg : row.args)
            args += " " + arg;
        EXPECT_EQ(result.errors, "refranod: " + row.message + "; vease 'refranod --help'\n")
            << args;
        EXPECT_EQ(result.output, "") << args;
        EXPECT_EQ(result.status, 2) << args;
    }
}

// Lines that fit, so that the list writes them as they are.
const std::string LongRefran = "Linea uno de un refran largo que ocupa bastante sitio aqui\n"
                               "Linea dos de un refran largo que ocupa bastante sitio aqui\n"
                               "Linea tres, la ultima del refran largo, que pasa de 160";

// Local noon of the date now, and of the date next to it: the two zones differ by a day.
std::pair<std::string, std::string> ZonesOfNextDates() {
    time_t now = time(nullptr);
    tm utc;
    gmtime_r(&now, &utc);
    int east = 12 - utc.tm_hour;
    auto zone = [](int hoursEast) {
        return "TZ=AAA" + std::string(hoursEast > 0 ? "-" : "+") + std::to_string(abs(hoursEast));
    };
    if (east >= 0) return {zone(east - 24), zone(east)};
    return {zone(east), zone(east + 24)};
}

// A quote of each kind the filters tell apart; 5 continues into 6, which holds only the end of
// the code that makes it an exam answer, of category D.
const std::map<int, std::string> Kinds = {
    {1, "Refran corto#R"}, {2, LongRefran + "#R"},      {3, "Verso|aPoeta#V"},
    {4, "Sin clase"},      {5, "Respuesta de examen*E-"}, {6, "X"},
    {30000, "6"},
};

TEST_F(OptionsTest, FiltersCombineAndDrawOnlyWhatPassesThem) {
    Strings(Kinds);
    const std::string verso = "Verso\n\n  -- Poeta\n";
    const std::string exam = "Respuesta de examen\n\n  -- Respuesta a un examen\n";
    struct Case {
        std::vector<std::string> args;
        std::set<std::string> shown;
    };
    const Case cases[] = {
        {{"-cR", "-s"}, {"Refran corto\n"}},
        {{"--category=r", "--long"}, {LongRefran + "\n"}},
        {{"--long"}, {LongRefran + "\n"}},
        {{"-c", "V"}, {verso}},
        {{"-cD"}, {exam}},
        {{"-cDV"}, {verso, exam}},
        {{"--cat", "R", "--sh", "--"}, {"Refran corto\n"}},
        {{"-s", "-c", "rv", "-n", "14"}, {"Refran corto\n"}},
        {{"-c", "D", "-c", "V"}, {verso}}, // the last one given counts
    };
    for (const Case &c : cases) {
        for (int i = 0; i < 4; i++) {
            ProcessResult result = Run(c.args);
            EXPECT_EQ(c.shown.count(result.output), 1u) << c.args[0] << ": " << result.output;
            EXPECT_EQ(result.status, 0) << c.args[0];
        }
    }
    // One quote among many passes: found by the walk, as a draw's few tries seldom find it.
    std::map<int, std::string> many = {{30000, "400"}};
    for (int n = 1; n <= 400; n++)
        many[n] = n == 250 ? "La ley#Y" : "Cita " + std::to_string(n) + "#R";
    Strings(many);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(Run({"-cY"}).output, "La ley\n");
    ProcessResult none = Run({"-c", "O"});
    EXPECT_EQ(none.output, "");
    EXPECT_EQ(none.errors, "refranod: ninguna cita pasa los filtros\n");
    EXPECT_EQ(none.status, 1);
}

// The walk of the search and of the quote of the day takes the quotes that the list takes,
// categories read where the quote ends, also from a last entry too short to hold them.
TEST_F(OptionsTest, TheWalkTakesWhatTheListTakes) {
    const std::map<int, std::string> continuedToTheEnd = {{1, "a-"}, {2, "b-"}, {3, "c-"},
                                                          {30000, "3"}};
    for (const std::map<int, std::string> &strings : {Kinds, continuedToTheEnd}) {
        Strings(strings);
        ProcessResult list = Run({"/l"});
        ProcessResult all = Run({"-m", ""});
        EXPECT_EQ(all.output, list.output);
        EXPECT_EQ(all.status, 0);
    }
    Strings(Kinds);
    EXPECT_EQ(Run({"-m", "", "-cD"}).output,
              "Respuesta de examen\n\n  -- Respuesta a un examen#D\n%\n");
    EXPECT_EQ(Run({"--today", "-cD"}).output, "Respuesta de examen\n\n  -- Respuesta a un examen\n");
    // On any day, the exam answer is no verse.
    auto [today, tomorrow] = ZonesOfNextDates();
    for (const std::string &zone : {today, tomorrow})
        EXPECT_EQ(Run({"--today", "-cV"}, Raw, {zone}).output, "Verso\n\n  -- Poeta\n") << zone;
}

TEST(OptionsOnTheCollection, AnEmptySearchIsTheList) {
    const std::string list = RunReal({"/l"}).output;
    EXPECT_EQ(RunReal({"--match="}).output, list);
    std::string proverbs;
    for (const std::string &record : Records(list)) {
        if (record.ends_with("#R\n%\n")) proverbs += record;
    }
    EXPECT_EQ(RunReal({"-m", "", "-cR"}).output, proverbs);
}

TEST_F(OptionsTest, TheBoxOfTheOptionsIsTheBoxOfTheSwitch) {
    Strings({{1, "Verso|aPoeta#V"}, {30000, "1"}});
    const std::string box = Run({"/b"}).output;
    Strings({{1, "Otra#R"}, {2, "Verso|aPoeta#V"}, {3, "Y otra"}, {30000, "3"}});
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"-cV", "-b"}, {"--box", "--category=V", "--short"},
          {"-bcV"}}) {
        ProcessResult result = Run(args);
        EXPECT_EQ(result.output, box) << args[0];
        EXPECT_EQ(result.status, 0);
    }
}

// "Hola", the author line, its mark left out: 13 characters. The words of the second wrap
// once, and the line end that the list writes there counts.
TEST_F(OptionsTest, LengthIsTheListsTextWithItsAuthorLineWithoutTheCategoryMark) {
    std::string words = "abcdefghi";
    for (int i = 0; i < 9; i++)
        words += " abcdefghi"; // 99 characters, and the list wraps them once
    struct Case {
        std::string quote;
        std::vector<std::string> args;
        bool shown;
    };
    const Case cases[] = {
        {"Hola|aYo#P", {"-s", "-n", "13"}, true},   {"Hola|aYo#P", {"-s", "-n12"}, false},
        {"Hola|aYo#P", {"--long", "-n", "12"}, true}, {"Hola|aYo#P", {"--long", "-n13"}, false},
        {"Hola|aYo#P", {"-s"}, true},               {"Hola|aYo#P", {"--long"}, false},
        {"Hola|aYo#P", {"-s", "-n", "0"}, false},
        {words, {"-s", "-n", "99"}, false},         {words, {"-s", "--length=100"}, true},
        {"Con\ttab", {"-s", "-n", "7"}, true},      {"Con\ttab", {"-s", "-n", "6"}, false},
    };
    for (const Case &c : cases) {
        Strings({{1, c.quote}, {30000, "1"}});
        ProcessResult result = Run(c.args);
        EXPECT_EQ(result.status, c.shown ? 0 : 1) << c.quote << " " << c.args[1];
        EXPECT_EQ(result.output.empty(), !c.shown) << c.quote << " " << c.args[1];
    }
}

TEST_F(OptionsTest, TheQuoteOfTheDayStaysAllDayAndChangesTheNext) {
    Strings({{1, "Uno#R"}, {2, "Dos#R"}, {3, "Tres#D"}, {4, "Cuatro"}, {30000, "4"}});
    auto [today, tomorrow] = ZonesOfNextDates();
    ProcessResult first = Run({"--today", "-cR"}, Raw, {today});
    ProcessResult next = Run({"--today", "-cR"}, Raw, {tomorrow});
    EXPECT_EQ(std::set<std::string>({first.output, next.output}),
              std::set<std::string>({"Uno\n", "Dos\n"}));
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(Run({"--category=R", "--today"}, Raw, {today}).output, first.output);
    std::string box = Run({"--today", "-cR", "--box"}, Raw, {today}).output;
    EXPECT_EQ(box.rfind("\033[37;1;47m \u250C", 0), 0u) << box;
    EXPECT_NE(box.find(first.output.substr(0, first.output.size() - 1) + " "), std::string::npos);
}

TEST(OptionsOnTheCollection, TheQuoteOfTheDayOfTheWholeCollection) {
    auto [today, tomorrow] = ZonesOfNextDates();
    ProcessResult first = RunReal({"--today"}, Raw, {today});
    EXPECT_EQ(first.status, 0);
    EXPECT_FALSE(first.output.empty());
    EXPECT_EQ(RunReal({"--today"}, Raw, {today}).output, first.output);
    EXPECT_NE(RunReal({"--today"}, Raw, {tomorrow}).output, first.output);
}

// The test's own folding of the Spanish letters of UTF-8 text, to find what the search must.
std::string FoldSpanish(std::string text) {
    const std::pair<const char *, char> letters[] = {
        {"\u00E1", 'a'}, {"\u00C1", 'a'}, {"\u00E9", 'e'}, {"\u00C9", 'e'}, {"\u00ED", 'i'},
        {"\u00CD", 'i'}, {"\u00F3", 'o'}, {"\u00D3", 'o'}, {"\u00FA", 'u'}, {"\u00DA", 'u'},
        {"\u00FC", 'u'}, {"\u00DC", 'u'}, {"\u00F1", 'n'}, {"\u00D1", 'n'}};
    for (auto [letter, base] : letters) {
        for (size_t at; (at = text.find(letter)) != std::string::npos;)
            text.replace(at, strlen(letter), 1, base);
    }
    for (char &c : text)
        c = char(tolower(static_cast<unsigned char>(c)));
    return text;
}

TEST(OptionsOnTheCollection, SearchWritesEveryRecordOfTheListThatHoldsTheText) {
    std::string expected;
    for (const std::string &record : Records(RunReal({"/l"}, Utf8).output)) {
        // The category mark, before the delimiter line, is not searched.
        std::string text = record.substr(0, record.rfind('\n', record.size() - 3));
        if (FoldSpanish(text).find("corazon") != std::string::npos) expected += record;
    }
    ASSERT_GT(Records(expected).size(), 5u);
    for (const char *typed : {"corazon", "CORAZ\u00D3N", "Coraz\u00F3n"}) {
        for (const TestLocale &locale : {Raw, Utf8}) {
            ProcessResult result = RunReal({"-m", typed}, locale);
            EXPECT_EQ(result.output, expected) << typed << " " << locale.name;
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(result.errors, "");
        }
    }
    // The filters narrow the search.
    for (const std::string &record : Records(RunReal({"--match=el", "-cR", "-s"}).output)) {
        EXPECT_NE(record.find("#R\n%\n"), std::string::npos) << record;
        EXPECT_NE(FoldSpanish(record).find("el"), std::string::npos) << record;
    }
}

TEST_F(OptionsTest, SearchIgnoresCaseAndAccentsAndNothingElse) {
    // "Ñandú en el ÁRBOL", "pingüino" said by "Alguien", "Œuvre ŠTŽ", "Straße".
    Image({{1, "\xD1" "and\xFA en el \xC1RBOL#O"},
             {2, "ping\xFCino|aAlguien"},
             {3, "\x8C" "uvre \x8AT\x8E"},
             {4, "Stra\xDF" "e"},
             {30000, "4"}});
    const std::string records[] = {"\u00D1and\u00FA en el \u00C1RBOL#O\n%\n",
                                   "ping\u00FCino\n\n  -- Alguien\n%\n", "\u0152uvre \u0160T\u017D\n%\n",
                                   "Stra\u00DFe\n%\n"};
    struct Case {
        std::string typed;
        std::string found;
    };
    const Case cases[] = {
        {"nandu", records[0]},        {"\u00C1rbol", records[0]},  {"EN EL ARBOL", records[0]},
        {"PINGUINO", records[1]},     {"alguien", records[1]},     {"\u00F1and\u00FA", records[0]},
        {"\u0153uvre st", records[2]}, {"stz", records[2]},          {"stra\u00DF", records[3]},
        {"n", records[0] + records[1]}, {"", records[0] + records[1] + records[2] + records[3]},
        {"strasse", ""},              {"#O", ""},                   {"arbol#", ""},
        {"\u2192", ""}, // no character of Windows-1252
    };
    for (const Case &c : cases) {
        ProcessResult result = Run({"-m", c.typed}, Utf8);
        EXPECT_EQ(result.output, c.found) << c.typed;
        EXPECT_EQ(result.status, c.found.empty() ? 1 : 0) << c.typed;
        EXPECT_EQ(result.errors, "") << c.typed;
    }
    EXPECT_EQ(Run({"-cO", "--match", "e"}, Utf8).output, records[0]);
}

// Typed in the terminal's own character set: Latin-1 through the locale, code page 850 as
// the DOS console has it, and the results written as the list writes them there.
TEST_F(OptionsTest, SearchReadsTheTextInTheTerminalsCharacterSet) {
    Strings({{1, "El \xE1rbol"}, {2, "Otra"}, {30000, "2"}});
    const TestLocale *latin1 = MadeLocale("ISO-8859-1");
    const TestLocale *dos = MadeLocale("IBM850");
    if (latin1 == nullptr || dos == nullptr) GTEST_SKIP() << "localedef or a charmap is missing";
    for (auto [locale, typed] : {std::pair{latin1, "\xC1RBOL"}, {dos, "\xB5rbol"}, {dos, "\xA0rbol"}}) {
        ProcessResult result = Run({"-m", typed}, *locale);
        EXPECT_EQ(result.output, Records(Run({"/l"}, *locale).output)[0]) << locale->name;
        EXPECT_EQ(result.status, 0) << locale->name;
    }
}

// With the options, what goes wrong with the collection is said on standard error.
TEST_F(OptionsTest, TheCollectionsFailuresGoToStandardError) {
    ProcessResult missing = Run({"-s"});
    EXPECT_EQ(missing.output, "");
    EXPECT_EQ(missing.errors,
              "Error accediendo a " REFRANO_INSTALLED_PATH ": No such file or directory\n");
    EXPECT_EQ(missing.status, 2);
    Strings({{1, "Sin cuenta"}});
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"-cR"}, {"-b"}, {"-m", "x"}, {"--today"}}) {
        ProcessResult result = Run(args);
        EXPECT_EQ(result.output, "") << args[0];
        EXPECT_EQ(result.errors, exe.string() + " no tiene citas\n") << args[0];
        EXPECT_EQ(result.status, 1) << args[0];
    }
}

TEST_F(OptionsTest, HelpAddsTheOptionsToTheSwitchesHelp) {
    const std::string switches = Run({"/?"}).output;
    ProcessResult help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output.substr(0, switches.size()), switches);
    for (const char *option : {"-m, --match=TEXTO", "-s, --short", "--long", "-n, --length=N",
                               "-c, --category=LETRAS", "-b, --box", "--today"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    // Wherever it comes, and cut short; what follows it is not looked at.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"-h"}, {"-s", "--he"}, {"-sh", "-x"}, {"--help", "extra"}})
        EXPECT_EQ(Run(args).output, help.output) << args[0];
}

} // namespace
