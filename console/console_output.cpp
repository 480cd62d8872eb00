// The console's text as it goes out, in the terminal's character set, into one buffer.
#include "console_output.h"

#include "code_page_1252.h"
#include "code_page_850.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr unsigned char FirstNonAscii = 0x80;

void Write(ConsoleOutput *out, const char *bytes, size_t length) {
    if (out->writeError != 0) return;
    errno = 0;
    if (fwrite(bytes, 1, length, out->stream) != length) out->writeError = errno != 0 ? errno : EIO;
}

void Reserve(ConsoleOutput *out, size_t length) {
    if (ConsoleBufferSize - out->used < length) FlushConsole(out);
}

// A byte that 1252 leaves undefined is shown as the replacement character: as its C1 control,
// a terminal could take it for the start of a command.
char16_t ShownCharacter(unsigned char byte) {
    return IsDefinedAnsi(byte) ? AnsiCharacter(byte) : u'\uFFFD';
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
    return *slot;
}

// The ASCII bytes text starts with, looked at eight at a time while none has its high bit set.
size_t AsciiRunLength(const char *text, size_t length) {
    constexpr uint64_t HighBits = 0x8080808080808080u;
    size_t i = 0;
    for (uint64_t word; length - i >= sizeof word; i += sizeof word) {
        memcpy(&word, text + i, sizeof word);
        if ((word & HighBits) != 0) break;
    }
    while (i < length && static_cast<unsigned char>(text[i]) < FirstNonAscii)
        i++;
    return i;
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

} // namespace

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
    if (out->charset == TerminalCharset::CodePage850) {
        PutRaw(out, text, length);
        return;
    }
    // ASCII goes out in runs, so a long plain text costs few copies.
    for (size_t start = 0, i = 0; start < length; start = ++i) {
        i += AsciiRunLength(text + i, length - i);
        PutRaw(out, text + start, i - start);
        if (i == length) break;
        unsigned char byte = static_cast<unsigned char>(text[i]);
        PutCharacter(out, ShownCharacter(byte), &out->fromText[byte - FirstNonAscii]);
    }
}

void PutChar(ConsoleOutput *out, char c) {
    PutText(out, &c, 1);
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
    errno = 0;
    bool flushed = fflush(out->stream) == 0;
    if (out->writeError == 0 && (!flushed || ferror(out->stream)))
        out->writeError = errno != 0 ? errno : EIO;
    return out->writeError;
}
