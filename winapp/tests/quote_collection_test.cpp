// The carried collection, checked as a whole: its size, the rules every quote keeps, no quote
// or excerpt kept twice, its dialogue written with the raya, and the features the programs must
// handle, all present at least once.
#include "ansi_text.h"
#include "collection.h"
#include "quotes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace {

struct Quote {
    std::string text; // joined, markup still in it
    int entries = 0;
    int number = 0;
};

// The quotes that a collection's entries form, each numbered by its first entry.
std::vector<Quote> QuotesOf(const Collection &c) {
    std::vector<Quote> quotes;
    bool continues = false;
    for (size_t i = 0; i < c.entries.size(); ++i) {
        const std::string &e = c.entries[i];
        if (!continues) quotes.push_back({"", 0, static_cast<int>(i + 1)});
        continues = e.back() == ContinuationMark;
        quotes.back().text += continues ? e.substr(0, e.size() - 1) : e;
        ++quotes.back().entries;
    }
    return quotes;
}

std::vector<Quote> LoadCarriedCollection(Collection &c) {
    Diagnostic d;
    EXPECT_TRUE(ReadCollection(COLLECTION_PATH, c, d))
        << d.file << ":" << d.line << ": " << d.message;
    return QuotesOf(c);
}

// A quote's own words: its text without author lines, code or suffix, line feeds kept.
std::string OwnWords(std::string text) {
    if (text.size() >= 2 && text[text.size() - 2] == '#') text.resize(text.size() - 2);
    for (const char *code : {"*DD", "*EX"})
        if (text.ends_with(code)) text.resize(text.size() - 3);
    std::string plain;
    for (size_t at = 0; at < text.size();) {
        size_t marker = text.find(AuthorMarker, at);
        plain += text.substr(at, marker - at);
        if (marker == std::string::npos) break;
        at = text.find('\n', marker);
    }
    return plain;
}

// What is left of a text for telling two apart: lower case, without accents, punctuation or
// blanks.
std::string Folded(const std::string &text) {
    static const std::map<unsigned char, char> Accents = {
        {0xE1, 'a'}, {0xE9, 'e'}, {0xED, 'i'}, {0xF3, 'o'}, {0xFA, 'u'}, {0xFC, 'u'},
        {0xF1, 'n'}, {0xC1, 'a'}, {0xC9, 'e'}, {0xCD, 'i'}, {0xD3, 'o'}, {0xDA, 'u'},
        {0xDC, 'u'}, {0xD1, 'n'}, {0xE0, 'a'}, {0xE8, 'e'}, {0xE7, 'c'}, {0xC7, 'c'}};
    std::string folded;
    for (unsigned char c : text) {
        if (auto a = Accents.find(c); a != Accents.end())
            folded += a->second;
        else if (std::isalnum(c))
            folded += static_cast<char>(std::tolower(c));
    }
    return folded;
}

