// The draws' numbers: each below the count, and each as likely.
#include "refranod.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Every number below the count comes about as often as the others, and no other comes; for a
// count as large as a collection's, the first and the last come too.
TEST(DrawBelow, EachNumberBelowTheCountComesAboutAsOften) {
    for (int16_t count : {1, 2, 7, 64}) {
        const int each = 400;
        std::vector<int> seen(size_t(count), 0);
        for (int i = 0; i < each * count; i++) {
            int16_t n = DrawBelow(count);
            ASSERT_GE(n, 0) << count;
            ASSERT_LT(n, count) << count;
            seen[size_t(n)]++;
        }
        auto [fewest, most] = std::minmax_element(seen.begin(), seen.end());
        EXPECT_GT(*fewest, each * 3 / 4) << count;
        EXPECT_LT(*most, each * 5 / 4) << count;
    }
    bool first = false, last = false;
    for (int i = 0; i < 2000000 && !(first && last); i++) {
        int16_t n = DrawBelow(INT16_MAX);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, INT16_MAX);
        first |= n == 0;
        last |= n == INT16_MAX - 1;
    }
    EXPECT_TRUE(first && last);
}

} // namespace
