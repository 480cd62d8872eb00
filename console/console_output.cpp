// The console's text as it goes out, in the terminal's character set, into one buffer.
#include "console_output.h"

#include "code_page_1252.h"
#include "code_page_850.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <unistd.h>

namespace {

constexpr unsigned char FirstNonAscii = 0x80;
constexpr unsigned char FirstPrintable = 0x20;
constexpr unsigned char Delete = 0x7F;
constexpr unsigned char ControlShift = 0x40;

// Straight to the descriptor, not through stdio, whose buffer would be one copy and one page
// more.
void Write(ConsoleOutput *out, const char *bytes, size_t length) {
    while (out->writeError == 0 && length > 0) {
        ssize_t written = write(out->descriptor, bytes, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            out->writeError = written < 0 ? errno : EIO;
            return;
        }
        bytes += written;
        length -= size_t(written);
    }
}

void Reserve(ConsoleOutput *out, size_t length) {
    if (ConsoleBufferSize - out->used < length) FlushConsole(out);
}

// A byte that 1252 leaves undefined is shown as the replacement character: as its C1 control,
// a terminal could take it for the start of a command.
constexpr char16_t ShownCharacter(unsigned char byte) {
    return IsDefinedAnsi(byte) ? AnsiCharacter(byte) : u'\uFFFD';
}

// The columns of a character in the terminal's character set, as its locale counts them; its
// bytes when they are no character there.
uint8_t ColumnsOf(const char *bytes, size_t length) {
    mbstate_t state = {};
    size_t columns = 0;
    for (size_t i = 0; i < length;) {
        wchar_t c;
        size_t used = mbrtowc(&c, bytes + i, length - i, &state);
        if (used == 0 || used > length - i) return uint8_t(length);
        int width = wcwidth(c);
        columns += width < 0 ? 1 : size_t(width);
        i += used;
    }
    return uint8_t(columns);
}

// One character through the converter, once: the few that a run writes are kept.
const ConvertedCharacter &Converted(ConsoleOutput *out, ConvertedCharacter *slot, char16_t c) {
    if (slot->length != 0) return *slot;
    char utf8[MaxUtf8Length];
    char *in = utf8;
    size_t inLeft = EncodeUtf8(c, utf8);
    char *converted = slot->bytes;
    size_t outLeft = sizeof slot->bytes;
    bool done = out->converter != nullptr &&
                iconv(out->converter, &in, &inLeft, &converted, &outLeft) != size_t(-1) &&
                inLeft == 0 && converted != slot->bytes;
    if (out->converter != nullptr) iconv(out->converter, nullptr, nullptr, nullptr, nullptr);
    if (done) {
        slot->length = uint8_t(converted - slot->bytes);
    } else {
        slot->bytes[0] = '?';
        slot->length = 1;
    }
    slot->columns = ColumnsOf(slot->bytes, slot->length);
    return *slot;
}

// Sixteen bytes looked at together, as the compiler's vectors of the machine.
using Bytes16 = uint8_t __attribute__((vector_size(16)));

// The bytes of a run that stop it, each all ones, the others zero: the control characters and,
// unless highBytesPass, the bytes outside ASCII.
Bytes16 StopsIn(Bytes16 bytes, bool highBytesPass) {
    auto stops = ((bytes < FirstPrintable) & (bytes != '\t') & (bytes != '\n')) | (bytes == Delete);
    if (!highBytesPass) stops |= bytes >= FirstNonAscii;
    return Bytes16(stops);
}

bool Stops(unsigned char byte, bool highBytesPass) {
    return IsControl(byte) || (!highBytesPass && byte >= FirstNonAscii);
}

// Where the first byte that stops a run lies among the sixteen at `at`; 16 for none.
[[gnu::always_inline]] inline size_t FirstStop(const char *at, bool highBytesPass) {
    Bytes16 bytes;
    memcpy(&bytes, at, sizeof bytes);
    Bytes16 stops = StopsIn(bytes, highBytesPass);
    uint64_t halves[2];
    memcpy(halves, &stops, sizeof halves);
    if (halves[0] != 0) return size_t(std::countr_zero(halves[0])) / 8;
    if (halves[1] != 0) return 8 + size_t(std::countr_zero(halves[1])) / 8;
    return sizeof bytes;
}

// The bytes that text starts with that go out as they are: all but the control characters
// (the tab and the line feed go) and, unless highBytesPass, those outside ASCII. Sixteen are
// looked at together; the last sixteen too, over some that were looked at and passed.
size_t PassingLength(const char *text, size_t length, bool highBytesPass) {
    static_assert(std::endian::native == std::endian::little, "a word's first byte is its lowest");
    constexpr size_t Together = sizeof(Bytes16);
    if (length < Together) {
        for (size_t i = 0; i < length; i++) {
            if (Stops(static_cast<unsigned char>(text[i]), highBytesPass)) return i;
        }
        return length;
    }
    size_t i = 0;
    for (; length - i > Together; i += Together) {
        size_t stop = FirstStop(text + i, highBytesPass);
        if (stop < Together) return i + stop;
    }
    size_t last = length - Together;
    return last + FirstStop(text + last, highBytesPass);
}

// A Windows-1252 character outside ASCII as UTF-8, by table.
struct Utf8Character {
    uint8_t length;
    char bytes[MaxUtf8Length];
};
constexpr std::array<Utf8Character, 128> Utf8Of1252 = [] {
    std::array<Utf8Character, 128> table{};
    for (unsigned byte = FirstNonAscii; byte <= 0xFF; byte++) {
        char16_t c = ShownCharacter(static_cast<unsigned char>(byte));
        Utf8Character &character = table[byte - FirstNonAscii];
        if (c < 0x800) {
            character = {2, {char(0xC0 | c >> 6), char(0x80 | (c & 0x3F))}};
        } else {
            character = {3, {char(0xE0 | c >> 12), char(0x80 | (c >> 6 & 0x3F)),
                             char(0x80 | (c & 0x3F))}};
        }
    }
    return table;
}();

// A byte that stops a run, as the terminal is given it: a control character shown, or, in
// UTF-8, a character outside ASCII.
char *PutStop(char *to, unsigned char byte) {
    if (byte < FirstNonAscii) {
        to[0] = '^';
        to[1] = char(byte ^ ControlShift);
        return to + ControlColumns;
    }
    const Utf8Character &character = Utf8Of1252[byte - FirstNonAscii];
    memcpy(to, character.bytes, MaxUtf8Length);
    return to + character.length;
}

// Copies fewer than sixteen bytes in at most two moves of a power of two, overlapping.
void CopyFew(char *to, const char *from, size_t count) {
    auto copy = [&](auto word) {
        memcpy(&word, from, sizeof word);
        memcpy(to, &word, sizeof word);
        memcpy(&word, from + count - sizeof word, sizeof word);
        memcpy(to + count - sizeof word, &word, sizeof word);
    };
    if (count >= 8) {
        copy(uint64_t());
    } else if (count >= 4) {
        copy(uint32_t());
    } else if (count >= 2) {
        copy(uint16_t());
    } else if (count == 1) {
        *to = *from;
    }
}

// Each byte of the text becomes at most three in the buffer, and the runs are stored sixteen
// bytes at a time, whole: so much room is made before a piece of the text is copied.
constexpr size_t KnownTextPiece = (ConsoleBufferSize - sizeof(Bytes16)) / MaxUtf8Length;

// Text for a terminal whose characters are known without the converter, straight into the
// buffer: sixteen bytes are copied together and looked at together, and where one of them
// stops the run, the copy goes on from it, over what was stored past it.
void PutKnownText(ConsoleOutput *out, const char *text, size_t length) {
    const bool highBytesPass = out->charset == TerminalCharset::CodePage850;
    for (const char *end = text + length; text < end;) {
        size_t piece = size_t(end - text) < KnownTextPiece ? size_t(end - text) : KnownTextPiece;
        Reserve(out, piece * MaxUtf8Length + sizeof(Bytes16));
        char *to = out->buffer + out->used;
        const char *pieceEnd = text + piece;
        while (pieceEnd - text >= std::ptrdiff_t(sizeof(Bytes16))) {
            Bytes16 bytes;
            memcpy(&bytes, text, sizeof bytes);
            memcpy(to, &bytes, sizeof bytes);
            size_t stop = FirstStop(text, highBytesPass);
            to += stop;
            text += stop;
            if (stop < sizeof bytes) to = PutStop(to, static_cast<unsigned char>(*text++));
        }
        // The last bytes, fewer than sixteen: where the sixteen that end the piece hold no stop,
        // they are copied in two overlapping moves, not byte by byte.
        size_t rest = size_t(pieceEnd - text);
        if (piece >= sizeof(Bytes16) && FirstStop(pieceEnd - sizeof(Bytes16), highBytesPass) ==
                                            sizeof(Bytes16)) {
            CopyFew(to, text, rest);
            to += rest;
            text = pieceEnd;
        }
        for (; text < pieceEnd; text++) {
            unsigned char byte = static_cast<unsigned char>(*text);
            if (Stops(byte, highBytesPass)) {
                to = PutStop(to, byte);
            } else {
                *to++ = char(byte);
            }
        }
        out->used = size_t(to - out->buffer);
    }
}

void PutControl(ConsoleOutput *out, unsigned char byte) {
    const char shown[ControlColumns] = {'^', char(byte ^ ControlShift)};
    PutRaw(out, shown, sizeof shown);
}

void PutCharacter(ConsoleOutput *out, char16_t c, ConvertedCharacter *slot) {
    if (out->charset == TerminalCharset::Utf8) {
        Reserve(out, MaxUtf8Length);
        out->used += EncodeUtf8(c, out->buffer + out->used);
        return;
    }
    const ConvertedCharacter &converted = Converted(out, slot, c);
    PutRaw(out, converted.bytes, converted.length);
}

// In Unicode and in code page 850 every character of a quote is one column wide.
bool HighBytesOneColumn(const ConsoleOutput *out) {
    return out->charset != TerminalCharset::Converted;
}

} // namespace

