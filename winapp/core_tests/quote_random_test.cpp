// The window program's random generator, the C runtime's of its day.
#include "quote_random.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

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
