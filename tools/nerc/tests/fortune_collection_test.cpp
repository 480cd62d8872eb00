// Fortune files read as plain collections: what each quote becomes, and what is left out.
#include "fortune_collection.h"
#include "scratch_dir.h"

#include <algorithm>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

struct Parsed {
    Collection quotes;
    FortuneReport report;
};

Parsed Parse(std::string_view text) {
    Parsed p;
    ParseFortuneFile(text, "f", p.quotes, p.report);
    return p;
}

const ProblemTally &Tally(const Parsed &p, FortuneProblem kind) {
    return p.report.problems[static_cast<size_t>(kind)];
}

std::string Warnings(const Parsed &p) {
    std::string all;
    for (size_t k = 0; k < FortuneProblemKinds; ++k)
        if (const ProblemTally &t = p.report.problems[k]; t.quotes > 0)
            all += "kind " + std::to_string(k) + ": " + std::to_string(t.quotes) + " from " +
                   t.file + ":" + std::to_string(t.line) + " " + t.detail + "\n";
    return all;
}

TEST(FortuneCollection, EachQuoteBecomesWhatItShowsInWindows1252) {
    struct Case {
        const char *name, *text, *quote;
    } cases[] = {
        {"plain, line ends dropped", "Uno,\r\ndos.\r\n", "Uno,\ndos."},
        {"blank lines around it dropped", "\n  \nUno\n\tdos\n\n", "Uno\n\tdos"},
        {"underline by backspaces", "a *__\b\bUN*lucky week", "a *UN*lucky week"},
        {"underline letter by letter", "_\bs_\bi no", "si no"},
        {"underline after each letter", "s\b_i\b_ no", "si no"},
        {"bold", "H\bHola", "Hola"},
        {"accent struck over a letter", "fl'\bechettes",
         "fl\xE9"
         "chettes"},
        {"letter struck over an accent", "n\b~o e\b^tre", "\xF1o \xEAtre"},
        {"a backspace at the start moves nowhere", "\bya", "ya"},
        {"backspaces on a later line stay on it", "uno\n\bH\bHola", "uno\nHola"},
        {"a line of overstruck blanks before it dropped", " \b \nUno", "Uno"},
        {"Latin-1", "Ni\xF1o, \xA1s\xED!", "Ni\xF1o, \xA1s\xED!"},
        {"Latin-1 read as its superset", "\x93hola\x94 \x80", "\x93hola\x94 \x80"},
        {"UTF-8", "«Año» “€” ¿sí?",
         "\xAB"
         "A\xF1o\xBB \x93\x80\x94 \xBFs\xED?"},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBFUno", "Uno"},
        {"UTF-8 transliterated", "a → b ≠ c, ﬁn", "a -> b != c, fin"},
        {"bell and tab stay", "Din\adon\tg", "Din\adon\tg"},
        {"markup characters elsewhere are text", "#1 - a|b *DD c#", "#1 - a|b *DD c#"},
    };
    for (const Case &c : cases) {
        Parsed out = Parse(c.text);
        EXPECT_EQ(out.quotes.entries, std::vector<std::string>{c.quote}) << c.name << "\n"
                                                                         << Warnings(out);
        EXPECT_EQ(out.quotes.quotes, 1) << c.name;
        EXPECT_EQ(out.report.skipped, 0) << c.name;
        EXPECT_EQ(Warnings(out), "") << c.name;
    }
}

TEST(FortuneCollection, QuotesFollowInOrderAndLongOnesAreSplitForTheStringTable) {
    std::string longQuote;
    while (longQuote.size() < 600)
        longQuote += "palabra ";
    longQuote.pop_back();
    Collection out = Parse("%\nUno\n%\n%\n" + longQuote + "\n%\nDos\n%\n").quotes;
    ASSERT_EQ(out.quotes, 3);
    ASSERT_EQ(out.entries.size(), 5u);
    EXPECT_EQ(out.entries.front(), "Uno");
    EXPECT_EQ(out.entries.back(), "Dos");
    std::string joined;
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_LE(out.entries[i].size(), 255u);
        joined += out.entries[i];
        if (i < 3) {
            EXPECT_EQ(joined.back(), '-');
            joined.pop_back();
        }
    }
    EXPECT_EQ(joined, longQuote);
}