bool IsControl(unsigned char byte) {
    return (byte < FirstPrintable && byte != '\t' && byte != '\n') || byte == Delete;
}

void OpenConsoleConverter(ConsoleOutput *out, const char *codeset) {
    char target[64];
    snprintf(target, sizeof target, "%s//TRANSLIT", codeset);
    iconv_t opened = iconv_open(target, "UTF-8");
    out->converter = opened == iconv_t(-1) ? nullptr : opened;
}

void CloseConsoleConverter(ConsoleOutput *out) {
    if (out->converter != nullptr) iconv_close(out->converter);
    out->converter = nullptr;
}

void PutRaw(ConsoleOutput *out, const char *bytes, size_t length) {
    if (length > ConsoleBufferSize) {
        FlushConsole(out);
        Write(out, bytes, length);
        return;
    }
    Reserve(out, length);
    memcpy(out->buffer + out->used, bytes, length);
    out->used += length;
}

void PutText(ConsoleOutput *out, const char *text, size_t length) {
    if (out->charset != TerminalCharset::Converted) {
        PutKnownText(out, text, length);
        return;
    }
    // What goes out as it is goes in runs, so a long plain text costs few copies.
    for (size_t start = 0, i = 0; start < length; start = ++i) {
        i += PassingLength(text + i, length - i, false);
        PutRaw(out, text + start, i - start);
        if (i == length) break;
        unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte < FirstNonAscii) {
            PutControl(out, byte);
        } else {
            PutCharacter(out, ShownCharacter(byte), &out->fromText[byte - FirstNonAscii]);
        }
    }
}

