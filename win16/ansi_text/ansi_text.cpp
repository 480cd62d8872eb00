// Windows ANSI (code page 1252) to UTF-8 and back, for the layer's edges and the resource compiler.
#include "ansi_text.h"

#include <array>
#include <cstdint>

namespace {

// The characters of bytes 0x80 to 0x9F; the undefined ones keep their own number.
constexpr std::array<char16_t, 32> Block80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t AnsiChar(unsigned char b) {
    return b >= 0x80 && b < 0xA0 ? Block80[b - 0x80] : b;
}

int AnsiByte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (size_t i = 0; i < Block80.size(); ++i)
        if (Block80[i] == c) return static_cast<int>(0x80 + i);
    return -1;
}

void PutUtf8(std::string &out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Length of the well-formed sequence at text[i] with its character in *c, or 0.
size_t Utf8Sequence(std::string_view text, size_t i, char32_t *c) {
    auto lead = static_cast<unsigned char>(text[i]);
    size_t len = lead < 0x80       ? 1
                 : lead >> 5 == 6  ? 2
                 : lead >> 4 == 14 ? 3
                 : lead >> 3 == 30 ? 4
                                   : 0;
    if (len == 0 || len > text.size() - i) return 0;
    char32_t v = len == 1 ? lead : lead & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
        auto b = static_cast<unsigned char>(text[i + k]);
        if (b >> 6 != 2) return 0;
        v = v << 6 | (b & 0x3F);
    }
    constexpr char32_t Shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (v < Shortest[len] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
    *c = v;
    return len;
}

} // namespace

std::string AnsiToUtf8(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size());
    for (char b : ansi)
        PutUtf8(out, AnsiChar(static_cast<unsigned char>(b)));
    return out;
}

std::string Utf8ToAnsi(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        size_t len = Utf8Sequence(utf8, i, &c);
        int b = len ? AnsiByte(c) : -1;
        out += b < 0 ? '?' : static_cast<char>(b);
        i += len ? len : 1;
    }
    return out;
}

bool Utf8ToAnsiExact(std::string_view utf8, std::string &ansi, size_t &badOffset) {
    ansi.clear();
    for (size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        size_t len = Utf8Sequence(utf8, i, &c);
        int b = len ? AnsiByte(c) : -1;
        if (b < 0) {
            badOffset = i;
            return false;
        }
        ansi += static_cast<char>(b);
        i += len;
    }
    return true;
}

bool IsValidUtf8(std::string_view text) {
    char32_t c = 0;
    for (size_t i = 0, len; i < text.size(); i += len)
        if ((len = Utf8Sequence(text, i, &c)) == 0) return false;
    return true;
}

size_t Utf8SequenceLength(std::string_view text, size_t at) {
    char32_t c = 0;
    return at < text.size() ? Utf8Sequence(text, at, &c) : 0;
}