TEST(FortuneCollection, QuotesTheProgramsCannotShowAreLeftOutAndCountedWithTheFirstsLine) {
    struct Case {
        const char *name;
        std::string text;
        FortuneProblem kind;
        const char *detail;
    } cases[] = {
        {"over 1023 characters", std::string(600, 'a') + " " + std::string(600, 'b'),
         FortuneProblem::TooLong, ""},
        {"a record too long to keep", std::string(70000, 'a'), FortuneProblem::TooLong, ""},
        {"a stretch with no blank", std::string(300, 'x'), FortuneProblem::NoBlankToSplit, ""},
        {"a stretch with no blank after entries split off",
         std::string(200, 'a') + " " + std::string(200, 'b') + " " + std::string(300, 'x'),
         FortuneProblem::NoBlankToSplit, ""},
        {"a control character", "colour \x1B[1mbold", FortuneProblem::ControlCharacter, "27"},
        {"a zero byte", std::string("nul \0 here", 10), FortuneProblem::ControlCharacter, "0"},
        {"a carriage return inside a line", "a\rb", FortuneProblem::ControlCharacter, "13"},
        {"byte 1252 leaves undefined", "Latin-1 \x81", FortuneProblem::ControlCharacter, "129"},
        {"reads as an author", "Dijo|algo |a", FortuneProblem::AuthorMarker, ""},
        {"an author that reads as one", "Dijo\n  -- Al|a", FortuneProblem::AuthorMarker, ""},
        {"reads as a category", "Vale #5", FortuneProblem::CategorySuffix, ""},
        {"an author that reads as a category", "Vale\n -- Uno #5", FortuneProblem::CategorySuffix,
         ""},
        {"reads as an abbreviation", "Hasta luego *EX", FortuneProblem::Abbreviation, "*EX"},
        {"reads as a continuation", "Para-\nfin-", FortuneProblem::ContinuationMark, ""},
    };
    for (const Case &c : cases) {
        Parsed out = Parse("Antes\n%\n\n" + c.text + "\n%\nDespu\xE9s\n");
        EXPECT_EQ(out.quotes.entries, (std::vector<std::string>{"Antes", "Despu\xE9s"})) << c.name;
        EXPECT_EQ(out.quotes.quotes, 2) << c.name;
        EXPECT_EQ(out.report.skipped, 1) << c.name;
        const ProblemTally &t = Tally(out, c.kind);
        EXPECT_EQ(t.quotes, 1) << c.name << "\n" << Warnings(out);
        EXPECT_EQ(t.file, "f");
        EXPECT_EQ(t.line, 3) << c.name << ": the record's first line";
        EXPECT_EQ(t.detail, c.detail) << c.name;
    }
}

// However many quotes meet a problem, it is counted once per quote and placed at the first.
TEST(FortuneCollection, ManyQuotesOfOneKindAreOneCountWithTheFirstPlace) {
    std::string text = "ok\n%\n";
    for (int i = 0; i < 150; ++i)
        text += std::string(1100, 'x') + "\n%\nfin *DD\n%\n";
    Parsed out = Parse(text);
    EXPECT_EQ(out.quotes.quotes, 1);
    EXPECT_EQ(out.report.skipped, 300);
    EXPECT_EQ(Tally(out, FortuneProblem::TooLong).quotes, 150);
    EXPECT_EQ(Tally(out, FortuneProblem::TooLong).line, 3);
    EXPECT_EQ(Tally(out, FortuneProblem::Abbreviation).quotes, 150);
    EXPECT_EQ(Tally(out, FortuneProblem::Abbreviation).line, 5);
}

// A last line that signs the quote, as fortune files do, becomes its author line; a line that
// only looks a little like one stays text.
TEST(FortuneCollection, ASignatureLineBecomesTheAuthorLine) {
    struct Case {
        const char *name, *text, *quote;
    } cases[] = {
        {"tabs and two hyphens", "En un lugar\n\t\t-- Miguel de Cervantes",
         "En un lugar|aMiguel de Cervantes"},
        {"blanks, no blank after the hyphens",
         "Fuente\n    --Lope de Vega, \xAB"
         "Fuenteovejuna\xBB",
         "Fuente|aLope de Vega, \xAB"
         "Fuenteovejuna\xBB"},
        {"an em dash in UTF-8", "Verde\n  \xE2\x80\x94 Lorca", "Verde|aLorca"},
        {"an em dash in Latin-1", "Verde\n  \x97Lorca", "Verde|aLorca"},
        {"blank lines and blanks before it", "Uno\ndos  \n\n \t-- Alguien  ", "Uno\ndos|aAlguien"},
        {"no blank before the hyphens", "Texto\n-- Nadie", "Texto\n-- Nadie"},
        {"one hyphen", "Texto\n\t- Nadie", "Texto\n\t- Nadie"},
        {"not the last line", "Texto\n\t-- Nadie\nmas", "Texto\n\t-- Nadie\nmas"},
        {"a signature and no quote", "\t-- Nadie", "\t-- Nadie"},
    };
    for (const Case &c : cases) {
        Parsed out = Parse(c.text);
        EXPECT_EQ(out.quotes.entries, std::vector<std::string>{c.quote}) << c.name << "\n"
                                                                         << Warnings(out);
    }
}