bool OneColumnEach(const ConsoleOutput *out, const char *text, size_t length) {
    bool highBytesPass = HighBytesOneColumn(out);
    if (length < sizeof(Bytes16)) return PassingLength(text, length, highBytesPass) == length;
    // Only whether any byte stops: the stops of every sixteen are gathered, and looked at once;
    // the last sixteen too, over some that were looked at already.
    Bytes16 stops = {};
    for (size_t i = 0; length - i > sizeof(Bytes16); i += sizeof(Bytes16)) {
        Bytes16 bytes;
        memcpy(&bytes, text + i, sizeof bytes);
        stops |= StopsIn(bytes, highBytesPass);
    }
    Bytes16 last;
    memcpy(&last, text + length - sizeof last, sizeof last);
    stops |= StopsIn(last, highBytesPass);
    uint64_t halves[2];
    memcpy(halves, &stops, sizeof halves);
    return (halves[0] | halves[1]) == 0;
}

size_t TextColumns(ConsoleOutput *out, const char *text, size_t length) {
    bool highBytesPass = HighBytesOneColumn(out);
    size_t columns = 0;
    for (size_t i = 0; i < length; i++) {
        size_t run = PassingLength(text + i, length - i, highBytesPass);
        columns += run;
        i += run;
        if (i == length) break;
        unsigned char byte = static_cast<unsigned char>(text[i]);
        columns += byte < FirstNonAscii
                       ? ControlColumns
                       : Converted(out, &out->fromText[byte - FirstNonAscii], ShownCharacter(byte))
                             .columns;
    }
    return columns;
}

void PutChar(ConsoleOutput *out, char c) {
    // The blanks, line ends and marks that the wrap and the list put between quotes go as
    // they are.
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= FirstNonAscii || IsControl(byte)) {
        PutText(out, &c, 1);
        return;
    }
    Reserve(out, 1);
    out->buffer[out->used++] = c;
}

void PutGlyph(ConsoleOutput *out, char glyph) {
    unsigned char byte = static_cast<unsigned char>(glyph);
    if (out->charset == TerminalCharset::CodePage850 || byte < FirstNonAscii) {
        PutRaw(out, &glyph, 1);
        return;
    }
    PutCharacter(out, CodePage850ToUnicode(byte), &out->fromGlyph[byte - FirstNonAscii]);
}

void PutColour(ConsoleOutput *out, const char *sequence) {
    if (!out->noColour) PutRaw(out, sequence, strlen(sequence));
}

void FlushConsole(ConsoleOutput *out) {
    if (out->used > 0) Write(out, out->buffer, out->used);
    out->used = 0;
}

int FinishConsole(ConsoleOutput *out) {
    FlushConsole(out);
    return out->writeError;
}