// The lines of a quote's own words.
std::vector<std::string> OwnLines(const std::string &text) {
    std::vector<std::string> lines;
    const std::string words = OwnWords(text);
    for (size_t at = 0; at <= words.size();) {
        size_t end = std::min(words.find('\n', at), words.size());
        lines.push_back(words.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// A quote's own lines, each folded; a line left without a letter or digit is no line.
std::vector<std::string> FoldedLines(const std::string &text) {
    std::vector<std::string> lines;
    for (const std::string &line : OwnLines(text))
        if (std::string folded = Folded(line); !folded.empty()) lines.push_back(folded);
    return lines;
}

// The pairs of quotes, the earlier first, in which two or more consecutive lines of one stand,
// as consecutive lines, inside the other: an excerpt kept twice. Any such passage holds two
// consecutive lines, so pairs of lines are enough to find it.
std::vector<std::pair<const Quote *, const Quote *>>
QuotesSharingAPassage(const std::vector<Quote> &quotes) {
    std::map<std::pair<std::string, std::string>, const Quote *> firstWithLines;
    std::set<std::pair<const Quote *, const Quote *>> sharing;
    for (const Quote &q : quotes) {
        std::vector<std::string> lines = FoldedLines(q.text);
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            auto [it, fresh] = firstWithLines.emplace(std::pair{lines[i], lines[i + 1]}, &q);
            if (!fresh && it->second != &q) sharing.insert({it->second, &q});
        }
    }
    return {sharing.begin(), sharing.end()};
}

constexpr char Raya = '\x97'; // the dash of Spanish dialogue, in Windows-1252

// Letters and digits: ASCII's, and the Latin letters of 0xC0 to 0xFF.
bool IsWordCharacter(unsigned char c) {
    return std::isalnum(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

// What is wrong with the dashes of one line of a quote, or nothing. A hyphen only joins
// (Valle-Inclán, 1914-1918), so it has a letter or digit on either side; one that opens a
// speech or an aside is a raya written wrong. A raya is joined to the words it marks:
// "—¿Qué hora es?", "—Ya voy —dijo Juan—. Espera.", never with blanks on both sides.
std::string DashFault(const std::string &line) {
    // 0 stands for the line's edge
    auto at = [&](size_t i) { return i < line.size() ? static_cast<unsigned char>(line[i]) : 0; };
    auto blank = [](unsigned char c) { return c == 0 || c == ' ' || c == '\t'; };
    for (size_t i = 0; i < line.size(); ++i) {
        unsigned char before = i > 0 ? at(i - 1) : 0, after = at(i + 1);
        if (line[i] == '-' && !(IsWordCharacter(before) && IsWordCharacter(after)))
            return "a hyphen where Spanish dialogue takes the raya, at column " +
                   std::to_string(i + 1);
        if (line[i] == Raya && blank(before) && blank(after))
            return "a raya joined to no word, at column " + std::to_string(i + 1);
    }
    return "";
}

int Count(const std::string &s, const std::string &what) {
    int n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + what.size()))
        ++n;
    return n;
}

class CarriedCollection : public ::testing::Test {
  protected:
    Collection collection;
    std::vector<Quote> quotes = LoadCarriedCollection(collection);
};

TEST_F(CarriedCollection, Has1272EntriesForming1238Quotes) {
    EXPECT_EQ(collection.entries.size(), 1272u);
    EXPECT_EQ(quotes.size(), 1238u);
    int marks = 0;
    for (const std::string &e : collection.entries)
        marks += e.back() == ContinuationMark;
    EXPECT_EQ(marks, 34);
    std::map<int, int> byEntries;
    for (const Quote &q : quotes)
        ++byEntries[q.entries];
    for (int n : {2, 3, 4})
        EXPECT_GE(byEntries[n], 1) << "no quote of " << n << " entries";
    EXPECT_EQ(byEntries.rbegin()->first, 4) << "a quote of more than four entries";
}

TEST_F(CarriedCollection, EveryQuoteKeepsTheMarkupRules) {
    for (const Quote &q : quotes) {
        const std::string &t = q.text;
        SCOPED_TRACE("quote " + std::to_string(q.number) + ": " + t);
        for (size_t at = t.find(AuthorMarker); at != std::string::npos;
             at = t.find(AuthorMarker, at + 2)) {
            ASSERT_GT(at, 0u) << "an author line with no quote text before it";
            EXPECT_NE(t[at - 1], ' ') << "a blank before the author marker";
            EXPECT_NE(t[at - 1], '\n') << "a line feed before the author marker";
        }
        bool suffix = t.size() >= 2 && t[t.size() - 2] == '#';
        std::string body = suffix ? t.substr(0, t.size() - 2) : t;
        if (suffix) {
            char letter = t.back();
            EXPECT_TRUE(std::string(CategoryLetters).find(letter) != std::string::npos ||
                        letter == 'A')
                << "suffix letter " << letter;
        }
        bool code = body.ends_with("*DD") || body.ends_with("*EX");
        EXPECT_FALSE(code && t.find(AuthorMarker) != std::string::npos)
            << "an explicit author and an abbreviation code";
        EXPECT_FALSE(body.ends_with("*EX") && suffix) << "a suffix after *EX";
    }
}

TEST_F(CarriedCollection, OnlyCharactersBothProgramsShow) {
    for (const Quote &q : quotes)
        for (size_t i = 0; i < q.text.size(); ++i) {
            auto c = static_cast<unsigned char>(q.text[i]);
            SCOPED_TRACE("quote " + std::to_string(q.number) + ": " + q.text);
            // 0x80..0x9F have no code page 850 form, so the console would garble them; the
            // raya alone is kept, as Spanish dialogue cannot do without it
            ASSERT_FALSE(c >= 0x80 && c <= 0x9F && c != static_cast<unsigned char>(Raya))
                << "byte " << int(c);
            ASSERT_TRUE(c >= 0x20 || c == '\n' || c == '\t' || c == '\a') << "control " << int(c);
            // UTF-8 read as 1252 shows as Ã or Â followed by a sign
            auto next = i + 1 < q.text.size() ? static_cast<unsigned char>(q.text[i + 1]) : 0;
            ASSERT_FALSE((c == 0xC3 || c == 0xC2) && next >= 0xA0 && next <= 0xBF) << "mojibake";
        }
}

TEST_F(CarriedCollection, HasNoDuplicatesEvenWhenCaseAccentsAndPunctuationDiffer) {
    std::map<std::string, int> seen;
    for (const Quote &q : quotes) {
        auto [it, fresh] = seen.emplace(Folded(OwnWords(q.text)), q.number);
        EXPECT_TRUE(fresh) << "quotes " << it->second << " and " << q.number << ": " << q.text;
    }
}

// A single line may recur, as a refrán that a joke or a book quotes; a passage may not.
TEST_F(CarriedCollection, KeepsNoPassageOfSeveralLinesInTwoQuotes) {
    for (auto [first, second] : QuotesSharingAPassage(quotes))
        ADD_FAILURE() << "quotes " << first->number << " and " << second->number
                      << " share a passage:\n"
                      << AnsiToUtf8(first->text) << "\n--\n"
                      << AnsiToUtf8(second->text);
}

// The search itself: an excerpt is found wherever it stands and however its case, accents and
// punctuation differ; a refrán of one line inside a joke, or a quote that repeats its own
// lines, is no excerpt kept twice.
TEST(PassageSearch, FindsOnlyPassagesOfSeveralLines) {
    Collection c;
    Diagnostic d;
    ASSERT_TRUE(ParseCollection("Caminante, son tus huellas\n"
                                "el camino y nada más;\n"
                                "caminante, no hay camino,\n"
                                "se hace camino al andar.|aAntonio Machado#V\n"
                                "%\n"
                                "El camino y nada mas.\n"
                                "CAMINANTE NO HAY CAMINO|aAntonio Machado\n"
                                "%\n"
                                "Quien mucho abarca, poco aprieta.#R\n"
                                "%\n"
                                "Le dije al jefe:\n"
                                "quien mucho abarca, poco aprieta.#D\n"
                                "%\n"
                                "Verde que te quiero verde.\n"
                                "Verde viento. Verdes ramas.\n"
                                "Verde que te quiero verde.\n"
                                "Verde viento. Verdes ramas.\n",
                                "fixture", c, d))
        << d.message;
    std::vector<Quote> quotes = QuotesOf(c);
    std::vector<std::pair<int, int>> found;
    for (auto [first, second] : QuotesSharingAPassage(quotes))
        found.emplace_back(first->number, second->number);
    EXPECT_EQ(found, (std::vector<std::pair<int, int>>{{1, 2}}));
}

TEST_F(CarriedCollection, WritesDialogueWithTheRaya) {
    for (const Quote &q : quotes)
        for (const std::string &line : OwnLines(q.text))
            EXPECT_EQ(DashFault(line), "") << "quote " << q.number << ": " << AnsiToUtf8(line);
}

TEST(DialogueTypography, TellsTheRayaFromTheHyphen) {
    struct Case {
        const char *line; // UTF-8
        bool right;
    };
    const Case cases[] = {
        {"—¿Qué hora es?", true},
        {"—Ya voy —dijo Juan—. Espera.", true},
        {"—Toda la vida —dijo.", true},
        {"ni está el mañana —ni el ayer— escrito.", true},
        {"(—¡Santo Dios! ¿Y este es aquel?...)", true},
        {"Mairena.—No está mal.", true},
        {"Ramón del Valle-Inclán, 1914-1918, re-cordis", true},
        {"-¿Qué hora es?", false},
        {"-Todo.", false},
        {"- Todo.", false},
        {"—Ya voy -dijo Juan-. Espera.", false},
        {"—Ya voy —dijo Juan-. Espera.", false},
        {"¿Quién eres? -¿Quién soy?", false},
        {"muere -sobre todo muere-, el que come", false},
        {"Cree en un maestro -Poe, Kipling- como en Dios.", false},
        {"— Ya voy.", false},
        {"—Ya voy — dijo Juan.", false},
        {"Lo que pasa en la calle —", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DashFault(Utf8ToAnsi(c.line)).empty(), c.right) << c.line;
}

TEST_F(CarriedCollection, HoldsEveryFeatureTheRulesHandle) {
    std::set<QuoteCategory> categories;
    int dd = 0, ex = 0, bells = 0, tabs = 0, doubleBars = 0, leadingHash = 0, otherLetter = 0,
        textAfterAuthor = 0;
    std::map<int, int> byMarkers;
    for (const Quote &q : quotes) {
        char buffer[QuoteBufferSize] = {};
        q.text.copy(buffer, QuoteBufferSize - 1);
        std::string t = q.text;
        bool suffix = t.size() >= 2 && t[t.size() - 2] == '#';
        std::string body = suffix ? t.substr(0, t.size() - 2) : t;
        categories.insert(ParseQuoteMarkup(buffer, QuoteBufferSize, nullptr));
        dd += body.ends_with("*DD");
        ex += body.ends_with("*EX");
        otherLetter += suffix && std::string(CategoryLetters).find(t.back()) == std::string::npos;
        bells += Count(t, "\a");
        tabs += Count(t, "\t") > 0;
        doubleBars += Count(t, "||") > 0;
        leadingHash += t[0] == '#';
        ++byMarkers[Count(body, AuthorMarker)];
        for (size_t at = t.find(AuthorMarker); at != std::string::npos;
             at = t.find(AuthorMarker, at + 2))
            if (size_t lf = t.find('\n', at); lf != std::string::npos && lf + 1 < t.size()) {
                ++textAfterAuthor;
                break;
            }
    }
    EXPECT_EQ(categories.size(), 10u) << "all nine categories and none";
    EXPECT_GE(dd, 60);
    EXPECT_GE(ex, 15);
    EXPECT_GE(bells, 1);
    EXPECT_GE(tabs, 3);
    EXPECT_GE(doubleBars, 1);
    EXPECT_GE(leadingHash, 1);
    EXPECT_GE(otherLetter, 1);
    EXPECT_GE(textAfterAuthor, 2);
    for (int markers : {1, 2, 3})
        EXPECT_GE(byMarkers[markers], 1) << markers << " author markers";
}

} // namespace
