// ParseQuoteMarkup: suffix, codes and author markers, each only at its own place.
#include "guarded_buffer.h"
#include "quotes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string DD = AbbreviationTable[0].expansion;
const std::string EX = "|aRespuesta a un examen";
const char *const Console = "\n\n  -- ";

struct MarkupCase {
    std::string input;
    int16_t size;
    const char *replacement;
    std::string expected;
    QuoteCategory category;
};

TEST(ParseQuoteMarkup, ReadsSuffixCodeAndMarkers) {
    ASSERT_EQ(DD.size(), 45u);
    ASSERT_EQ(DD.substr(0, 2), AuthorMarker);
    const MarkupCase cases[] = {
        {"Hola#D", 1024, nullptr, "Hola", 1},
        {"Hola#M", 1024, nullptr, "Hola", 5},
        {"Hola#O", 1024, nullptr, "Hola", 9},
        {"Hola#d", 1024, nullptr, "Hola", 0},
        {"Hola#A", 1024, nullptr, "Hola", 0},
        {"Año#ñ", 1024, nullptr, "Año", 0},
        {"#D", 1024, nullptr, "", 1},
        {"#", 1024, nullptr, "#", 0},
        {"#Hola", 1024, nullptr, "#Hola", 0},
        {"Hola#", 1024, nullptr, "Hola#", 0},
        {"Texto*DD#M", 1024, nullptr, "Texto" + DD, 5},
        {"Texto#M*DD", 1024, nullptr, "Texto#M" + DD, 0},
        {"*DD", 1024, nullptr, DD, 0},
        {"Pregunta*EX#P", 1024, nullptr, "Pregunta" + EX, 1},
        {"¿Pregunta?*EX", 1024, nullptr, "¿Pregunta?" + EX, 1},
        {"*EX", 1024, nullptr, EX, 1},
        {"Un *DD en medio", 1024, nullptr, "Un *DD en medio", 0},
        {"Un *EX en medio#R", 1024, nullptr, "Un *EX en medio", 4},
        {"texto*dd", 1024, nullptr, "texto*dd", 0},
        {"texto*ex#S", 1024, nullptr, "texto*ex", 6},
        {"DD", 1024, nullptr, "DD", 0},
        {"Dicho|aAutor#V", 1024, nullptr, "Dicho|aAutor", 7},
        // Expansions cut to size - 1 characters; an exam answer stays category 1.
        {"Ab*DD", 10, nullptr, "Ab|aMigue", 0},
        {"Ab*EX#V", 8, nullptr, "Ab|aRes", 1},
        {"*EX", 4, nullptr, "|aR", 1},
        // The console's replacement reaches every marker, the expanded one too.
        {"Pregunta|aJuan\nRespuesta*EX", 1024, Console,
         "Pregunta\n\n  -- Juan\nRespuesta\n\n  -- Respuesta a un examen", 1},
        {"Uno|aA\nDos|aB\nTres|aC#Y", 1024, Console, "Uno\n\n  -- A\nDos\n\n  -- B\nTres\n\n  -- C",
         8},
        {"Dicho*DD#P", 1024, Console, "Dicho\n\n  -- " + DD.substr(2), 2},
        {"Ab|aC", 10, Console, "Ab\n\n  C", 0},
    };
    for (const MarkupCase &c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.input << "\" size " << c.size);
        GuardedBuffer buffer = MakeGuardedBuffer(c.input, c.size);
        EXPECT_EQ(ParseQuoteMarkup(buffer.bytes.data(), c.size, c.replacement), c.category);
        EXPECT_TRUE(TerminatedInside(buffer));
        EXPECT_EQ(TextOf(buffer), c.expected);
        EXPECT_TRUE(GuardIntact(buffer));
    }
}

// The category that a suffix letter gives picks the quote's icon; M takes 35 and S 34.
TEST(ParseQuoteMarkup, EachSuffixLetterSelectsItsIcon) {
    const struct {
        char letter;
        int16_t icon;
    } cases[] = {{'D', 30}, {'P', 31}, {'!', 32}, {'R', 33}, {'M', 35},
                 {'S', 34}, {'V', 36}, {'Y', 37}, {'O', 38}};
    for (const auto &c : cases) {
        char text[] = {'x', '#', c.letter, '\0'};
        EXPECT_EQ(CategoryIconTable[ParseQuoteMarkup(text, sizeof text, nullptr)], c.icon)
            << c.letter;
    }
}

TEST(ParseQuoteMarkup, StaysInsideEveryBufferSize) {
    // Expansion and replacements are cut at every possible place on the way to a fit.
    const std::string input = "Dicho|aUno\nOtro*DD#M";
    for (int16_t size = static_cast<int16_t>(input.size() + 1); size <= 120; ++size) {
        SCOPED_TRACE(testing::Message() << "size " << size);
        GuardedBuffer buffer = MakeGuardedBuffer(input, size);
        EXPECT_EQ(ParseQuoteMarkup(buffer.bytes.data(), size, Console), 5);
        EXPECT_TRUE(TerminatedInside(buffer));
        EXPECT_TRUE(GuardIntact(buffer));
    }
}

} // namespace
