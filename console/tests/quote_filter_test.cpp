// The options' pieces on their own: the length the list writes, the search's folding and the
// typed text it folds, the quote of the day.
#include "capture.h"
#include "quote_filter.h"
#include "quote_of_the_day.h"
#include "refranod.h"
#include "search_text.h"
#include "wrap.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace {

// What the list's wrapping writes, in code page 850: one byte a character.
int16_t WrittenLength(const char *text) {
    // The length is measured by running the wrapping itself and counting the captured bytes, so
    // ListedLength is checked against real output and not against a second calculation.
    return int16_t(Capture(false, [&](ConsoleOutput *out) { PrintWrapped(out, text, false); }).size());
}

TEST(ListedLength, IsWhatTheListsWrappingWrites) {
    const std::string word = "abcdefghi ";
    // The 100 letters without a space, and below them the 30 ten-character words, 300 in all, give
    // the wrapping a token with nowhere to break and a text with many places.
    std::string lines, longToken = std::string(100, 'x') + " y fin";
    for (int i = 0; i < 30; i++)
        lines += word;
    const std::string texts[] = {"", "Hola\n\n  -- Yo", lines, lines + "\n" + lines,
                                 longToken, "corto " + longToken, "\t\ttabs\n", "fin\n",
                                 std::string(78, 'a'), std::string(79, 'a'),
                                 std::string(76, 'a') + "\a " + lines};
    for (const std::string &text : texts)
        EXPECT_EQ(ListedLength(text.c_str()), WrittenLength(text.c_str())) << text;
}

// Every quote of the collection, parsed as the list parses it.
TEST(ListedLength, IsWhatTheListsWrappingWritesForEveryQuoteOfTheCollection) {
    ASSERT_TRUE(std::filesystem::exists(REFRANO_EXE_PATH));
    ResourceFile file;
    StringBlockIndex index;
    ASSERT_EQ(OpenResourceFile(REFRANO_EXE_PATH, &file), 0);
    ASSERT_EQ(LoadStringBlockIndex(&index, &file, ne::StringType), 0);
    // The strings hold pointers to the file and the index, so both must outlive the source and the
    // file stays open until the loop is done.
    ResourceStrings strings = {&file, &index};
    QuoteStringSource source = ResourceQuoteSource(&strings);
    char quote[QuoteBufferSize];
    int16_t count = ReadQuoteCount(source, quote, QuoteBufferSize);
    // Without a lower bound, a count of zero would skip the loop and compare nothing.
    ASSERT_GT(count, 1000);
    // A set of bool reaches size 2 only if both outcomes occurred, which proves that the
    // comparison met both kinds of quote.
    std::set<bool> wrapped;
    for (int16_t n = 1; n <= count; n++) {
        LoadListedQuote(source, n, count, quote);
        int16_t length = ListedLength(quote);
        EXPECT_EQ(length, WrittenLength(quote)) << n;
        // The list's length exceeds the quote's own when wrapping adds characters: a quote of 99
        // that is written as 100 counts as wrapped.
        wrapped.insert(length > int16_t(strlen(quote)));
    }
    EXPECT_EQ(wrapped.size(), 2u); // quotes that wrap and quotes that do not
    CloseResourceFile(&file);
}

