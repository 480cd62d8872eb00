// Code page 850: Windows text converted for the DOS console, and back to Unicode.
#include "code_page_850.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <string>

namespace {

std::string Converted(std::string text) {
    ConvertToCodePage850(text.data());
    return text;
}

TEST(ConvertToCodePage850, SpanishLettersAndSigns) {
    struct Row {
        unsigned char from, to;
    };
    for (Row row : {Row{0xE1, 0xA0}, Row{0xE9, 0x82}, Row{0xED, 0xA1}, Row{0xF3, 0xA2},
                    Row{0xFA, 0xA3}, Row{0xF1, 0xA4}, Row{0xD1, 0xA5}, Row{0xFC, 0x81},
                    Row{0xA1, 0xAD}, Row{0xBF, 0xA8}, Row{0xA6, 0xDD}, Row{0x83, 0x9F}}) {
        EXPECT_EQ(Converted(std::string(1, char(row.from))), std::string(1, char(row.to)))
            << std::hex << int(row.from);
    }
}

TEST(ConvertToCodePage850, AsciiNoBreakSpaceAndMostOf80To9FStay) {
    std::string kept = "Hola, mundo!\t\n\a";
    for (int byte = 0x80; byte <= 0xA0; byte++) {
        if (byte != 0x83) kept += char(byte);
    }
    EXPECT_EQ(Converted(kept), kept);
}

// Windows-1252 agrees with Latin-1, and so with Unicode, from 0xA0 on: each converted byte
// must show the character it stood for.
TEST(ConvertToCodePage850, EveryConvertedByteShowsItsCharacter) {
    for (int byte = 0xA1; byte <= 0xFF; byte++) {
        std::string text = Converted(std::string(1, char(byte)));
        EXPECT_EQ(CodePage850ToUnicode(static_cast<unsigned char>(text[0])), char16_t(byte))
            << std::hex << byte;
    }
    EXPECT_EQ(CodePage850ToUnicode(static_cast<unsigned char>(Converted("\x83")[0])), u'\u0192');
}

// The whole upper half, against the system's own table of the code page.
TEST(CodePage850ToUnicode, AgreesWithTheSystemsIbm850) {
    iconv_t converter = iconv_open("UTF-16LE", "IBM850");
    if (converter == iconv_t(-1)) GTEST_SKIP() << "iconv has no IBM850";
    for (int byte = 0x80; byte <= 0xFF; byte++) {
        char in[1] = {char(byte)};
        unsigned char out[2];
        char *from = in, *to = reinterpret_cast<char *>(out);
        size_t inLeft = sizeof in, outLeft = sizeof out;
        ASSERT_NE(iconv(converter, &from, &inLeft, &to, &outLeft), size_t(-1)) << std::hex << byte;
        EXPECT_EQ(CodePage850ToUnicode(static_cast<unsigned char>(byte)),
                  char16_t(out[0] | out[1] << 8))
            << std::hex << byte;
    }
    iconv_close(converter);
}

TEST(CodePage850ToUnicode, BoxDrawingAndAscii) {
    EXPECT_EQ(CodePage850ToUnicode(0xDA), u'\u250C');
    EXPECT_EQ(CodePage850ToUnicode(0xC4), u'\u2500');
    EXPECT_EQ(CodePage850ToUnicode(0xBF), u'\u2510');
    EXPECT_EQ(CodePage850ToUnicode(0xB3), u'\u2502');
    EXPECT_EQ(CodePage850ToUnicode(0xC0), u'\u2514');
    EXPECT_EQ(CodePage850ToUnicode(0xD9), u'\u2518');
    EXPECT_EQ(CodePage850ToUnicode('A'), u'A');
}

} // namespace
