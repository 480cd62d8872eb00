// Where the viewer's text goes: standard output, or a test's file, through one buffer, so
// that a whole list costs a few writes however many pieces it is made of. The terminal's
// character set decides what the quotes' characters and the box's become.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iconv.h>

enum class TerminalCharset {
    CodePage850, // the DOS console's: text converted to code page 850, written as it is
    Utf8,        // each Windows-1252 character of a quote as itself, the box in Unicode
    Converted,   // another: through iconv, what it lacks transliterated
};

// A few pages: each costs the list a fault the first time it is filled, more than the write
// that a larger buffer would save.
inline constexpr size_t ConsoleBufferSize = 16 * 1024;

// A character as the converter gave it, and the columns it takes; length 0 until it is first
// needed.
struct ConvertedCharacter {
    uint8_t length = 0;
    uint8_t columns = 0;
    char bytes[14];
};

struct ConsoleOutput {
    // Every field starts as zero bytes, so that a static record needs no clearing at the start.
    int descriptor = 0; // where the text is written: set before the first write
    // Beside the descriptor, which is set at the start: the first look at the count then faults
    // in no page of its own.
    size_t used = 0;
    int writeError = 0; // errno of the first write that failed; 0 while everything went out
    TerminalCharset charset = TerminalCharset::CodePage850;
    bool noColour = false;       // NO_COLOR: the box without its colour sequences
    iconv_t converter = nullptr; // none
    // Beside the fields: a short quote's text lands in the page they are in.
    char buffer[ConsoleBufferSize] = {};
    ConvertedCharacter fromText[128] = {}, fromGlyph[128] = {};
};

// For TerminalCharset::Converted: opens the converter to the locale's character set. Without
// one, every character outside ASCII is written as '?'.
void OpenConsoleConverter(ConsoleOutput *out, const char *codeset);
void CloseConsoleConverter(ConsoleOutput *out);

// Quote text: code page 850 for the DOS console, Windows-1252 for the others. A control
// character other than the tab and the line feed would be a command to the terminal: it is
// shown as a caret and the character 64 places on, as ^[ for an escape and ^? for a delete.
void PutText(ConsoleOutput *out, const char *text, size_t length);
inline constexpr size_t ControlColumns = 2; // a control character shown
bool IsControl(unsigned char byte);
// The columns that PutText's text takes on the terminal; a tab and a line feed count one each.
size_t TextColumns(ConsoleOutput *out, const char *text, size_t length);
// Whether each byte of the text takes one column there, as in most quotes: no control character
// to show, and no character that the terminal's set may lack.
bool OneColumnEach(const ConsoleOutput *out, const char *text, size_t length);
void PutChar(ConsoleOutput *out, char c);
// A box-drawing character, by its code page 850 byte.
void PutGlyph(ConsoleOutput *out, char glyph);
// A colour sequence, left out without colours.
void PutColour(ConsoleOutput *out, const char *sequence);
// Bytes already in the terminal's character set.
void PutRaw(ConsoleOutput *out, const char *bytes, size_t length);
// Writes what the buffer holds. After a write that failed nothing more goes out: what follows
// would only be missing from an output cut short already.
void FlushConsole(ConsoleOutput *out);
// Flushes the buffer. Gives the cause of the first write that failed, or 0.
int FinishConsole(ConsoleOutput *out);
