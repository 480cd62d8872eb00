// Search folding by table, and the typed text made Windows-1252 from the terminal's encoding.
#include "search_text.h"

#include "code_page_1252.h"
#include "code_page_850.h"
#include "quotes.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

// The letters 0xC0 to 0xFF as they are searched: the base letter, or the lower case of a letter
// that has no base letter of its own (Æ, Ð, Þ); ß and the signs × and ÷ stay.
constexpr char LatinLetters[] = "aaaaaa\xE6" "ceeeeiiii\xF0" "nooooo\xD7" "ouuuuy\xFE\xDF"
                                "aaaaaa\xE6" "ceeeeiiii\xF0" "nooooo\xF7" "ouuuuy\xFEy";
static_assert(sizeof LatinLetters - 1 == 0x40);

constexpr std::array<char, 256> SearchTable = [] {
    std::array<char, 256> table{};
    for (int byte = 0; byte < 256; byte++)
        table[byte] = char(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
    for (int byte = 0xC0; byte < 0x100; byte++)
        table[byte] = LatinLetters[byte - 0xC0];
    // The letters of the typographic block: Š š Ž ž Ÿ, and Œ as œ.
    for (auto [byte, letter] : {std::pair{0x8A, 's'}, {0x9A, 's'}, {0x8E, 'z'}, {0x9E, 'z'},
                                {0x9F, 'y'}, {0x8C, '\x9C'}})
        table[byte] = letter;
    return table;
}();

// The Windows-1252 byte of a Unicode character; false for one it lacks.
bool AnsiByteOf(char32_t c, char *byte) {
    if (c < 0x80 || (c >= 0xA0 && c < 0x100)) {
        *byte = char(c);
        return true;
    }
    for (size_t i = 0; i < AnsiSigns.size(); i++) {
        if (AnsiSigns[i] == c) {
            *byte = char(0x80 + i);
            return true;
        }
    }
    return false;
}

// The character that a well-formed UTF-8 sequence at text starts; 0 bytes for none.
size_t DecodeUtf8(const unsigned char *text, char32_t *c) {
    unsigned char lead = text[0];
    size_t length = lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                    : lead >= 0xF0 && lead < 0xF5                                  ? 4
                                                                                   : 0;
    if (length == 0) return 0;
    char32_t value = lead & (0x7F >> length);
    for (size_t i = 1; i < length; i++) {
        if ((text[i] & 0xC0) != 0x80) return 0;
        value = value << 6 | (text[i] & 0x3F);
    }
    // Overlong forms and surrogates are no characters.
    constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < Least[length] || (value >= 0xD800 && value < 0xE000) || value > 0x10FFFF)
        return 0;
    *c = value;
    return length;
}

// The next character of the typed text and its length in bytes.
size_t NextTypedCharacter(const char *typed, TerminalCharset charset, char32_t *c,
                          mbstate_t *state) {
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(typed);
    *c = AnsiCharacter(bytes[0]);
    if (bytes[0] < 0x80) return 1;
    if (charset == TerminalCharset::CodePage850) {
        *c = CodePage850ToUnicode(bytes[0]);
        return 1;
    }
    if (charset == TerminalCharset::Utf8) {
        size_t length = DecodeUtf8(bytes, c);
        return length != 0 ? length : 1;
    }
    // The locale was loaded for the output's conversion; glibc's wide characters are Unicode.
    wchar_t wide;
    size_t length = mbrtowc(&wide, typed, MB_CUR_MAX, state);
    if (length == size_t(-1) || length == size_t(-2) || length == 0) {
        *state = mbstate_t{};
        return 1;
    }
    *c = char32_t(wide);
    return length;
}

} // namespace

char SearchLetter(char c) {
    return SearchTable[static_cast<unsigned char>(c)];
}

bool MakeSearchPattern(const char *typed, TerminalCharset charset, char *pattern, size_t size) {
    mbstate_t state{};
    size_t used = 0;
    while (*typed != '\0') {
        char32_t c;
        typed += NextTypedCharacter(typed, charset, &c, &state);
        char byte;
        if (used + 1 >= size || !AnsiByteOf(c, &byte)) return false;
        pattern[used++] = SearchLetter(byte);
    }
    pattern[used] = '\0';
    return true;
}

bool ContainsPattern(const char *text, const char *pattern) {
    char folded[QuoteBufferSize];
    size_t length = 0;
    for (; text[length] != '\0' && length < sizeof folded; length++)
        folded[length] = SearchLetter(text[length]);
    return memmem(folded, length, pattern, strlen(pattern)) != nullptr;
}
