// Code page 1252 as Unicode and the UTF-8 encoder, byte by byte.
#include "code_page_1252.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AnsiCharacter, TypographicSignsAndTheUndefinedBytes) {
    struct Row {
        unsigned char byte;
        char16_t unicode;
        bool defined;
    };
    for (Row row :
         {Row{0x80, u'\u20AC', true}, Row{0x85, u'\u2026', true}, Row{0x8A, u'\u0160', true},
          Row{0x91, u'\u2018', true}, Row{0x93, u'\u201C', true}, Row{0x94, u'\u201D', true},
          Row{0x96, u'\u2013', true}, Row{0x97, u'\u2014', true}, Row{0x9E, u'\u017E', true},
          Row{0x9F, u'\u0178', true}, Row{0x81, u'\u0081', false}, Row{0x8D, u'\u008D', false},
          Row{0x8F, u'\u008F', false}, Row{0x90, u'\u0090', false}, Row{0x9D, u'\u009D', false}}) {
        EXPECT_EQ(AnsiCharacter(row.byte), row.unicode) << std::hex << int(row.byte);
        EXPECT_EQ(IsDefinedAnsi(row.byte), row.defined) << std::hex << int(row.byte);
    }
}

TEST(AnsiCharacter, AsciiAndFromA0OnAreLatin1) {
    for (int byte = 0; byte < 0x100; byte = byte == 0x7F ? 0xA0 : byte + 1) {
        EXPECT_EQ(AnsiCharacter(static_cast<unsigned char>(byte)), char16_t(byte)) << byte;
        EXPECT_TRUE(IsDefinedAnsi(static_cast<unsigned char>(byte))) << byte;
    }
}

// The signs of 0x80 to 0x9F are characters of their own: no two bytes share one, and none is
// a Latin-1 character that another byte already stands for.
TEST(AnsiCharacter, NoTwoBytesShareACharacter) {
    for (int a = 0; a < 0x100; ++a)
        for (int b = a + 1; b < 0x100; ++b)
            EXPECT_NE(AnsiCharacter(static_cast<unsigned char>(a)),
                      AnsiCharacter(static_cast<unsigned char>(b)))
                << std::hex << a << " " << b;
}

TEST(EncodeUtf8, EachLengthAtItsEdges) {
    struct Row {
        char16_t c;
        std::string utf8;
    };
    for (const Row &row : {Row{u'\0', std::string(1, '\0')}, Row{u'A', "A"}, Row{0x7F, "\x7F"},
                           Row{0x80, "\xC2\x80"}, Row{u'ñ', "\xC3\xB1"}, Row{0x7FF, "\xDF\xBF"},
                           Row{0x800, "\xE0\xA0\x80"}, Row{u'€', "\xE2\x82\xAC"},
                           Row{0xFFFD, "\xEF\xBF\xBD"}, Row{0xFFFF, "\xEF\xBF\xBF"}}) {
        char bytes[MaxUtf8Length];
        size_t length = EncodeUtf8(row.c, bytes);
        EXPECT_EQ(std::string(bytes, length), row.utf8) << std::hex << int(row.c);
    }
}

} // namespace
