// ReplaceAll and ReplaceAt: every old occurrence once, cut to the room, never past the buffer.
#include "guarded_buffer.h"
#include "quotes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(QuoteReplaceAll, ReplacesEachOccurrenceOnceWithinTheBuffer) {
    const struct {
        std::string text;
        int16_t size;
        const char *marker, *replacement;
        std::string expected;
    } cases[] = {
        {"a|ab|ac", 1024, "|a", "|a|a", "a|a|ab|a|ac"}, // brought-in markers stay
        {"\tx\t", 1024, "\t", "        ", "        x        "},
        {"sin nada", 1024, "|a", "XYZ", "sin nada"},
        {"a|ab|a", 1024, "|a", "", "ab"},
        {"aaa", 1024, "aa", "b", "ba"},
        {"ab", 1024, "", "X", "ab"},      // an empty marker changes nothing
        {"x|ay", 6, "|a", "ABCD", "xAy"}, // one byte free: one character of the replacement
        {"x|ay", 5, "|a", "ABCD", "xy"},  // full: the marker goes
        {"x|ay", 5, "|a", "Z", "xZy"},    // no longer than the marker: never cut
        {"|a|a", 6, "|a", "ABC", "ABC"},  // the first takes the last free byte
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" size " << c.size);
        GuardedBuffer buffer = MakeGuardedBuffer(c.text, c.size);
        ReplaceAll(buffer.bytes.data(), c.size, c.marker, c.replacement);
        EXPECT_TRUE(TerminatedInside(buffer));
        EXPECT_EQ(TextOf(buffer), c.expected);
        EXPECT_TRUE(GuardIntact(buffer));
    }
}

TEST(QuoteReplaceAt, GivesThePlaceAfterTheTextItInserted) {
    GuardedBuffer buffer = MakeGuardedBuffer("x|ay", 6);
    char *q = buffer.bytes.data() + 1;
    EXPECT_EQ(ReplaceAt(q, 5, 2, "ABCD"), q + 1);
    EXPECT_EQ(TextOf(buffer), "xAy");
    EXPECT_EQ(ReplaceAt(q, 5, 1, "12"), q + 2);
    EXPECT_EQ(TextOf(buffer), "x12y");
}

} // namespace
