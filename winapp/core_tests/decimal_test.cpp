#include "decimal.h"
#include "quote_random.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseDecimal16, SignDigitsAndTheLow16Bits) {
    struct Case {
        const char *text;
        int16_t expected;
    } cases[] = {
        {"15", 15},    {"  \t15x", 15}, {"-5", -5},        {"+7", 7},        {"", 0},
        {"abc", 0},    {"-", 0},        {"- 5", 0},        {"32767", 32767}, {"32768", -32768},
        {"65535", -1}, {"70000", 4464}, {"99999", -31073}, {"1.5", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseDecimal16(c.text), c.expected) << c.text;
}

// The values the C runtime of that day gives after srand(1).
TEST(QuoteRandom, IsTheClassicGenerator) {
    SeedQuoteRandom(1);
    for (int16_t expected : {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464})
        EXPECT_EQ(QuoteRandom(), expected);
}

TEST(QuoteRandom, StaysWithin0To32767) {
    SeedQuoteRandom(65535);
    int16_t highest = 0;
    for (int i = 0; i < 100000; ++i) {
        int16_t r = QuoteRandom();
        ASSERT_GE(r, 0);
        highest = std::max(highest, r);
    }
    EXPECT_GT(highest, 32700);
}

} // namespace
