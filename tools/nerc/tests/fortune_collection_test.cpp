// Fortune files read as plain collections: what each quote becomes, and what is left out.
#include "fortune_collection.h"

#include <gtest/gtest.h>

namespace {

Collection Parse(std::string_view text) {
    Collection c;
    ParseFortuneFile(text, "f", c);
    return c;
}

std::string Warnings(const Collection &c) {
    std::string all;
    for (const Diagnostic &w : c.warnings)
        all += w.file + ":" + std::to_string(w.line) + ": " + w.message + "\n";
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
        Collection out = Parse(c.text);
        EXPECT_EQ(out.entries, std::vector<std::string>{c.quote}) << c.name << "\n"
                                                                  << Warnings(out);
        EXPECT_EQ(out.quotes, 1) << c.name;
        EXPECT_EQ(out.skipped, 0) << c.name;
        EXPECT_TRUE(out.warnings.empty()) << c.name << "\n" << Warnings(out);
    }
}

TEST(FortuneCollection, QuotesFollowInOrderAndLongOnesAreSplitForTheStringTable) {
    std::string longQuote;
    while (longQuote.size() < 600)
        longQuote += "palabra ";
    longQuote.pop_back();
    Collection out = Parse("%\nUno\n%\n%\n" + longQuote + "\n%\nDos\n%\n");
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

TEST(FortuneCollection, QuotesTheProgramsCannotShowAreLeftOutWithTheirLine) {
    struct Case {
        const char *name;
        std::string text;
        const char *why;
    } cases[] = {
        {"over 1023 characters", std::string(600, 'a') + " " + std::string(600, 'b'), "1201"},
        {"a stretch with no blank", std::string(300, 'x'), "sin un blanco"},
        {"a control character", "colour \x1B[1mbold", "control 27"},
        {"a zero byte", std::string("nul \0 here", 10), "control 0"},
        {"byte 1252 leaves undefined", "Latin-1 \x81", "control 129"},
        {"reads as an author", "Dijo|algo |a", "\"|a\""},
        {"reads as a category", "Vale #5", "categor"},
        {"reads as an abbreviation", "Hasta luego *EX", "\"*EX\""},
        {"reads as a continuation", "Para-\nfin-", "continuaci"},
    };
    for (const Case &c : cases) {
        Collection out = Parse("Antes\n%\n\n" + c.text + "\n%\nDespu\xE9s\n");
        EXPECT_EQ(out.entries, (std::vector<std::string>{"Antes", "Despu\xE9s"})) << c.name;
        EXPECT_EQ(out.quotes, 2) << c.name;
        EXPECT_EQ(out.skipped, 1) << c.name;
        ASSERT_EQ(out.warnings.size(), 1u) << c.name;
        EXPECT_EQ(out.warnings[0].file, "f");
        EXPECT_EQ(out.warnings[0].line, 3) << c.name << ": the record's first line";
        EXPECT_NE(out.warnings[0].message.find(c.why), std::string::npos)
            << c.name << ": " << out.warnings[0].message;
    }
}

TEST(FortuneCollection, ACharacterWithNoLikenessIsWrittenAsAQuestionMarkAndNamed) {
    Collection out = Parse("uno\n%\n漢字 y 漢\n");
    EXPECT_EQ(out.entries.at(1), "?? y ?");
    ASSERT_EQ(out.warnings.size(), 1u) << Warnings(out);
    EXPECT_EQ(out.warnings[0].line, 3);
    EXPECT_NE(out.warnings[0].message.find("漢 字"), std::string::npos) << out.warnings[0].message;
    EXPECT_EQ(out.skipped, 0);
}

TEST(FortuneCollection, AFullCollectionLeavesOutWhatComesAfter) {
    std::string text;
    for (size_t i = 0; i < MaxCollectionEntries + 2; ++i)
        text += "q\n%\n";
    Collection out = Parse(text);
    EXPECT_EQ(out.entries.size(), MaxCollectionEntries);
    EXPECT_EQ(out.skipped, 2);
    EXPECT_NE(Warnings(out).find("llena"), std::string::npos);
}

TEST(FortuneCollection, FilesAddUpAndEmptyRecordsAreNoQuotes) {
    Collection out;
    ParseFortuneFile("%\n%\nuno\n%\n  \n%\n", "a", out);
    ParseFortuneFile("dos\n", "b", out);
    EXPECT_EQ(out.entries, (std::vector<std::string>{"uno", "dos"}));
    EXPECT_EQ(out.skipped, 0);
}

} // namespace
