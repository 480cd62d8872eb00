// Windows ANSI (code page 1252) to UTF-8 and back, for the layer's edges and the resource compiler.
#include "ansi_text.h"

#include "code_page_1252.h"

#include <cstdint>
#include <cstring>

namespace {

int AnsiByte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (size_t i = 0; i < AnsiSigns.size(); ++i)
        if (AnsiSigns[i] == c) return static_cast<int>(0x80 + i);
    return -1;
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

// Where the run of ASCII bytes from text[i] on ends, eight bytes at a time: most text is
// mostly ASCII, and an ASCII byte is the same character in UTF-8 and in 1252.
size_t AsciiRunEnd(std::string_view text, size_t i) {
    constexpr uint64_t HighBits = 0x8080808080808080;
    for (uint64_t word; i + sizeof word <= text.size(); i += sizeof word) {
        std::memcpy(&word, text.data() + i, sizeof word);
        if (word & HighBits) break;
    }
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80)
        ++i;
    return i;
}

} // namespace

std::string AnsiToUtf8(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size());
    for (char b : ansi) {
        char bytes[MaxUtf8Length];
        out.append(bytes, EncodeUtf8(AnsiCharacter(static_cast<unsigned char>(b)), bytes));
    }
    return out;
}

std::string Utf8ToAnsi(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        if (size_t end = AsciiRunEnd(utf8, i); end > i) {
            out += utf8.substr(i, end - i);
            i = end;
            continue;
        }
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
        if (size_t end = AsciiRunEnd(utf8, i); end > i) {
            ansi += utf8.substr(i, end - i);
            i = end;
            continue;
        }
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
    for (size_t i = AsciiRunEnd(text, 0); i < text.size(); i = AsciiRunEnd(text, i)) {
        size_t len = Utf8Sequence(text, i, &c);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

bool IsAscii(std::string_view text) {
    return AsciiRunEnd(text, 0) == text.size();
}

size_t Utf8SequenceLength(std::string_view text, size_t at) {
    char32_t c = 0;
    return at < text.size() ? Utf8Sequence(text, at, &c) : 0;
}
