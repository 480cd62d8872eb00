// The conversions between 1252 and UTF-8: every byte both ways, and the UTF-8 that is not.
#include "ansi_text.h"
#include "code_page_1252.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string EveryByte() {
    std::string all;
    for (int byte = 0; byte < 0x100; ++byte)
        all += static_cast<char>(byte);
    return all;
}

// Each byte comes back as itself, the undefined ones too, from UTF-8 that is well formed.
TEST(AnsiText, EveryByteSurvivesTheTripThroughUtf8) {
    for (int byte = 0; byte < 0x100; ++byte) {
        std::string ansi(1, static_cast<char>(byte)), back;
        std::string utf8 = AnsiToUtf8(ansi);
        size_t bad = 0;
        EXPECT_TRUE(IsValidUtf8(utf8)) << byte;
        EXPECT_EQ(Utf8SequenceLength(utf8, 0), utf8.size()) << byte;
        EXPECT_EQ(Utf8ToAnsi(utf8), ansi) << byte;
        EXPECT_TRUE(Utf8ToAnsiExact(utf8, back, bad)) << byte;
        EXPECT_EQ(back, ansi) << byte;
    }
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(EveryByte())), EveryByte());
}

TEST(AnsiText, SignsAndUndefinedBytesAsUtf8) {
    EXPECT_EQ(AnsiToUtf8("\x80\x81\x93\x9D\x9F\xA0\xF1"),
              "\xE2\x82\xAC\xC2\x81\xE2\x80\x9C\xC2\x9D\xC5\xB8\xC2\xA0\xC3\xB1");
}

// What 1252 cannot hold and what is not UTF-8: '?' in the lenient form, the offset of the
// first such sequence in the strict one.
TEST(AnsiText, CharactersWithoutAByteAndMalformedUtf8) {
    struct Row {
        const char *name;
        std::string utf8;
        std::string lenient;
        size_t badOffset;
        bool wellFormed;
    };
    const Row rows[] = {
        {"no 1252 byte", "a\xE2\x86\x92z", "a?z", 1, true},             // U+2192
        {"outside the first 64 K", "\xF0\x9F\x98\x80z", "?z", 0, true}, // U+1F600
        {"lone continuation", "a\x80z", "a?z", 1, false},
        {"cut short", "az\xC3", "az?", 2, false},
        {"overlong", "\xC0\xAFz", "??z", 0, false},
        {"overlong three", "\xE0\x80\xAF", "???", 0, false},
        {"surrogate", "\xED\xA0\x80", "???", 0, false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "????", 0, false},
        {"lead of five", "\xF8\x88\x80\x80\x80", "?????", 0, false},
        {"lead without its second", "\xC3z", "?z", 0, false},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(Utf8ToAnsi(row.utf8), row.lenient) << row.name;
        std::string ansi;
        size_t bad = 99;
        EXPECT_FALSE(Utf8ToAnsiExact(row.utf8, ansi, bad)) << row.name;
        EXPECT_EQ(bad, row.badOffset) << row.name;
        EXPECT_EQ(IsValidUtf8(row.utf8), row.wellFormed) << row.name;
    }
    EXPECT_TRUE(IsValidUtf8("\xF0\x9F\x98\x80"));
    EXPECT_EQ(Utf8SequenceLength("a\xF0\x9F\x98\x80", 1), 4u);
    EXPECT_EQ(Utf8SequenceLength("a\xF0\x9F\x98", 1), 0u);
    EXPECT_EQ(Utf8SequenceLength("a", 1), 0u);
}

// ASCII is taken eight bytes at a time: any other sequence converts the same wherever it falls
// against those steps, at a run's start, inside it, at its end, or with no ASCII around it.
TEST(AnsiText, AsciiRunsAroundOtherSequences) {
    constexpr size_t Whole = std::string::npos;
    struct Row {
        const char *name;
        std::string utf8;
        std::string lenient;
        size_t badAt; // where the strict form stops, from the sequence's start, or Whole
        bool wellFormed;
    };
    const Row rows[] = {
        {"two bytes", "\xC3\xB1", "\xF1", Whole, true},
        {"three bytes", "\xE2\x82\xAC", "\x80", Whole, true},
        {"no 1252 byte", "\xE2\x86\x92", "?", 0, true},
        {"lone continuation", "\x80", "?", 0, false},
        {"lead without its second", "\xC3", "?", 0, false},
        {"a letter, then a lone continuation", "\xC3\xB1\x80", "\xF1?", 2, false},
        {"Latin-1, not UTF-8", "\xF1\xE9", "??", 0, false},
    };
    const std::string ascii = "Hola, mundo: 0123456789";
    for (const Row &row : rows) {
        for (size_t before = 0; before <= 17; ++before) {
            for (size_t after : {0, 1, 7, 8, 9}) {
                SCOPED_TRACE(std::string(row.name) + ", " + std::to_string(before) + " before, " +
                             std::to_string(after) + " after");
                const std::string head = ascii.substr(0, before), tail = ascii.substr(0, after);
                const std::string utf8 = head + row.utf8 + tail;
                EXPECT_EQ(Utf8ToAnsi(utf8), head + row.lenient + tail);
                std::string ansi;
                size_t bad = 99;
                EXPECT_EQ(Utf8ToAnsiExact(utf8, ansi, bad), row.badAt == Whole);
                if (row.badAt == Whole)
                    EXPECT_EQ(ansi, head + row.lenient + tail);
                else
                    EXPECT_EQ(bad, before + row.badAt);
                EXPECT_EQ(IsValidUtf8(utf8), row.wellFormed);
                EXPECT_FALSE(IsAscii(utf8));
                EXPECT_TRUE(IsAscii(head + tail));
            }
        }
    }
}

} // namespace
