// LoadQuote and SkipToQuoteStart over small made-up string tables.
#include "guarded_buffer.h"
#include "quotes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Entry n at index n - 1 (nullopt: absent) and the count entry as the resource compiler writes
// it; or, for a broken collection, every number loads its own digits followed by a mark.
struct FakeTable {
    std::vector<std::optional<std::string>> entries;
    bool everyEntryMarked = false;
    int loads = 0;
};

std::optional<std::string> EntryOf(const FakeTable &table, int16_t n) {
    if (table.everyEntryMarked) return std::to_string(n) + "-";
    if (n == IDS_QUOTE_COUNT) return std::to_string(table.entries.size());
    if (n < 1 || n > static_cast<int>(table.entries.size())) return std::nullopt;
    return table.entries[n - 1];
}

// The string source's contract: the entry cut to size - 1 characters and a zero. A failed load
// scribbles on the buffer, since the operations must not trust it afterwards.
int16_t LoadFakeEntry(void *context, int16_t n, char *buffer, int16_t size) {
    FakeTable &table = *static_cast<FakeTable *>(context);
    ++table.loads;
    if (size < 1) return 0;
    const std::optional<std::string> entry = EntryOf(table, n);
    if (!entry) {
        buffer[0] = '?';
        return 0;
    }
    const size_t length = std::min(entry->size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, entry->data(), length);
    buffer[length] = '\0';
    return static_cast<int16_t>(length);
}

QuoteStringSource SourceOf(FakeTable &table) {
    return {LoadFakeEntry, &table};
}

// 1-4 one quote, 5-6 one, 7-9 one, 10 alone, 11-12 one: N = 12.
FakeTable Collection() {
    return {{"Cuatro en-", "tradas sin-", " marcas ni-", " huecos.", "Cinco y-", " seis.",
             "Siete,-", " ocho-", " y nueve.", "Diez, sola.", "Once-", " y doce."}};
}

struct LoadCase {
    int16_t n;
    int16_t size;
    MissingQuote missing;
    const char *text;
    int16_t result;
};

void ExpectLoads(FakeTable table, int16_t count, const LoadCase &c) {
    SCOPED_TRACE(testing::Message() << "n=" << c.n << " size=" << c.size);
    GuardedBuffer buffer = MakeGuardedBuffer(c.size);
    EXPECT_EQ(LoadQuote(SourceOf(table), c.n, count, buffer.bytes.data(), c.size, c.missing),
              c.result);
    EXPECT_TRUE(GuardIntact(buffer));
    if (c.size >= 1) {
        EXPECT_TRUE(TerminatedInside(buffer));
        EXPECT_EQ(TextOf(buffer), c.text);
    }
}

constexpr MissingQuote Empty = MissingQuote::LeaveEmpty;
constexpr MissingQuote Fallback = MissingQuote::ShowFallback;

TEST(LoadQuote, JoinsEntriesFromTheOneAsked) {
    const LoadCase cases[] = {
        {1, 1024, Fallback, "Cuatro entradas sin marcas ni huecos.", 37},
        {3, 1024, Fallback, " marcas ni huecos.", 18}, // a continuation entry loads from there
        {7, 1024, Fallback, "Siete, ocho y nueve.", 20},
        {8, 1024, Fallback, " ocho y nueve.", 14},
        {10, 1024, Fallback, "Diez, sola.", 11},
        {IDS_QUOTE_COUNT, 1024, Fallback, "12", 2},
        {1, 20, Fallback, "Cuatro entradas sin", 19},
        {1, 11, Fallback, "Cuatro ent", 10}, // the mark in the last place still continues
        {1, 10, Fallback, "Cuatro en", 9},   // the mark cut off: nothing follows
        {1, 1, Fallback, "", 0},
        {1, 0, Fallback, "", 0}, // no buffer at all: nothing is written
    };
    for (const LoadCase &c : cases)
        ExpectLoads(Collection(), 12, c);
}