TEST(QuoteFilter, CategoriesLengthAndTextTogether) {
    char pattern[16];
    // The filter below points at this buffer, so the pattern has to be made first and must live as
    // long as the filter does.
    ASSERT_TRUE(MakeSearchPattern("hola", TerminalCharset::Utf8, pattern, sizeof pattern));
    QuoteFilter all;
    // One matching bit is enough: categories 4 and 7 both pass this mask, while 0 and 1 do not.
    // The default filter lets category 0 through.
    QuoteFilter byCategory = {.categories = CategoryBit(4) | CategoryBit(7)};
    // The limit itself counts as short: with 4, "Hola" passes here and fails the long filter, and
    // "Holas", at 5, does the reverse.
    QuoteFilter shortOnes = {.length = LengthFilter::Short, .lengthLimit = 4};
    QuoteFilter longOnes = {.length = LengthFilter::Long, .lengthLimit = 4};
    QuoteFilter found = {.pattern = pattern};
    struct Case {
        const QuoteFilter &filter;
        const char *text;
        QuoteCategory category;
        bool passes;
    };
    const Case cases[] = {
        {all, "Hola", 0, true},         {byCategory, "Hola", 4, true},
        {byCategory, "Hola", 7, true},  {byCategory, "Hola", 0, false},
        {byCategory, "Hola", 1, false}, {shortOnes, "Hola", 0, true},
        {shortOnes, "Holas", 0, false}, {longOnes, "Hola", 0, false},
        {longOnes, "Holas", 0, true},   {found, "Dijo HOLA", 0, true},
        {found, "Hol a", 0, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PassesFilter(c.filter, c.text, c.category), c.passes) << c.text;
}

TEST(SearchText, LettersFoldToTheirBaseInLowerCase) {
    // Each row lists Windows-1252 bytes that must fold to the same byte. The two ligatures have no
    // single base letter, so they only change case, to \xE6 and \x9C.
    const std::pair<const char *, char> rows[] = {
        {"\xC0\xC1\xC2\xC3\xC4\xC5\xE0\xE1\xE2\xE3\xE4\xE5", 'a'},
        {"\xC8\xC9\xCA\xCB\xE8\xE9\xEA\xEB", 'e'},
        {"\xCC\xCD\xCE\xCF\xEC\xED\xEE\xEF", 'i'},
        {"\xD2\xD3\xD4\xD5\xD6\xD8\xF2\xF3\xF4\xF5\xF6\xF8", 'o'},
        {"\xD9\xDA\xDB\xDC\xF9\xFA\xFB\xFC", 'u'},
        {"\xD1\xF1", 'n'},
        {"\xC7\xE7", 'c'},
        {"\xDD\xFD\xFF\x9F", 'y'},
        {"\x8A\x9A", 's'},
        {"\x8E\x9E", 'z'},
        {"\xC6\xE6", '\xE6'},
        {"\x8C\x9C", '\x9C'},
    };
    for (const auto &[letters, base] : rows) {
        for (const char *c = letters; *c != '\0'; c++)
            EXPECT_EQ(SearchLetter(*c), base) << int(static_cast<unsigned char>(*c));
    }
    EXPECT_EQ(SearchLetter('A'), 'a');
    EXPECT_EQ(SearchLetter('Z'), 'z');
    // Signs, digits and the letter without a case of its own stay.
    for (char c : {'a', '1', '#', '|', ' ', '\n', '\xDF', '\xD7', '\xF7', '\xA1', '\xBF', '\x80'})
        EXPECT_EQ(SearchLetter(c), c) << int(static_cast<unsigned char>(c));
}

TEST(SearchText, TypedTextBecomesFoldedWindows1252) {
    struct Case {
        const char *typed;
        TerminalCharset charset;
        const char *pattern; // nullptr: refused
    };
    // Patterns are written before folding, since the loop folds them too: "\xE3(" stands for "a(",
    // and the overlong row for an 'a' followed by its other two bytes.
    const Case cases[] = {
        {"CORAZ\u00D3N", TerminalCharset::Utf8, "corazon"},
        {"\u20AC \u201Cya\u201D", TerminalCharset::Utf8, "\x80 \x93ya\x94"},
        {"coraz\xF3n", TerminalCharset::Utf8, "corazon"},    // not UTF-8: a Windows-1252 byte
        {"\xC3(", TerminalCharset::Utf8, "\xE3("},           // a sequence cut short
        {"\xE0\x80\xAF", TerminalCharset::Utf8, "\xE0\x80\xAF"}, // overlong: three bytes
        {"\u2192", TerminalCharset::Utf8, nullptr},          // not in Windows-1252
        {"\U0001F600", TerminalCharset::Utf8, nullptr},
        {"coraz\xA2n \xA5", TerminalCharset::CodePage850, "corazon n"},
        {"\xB0", TerminalCharset::CodePage850, nullptr}, // a shade block
        {"", TerminalCharset::Utf8, ""},
    };
    for (const Case &c : cases) {
        char pattern[32];
        bool made = MakeSearchPattern(c.typed, c.charset, pattern, sizeof pattern);
        EXPECT_EQ(made, c.pattern != nullptr) << c.typed;
        // After a refusal there is no pattern to compare, and a row that expects one has a null
        // pointer, so both are checked before either is read.
        if (made && c.pattern != nullptr) {
            std::string folded;
            for (const char *p = c.pattern; *p != '\0'; p++)
                folded += SearchLetter(*p);
            EXPECT_EQ(std::string(pattern), folded) << c.typed;
        }
    }
    // Four bytes hold three characters and the closing zero. A fourth character is refused instead
    // of being cut off, which would search for something else.
    char small[4];
    EXPECT_TRUE(MakeSearchPattern("abc", TerminalCharset::Utf8, small, sizeof small));
    EXPECT_FALSE(MakeSearchPattern("abcd", TerminalCharset::Utf8, small, sizeof small));
}

TEST(SearchText, ContainsIgnoringCaseAndAccents) {
    // The pattern is passed already folded; the text keeps its case and its Windows-1252 accents,
    // and is folded as it is compared.
    EXPECT_TRUE(ContainsPattern("Barriga llena, coraz\xF3n contento.", "corazon"));
    EXPECT_TRUE(ContainsPattern("CORAZ\xD3N", "corazon"));
    EXPECT_TRUE(ContainsPattern("lo que sea", ""));
    // The text ends one letter before the pattern does, so a partial match at the end must not
    // count.
    EXPECT_FALSE(ContainsPattern("coraz\xF3", "corazon"));
    EXPECT_FALSE(ContainsPattern("cora zon", "corazon"));
}

TEST(QuoteOfTheDay, ConsecutiveDaysStepThroughEveryQuote) {
    // A count of 1 is left out because consecutive days would have to repeat its only place; it is
    // checked after the loops. 32767 is the largest int16_t.
    for (int16_t count : {2, 3, 4, 10, 618, 1000, 1238, 32767}) {
        // Days before 1970 are negative, and a plain remainder of them could be negative too, so
        // -400 checks that the place stays in range.
        for (int32_t first : {-400, 0, 20819}) {
            std::vector<bool> seen(size_t(count), false);
            int16_t before = -1;
            // The window is exactly as many days as there are quotes, so places in range and
            // without a repeat mean that each quote came up once.
            for (int32_t day = first; day < first + count; day++) {
                int16_t place = QuoteOfTheDay(day, count);
                // The bounds are asserted, not just expected, because the place indexes the vector
                // right after.
                ASSERT_GE(place, 0);
                ASSERT_LT(place, count);
                EXPECT_FALSE(seen[size_t(place)]) << count << " day " << day;
                EXPECT_NE(place, before) << count << " day " << day;
                seen[size_t(place)] = true;
                before = place;
            }
        }
    }
    EXPECT_EQ(QuoteOfTheDay(20819, 1), 0);
}

// The day turns at local midnight, where TZ puts it.
TEST(QuoteOfTheDay, TheDayIsTheLocalDate) {
    // The value is copied because setenv may invalidate the pointer from getenv; afterwards the
    // pointer only tells whether TZ was set at all.
    const char *saved = getenv("TZ");
    std::string before = saved != nullptr ? saved : "";
    struct Case {
        const char *zone;
        time_t moment;
        int32_t day;
    };
    // In TZ the sign is reversed: AAA-1 is an hour ahead of UTC, so its day 1 starts at 86400 -
    // 3600 = 82800, and AAA+1 is still in day -1 until 3600. In the last row, 1798761600 is 20819
    // * 86400, less the 14 hours the zone is ahead.
    const Case cases[] = {
        {"UTC0", 0, 0},           {"UTC0", 86399, 0},     {"UTC0", 86400, 1},
        {"AAA-1", 82799, 0},      {"AAA-1", 82800, 1},    {"AAA+1", 3599, -1},
        {"AAA+1", 3600, 0},       {"AAA-14", 1798761600 - 14 * 3600, 20819},
    };
    for (const Case &c : cases) {
        setenv("TZ", c.zone, 1);
        // The C library takes up a changed TZ here; otherwise the conversion could still use the
        // previous row's zone.
        tzset();
        EXPECT_EQ(LocalDayNumber(c.moment), c.day) << c.zone << " " << c.moment;
    }
    // An unset TZ and an empty one can mean different zones, so each is restored as it was, for
    // the tests that run later in this process.
    if (saved != nullptr) {
        setenv("TZ", before.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

} // namespace