TEST(FortuneCollection, ACharacterWithNoLikenessIsWrittenAsAQuestionMarkAndNamed) {
    Parsed out = Parse("uno\n%\n漢字 y 漢\n%\n字 y 語\n");
    EXPECT_EQ(out.quotes.entries.at(1), "?? y ?");
    EXPECT_EQ(out.quotes.entries.at(2), "? y ?");
    const ProblemTally &t = Tally(out, FortuneProblem::NoLikeness);
    EXPECT_EQ(t.quotes, 2) << Warnings(out);
    EXPECT_EQ(t.line, 3);
    EXPECT_EQ(t.detail, "漢 字 語");
    EXPECT_EQ(out.report.skipped, 0);
}

TEST(FortuneCollection, AFullCollectionLeavesOutWhatComesAfterInEveryFile) {
    std::string text;
    for (size_t i = 0; i < MaxCollectionEntries + 2; ++i)
        text += "q\n%\n";
    Parsed out = Parse(text);
    ParseFortuneFile("uno\n%\ndos\n%\n  \n", "g", out.quotes, out.report);
    EXPECT_EQ(out.quotes.entries.size(), MaxCollectionEntries);
    EXPECT_EQ(out.report.skipped, 4);
    EXPECT_EQ(Tally(out, FortuneProblem::CollectionFull).quotes, 4);
    EXPECT_EQ(Tally(out, FortuneProblem::CollectionFull).line,
              static_cast<int>(2 * MaxCollectionEntries + 1));
}

TEST(FortuneCollection, FilesAddUpAndEmptyRecordsAreNoQuotes) {
    Parsed out;
    ParseFortuneFile("%\n%\nuno\n%\n  \n%\n", "a", out.quotes, out.report);
    ParseFortuneFile("dos\n", "b", out.quotes, out.report);
    EXPECT_EQ(out.quotes.entries, (std::vector<std::string>{"uno", "dos"}));
    EXPECT_EQ(out.report.skipped, 0);
}

// Plain quotes until the text reaches offset (at least four bytes on), each also added to
// what the collection is expected to hold.
void PadTo(size_t offset, std::string &text, std::vector<std::string> &expected) {
    while (offset - text.size() > 206) {
        text += std::string(200, 'b') + "\n%\n";
        expected.push_back(std::string(200, 'b'));
    }
    std::string last(offset - text.size() - 3, 'c');
    text += last + "\n%\n";
    expected.push_back(last);
}

// A file read a block at a time gives what the same text gives whole, with a UTF-8 character,
// a "%" line and a carriage return before its line feed cut by the blocks' ends, and a line
// longer than a block.
TEST(FortuneCollection, AFileReadInBlocksGivesWhatItsWholeTextGives) {
    const size_t block = FortuneBlockSize;
    std::string text;
    std::vector<std::string> expected;
    PadTo(block - 1, text, expected);
    text += "\xE2\x82\xACuro\n%\n"; // "€" from the first block's last byte on
    expected.push_back("\x80uro");
    PadTo(2 * block - 3, text, expected);
    text += "d\n%\n"; // the '%' the second block's last byte
    expected.push_back("d");
    PadTo(3 * block - 2, text, expected);
    text += "e\r\n%\n"; // the carriage return the third block's last byte
    expected.push_back("e");
    const int longLine = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    text += std::string(300000, 'z') + "\n%\nFin\n";
    expected.push_back("Fin");

    ScratchDir dir;
    std::string file = dir.Write("grande", text);
    Parsed read;
    Diagnostic d;
    ASSERT_TRUE(ReadFortuneFile(file, read.quotes, read.report, d)) << EnglishMessage(d);
    EXPECT_EQ(read.quotes.entries, expected);
    EXPECT_EQ(read.report.skipped, 1);
    EXPECT_EQ(Tally(read, FortuneProblem::TooLong).line, longLine);
    Parsed whole = Parse(text);
    EXPECT_EQ(whole.quotes.entries, expected);
    EXPECT_EQ(Tally(whole, FortuneProblem::TooLong).line, longLine);
}

TEST(FortuneCollection, AFileThatCannotBeReadFailsWithItsCause) {
    ScratchDir dir;
    Parsed p;
    Diagnostic d;
    EXPECT_FALSE(ReadFortuneFile(dir / "nada", p.quotes, p.report, d));
    EXPECT_EQ(d.problem, Problem::CannotOpen);
    EXPECT_EQ(d.error, ENOENT);
    EXPECT_FALSE(ReadFortuneFile(dir.path, p.quotes, p.report, d));
    EXPECT_EQ(d.problem, Problem::IsFolder);
}

} // namespace
