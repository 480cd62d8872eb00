// The collection's decimal numbers: the count entry, the history, the command line.
#include "decimal.h"
#include "quotes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// White space is a character like any other that is not a digit: the number ends at it, and
// a text that begins with it gives 0.
TEST(ParseDecimal16, SignDigitsAndTheLow16Bits) {
    struct Case {
        const char *text;
        int16_t expected;
    } cases[] = {
        {"15", 15},      {"-5", -5},        {"+7", 7},        {"", 0},           {"abc", 0},
        {"-", 0},        {"- 5", 0},        {"32767", 32767}, {"32768", -32768}, {"65535", -1},
        {"70000", 4464}, {"99999", -31073}, {"1.5", 1},       {"15 3", 15},      {"12\t34", 12},
        {" 15", 0},      {"\t34", 0},       {"  \t15x", 0},   {"\n7", 0},        {"+ 7", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseDecimal16(c.text), c.expected) << c.text;
}

// The command line and the quote count are read past their leading white space.
TEST(SkipWhiteSpace, StopsAtTheFirstOtherCharacter) {
    struct Case {
        const char *text;
        const char *rest;
    } cases[] = {
        {"15", "15"},
        {"  15", "15"},
        {" \t\n\v\f\r-3 x", "-3 x"},
        {"", ""},
        {"   ", ""},
        {"\x01"
         "5",
         "\x01"
         "5"},
        {"\xA0"
         "5",
         "\xA0"
         "5"}, // a no-break space is no white space in the program's code page
    };
    for (const Case &c : cases)
        EXPECT_EQ(std::string(SkipWhiteSpace(c.text)), c.rest) << c.text;
    EXPECT_EQ(ParseDecimal16(SkipWhiteSpace("  \t15x")), 15);
}

// The count entry as both programs read it; nothing loaded is no count.
TEST(ReadQuoteCount, TheCountEntryAsADecimalNumber) {
    struct Case {
        const char *entry; // nullptr: there is no count entry
        int16_t expected;
    } cases[] = {
        {"1272", 1272}, {"  \t12 citas", 12}, {"+3", 3},    {"-3", -3},
        {"", 0},        {"ninguna", 0},       {"65538", 2}, {nullptr, 0},
    };
    for (const Case &c : cases) {
        auto load = [](void *entry, int16_t n, char *buffer, int16_t size) -> int16_t {
            if (entry == nullptr || n != IDS_QUOTE_COUNT) return 0;
            std::string text = static_cast<const char *>(entry);
            text.resize(std::min<size_t>(text.size(), size_t(size - 1)));
            std::copy(text.begin(), text.end(), buffer);
            buffer[text.size()] = '\0';
            return int16_t(text.size());
        };
        char buffer[80] = "99"; // what a failed load leaves must not be read
        QuoteStringSource source = {load, const_cast<char *>(c.entry)};
        EXPECT_EQ(ReadQuoteCount(source, buffer, sizeof buffer), c.expected)
            << (c.entry ? c.entry : "(absent)");
    }
}

} // namespace