TEST(LoadQuote, CutsAtEveryBufferSize) {
    const std::string joined = "Siete, ocho y nueve.";
    for (int16_t size = 1; size <= 24; ++size) {
        SCOPED_TRACE(testing::Message() << "size " << size);
        FakeTable table = Collection();
        GuardedBuffer buffer = MakeGuardedBuffer(size);
        const int16_t length = LoadQuote(SourceOf(table), 7, 12, buffer.bytes.data(), size, Empty);
        EXPECT_TRUE(TerminatedInside(buffer));
        EXPECT_TRUE(GuardIntact(buffer));
        EXPECT_EQ(TextOf(buffer).size(), static_cast<size_t>(length));
        EXPECT_TRUE(joined.starts_with(TextOf(buffer)));
    }
}

TEST(LoadQuote, GivesTheFallbackOrNothingWhenNoEntryLoads) {
    const LoadCase cases[] = {
        {13, 1024, Fallback, "[STRING 13 NO ENCONTRADA, IDIOTA]", 0},
        {-5, 1024, Fallback, "[STRING -5 NO ENCONTRADA, IDIOTA]", 0},
        {13, 10, Fallback, "[STRING 1", 0},
        {13, 1024, Empty, "", 0},
    };
    for (const LoadCase &c : cases)
        ExpectLoads(Collection(), 12, c);
}

TEST(LoadQuote, DropsAMarkWhoseNextEntryIsMissing) {
    ExpectLoads({{"Sin final-", std::nullopt}}, 2, {1, 1024, Fallback, "Sin final", 9});
    // A lone mark leaves no text: that is nothing loaded.
    ExpectLoads({{"-", std::nullopt}}, 2, {1, 1024, Empty, "", 0});
    ExpectLoads({{"-", std::nullopt}}, 2,
                {1, 1024, Fallback, "[STRING 1 NO ENCONTRADA, IDIOTA]", 0});
}

TEST(LoadQuote, EndsWhenEveryEntryIsMarked) {
    FakeTable table{{}, true};
    char buffer[QuoteBufferSize];
    EXPECT_EQ(LoadQuote(SourceOf(table), 1, 5, buffer, QuoteBufferSize, Empty), 5);
    EXPECT_STREQ(buffer, "12345");
    EXPECT_EQ(table.loads, 5);

    table.loads = 0; // the numbers end before the count does
    EXPECT_EQ(LoadQuote(SourceOf(table), 32766, 5, buffer, QuoteBufferSize, Empty), 10);
    EXPECT_STREQ(buffer, "3276632767");
    EXPECT_EQ(table.loads, 2);
}

TEST(SkipToQuoteStart, MovesPastTheRestOfAContinuedQuote) {
    const struct {
        int16_t n, count, expected;
    } cases[] = {
        {1, 12, 1},   {0, 12, 0},   {-3, 12, -3}, {2, 12, 5},  {4, 12, 5},
        {5, 12, 5},   {6, 12, 7},   {7, 12, 7},   {8, 12, 10}, {9, 12, 10},
        {10, 12, 10}, {11, 12, 11}, {12, 12, 1},  {6, 0, 6},   {6, -1, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "n=" << c.n << " count=" << c.count);
        FakeTable table = Collection();
        EXPECT_EQ(SkipToQuoteStart(SourceOf(table), c.n, c.count), c.expected);
        if (c.n <= 1) {
            EXPECT_EQ(table.loads, 0);
        }
    }
}

TEST(SkipToQuoteStart, TakesAMissingPredecessorAsNotContinued) {
    FakeTable table{{"Sin final-", std::nullopt, "Tres."}};
    EXPECT_EQ(SkipToQuoteStart(SourceOf(table), 3, 3), 3);
    EXPECT_EQ(SkipToQuoteStart(SourceOf(table), 2, 3), 3);
}

TEST(SkipToQuoteStart, EndsWhenEveryEntryIsMarked) {
    FakeTable table{{}, true};
    // Once round the collection and back where it began.
    EXPECT_EQ(SkipToQuoteStart(SourceOf(table), 3, 5), 3);
    EXPECT_EQ(table.loads, 6);
}

} // namespace
