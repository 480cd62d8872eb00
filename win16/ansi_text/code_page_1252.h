// Code page 1252 as Unicode, and a character written as UTF-8: the one table and the one
// encoder of the tree. Inline, so that the console viewer takes them without the conversion's
// strings and the C++ runtime library they need.
#pragma once

#include <array>
#include <cstddef>

// The characters of bytes 0x80 to 0x9F, the typographic signs; elsewhere a byte is the Latin-1
// character of its number. The five bytes that 1252 leaves undefined keep their own number,
// the C1 control, so that text survives the trip to UTF-8 and back unchanged.
inline constexpr std::array<char16_t, 32> AnsiSigns = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98
};

constexpr char16_t AnsiCharacter(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? AnsiSigns[byte - 0x80] : char16_t(byte);
}

// False for the five bytes without a character: 0x81, 0x8D, 0x8F, 0x90 and 0x9D.
constexpr bool IsDefinedAnsi(unsigned char byte) {
    char16_t c = AnsiCharacter(byte);
    return c < 0x80 || c >= 0xA0;
}

// Every character of code page 1252 and of the console's 850 is in the first 64 K.
inline constexpr size_t MaxUtf8Length = 3;

// Writes c as UTF-8 into bytes (MaxUtf8Length of room); gives the number of bytes written.
inline size_t EncodeUtf8(char16_t c, char *bytes) {
    if (c < 0x80) {
        bytes[0] = char(c);
        return 1;
    }
    if (c < 0x800) {
        bytes[0] = char(0xC0 | c >> 6);
        bytes[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    bytes[0] = char(0xE0 | c >> 12);
    bytes[1] = char(0x80 | (c >> 6 & 0x3F));
    bytes[2] = char(0x80 | (c & 0x3F));
    return 3;
}
