// Word wrapping for the console: plain lines, or the ANSI box and its borders.
#include "wrap.h"

#include <array>
#include <cstring>

namespace {

constexpr char WrapDelimiters[] = " ;,.:-/()\t\n";

// A byte's test in one look, for the many short tokens of a whole list. The terminating zero
// ends a word too, so that a word's end is found in one test a byte.
constexpr uint8_t Delimiter = 1, EndsWord = 2;
constexpr std::array<uint8_t, 256> DelimiterTable = [] {
    std::array<uint8_t, 256> table{};
    for (const char *d = WrapDelimiters; *d != '\0'; d++)
        table[static_cast<unsigned char>(*d)] = Delimiter | EndsWord;
    table[0] = EndsWord;
    return table;
}();

bool IsDelimiter(char c) {
    return (DelimiterTable[static_cast<unsigned char>(c)] & Delimiter) != 0;
}

bool EndsAWord(char c) {
    return (DelimiterTable[static_cast<unsigned char>(c)] & EndsWord) != 0;
}
constexpr int16_t PlainLimit = LineWidth;
constexpr int16_t BoxLimit = 75;
constexpr int16_t BoxBorderWidth = 3;
constexpr int16_t BoxEdgeLength = 75;

// Code page 437/850 box drawing.
constexpr char TopLeft = '\xDA';
constexpr char TopRight = '\xBF';
constexpr char BottomLeft = '\xC0';
constexpr char BottomRight = '\xD9';
constexpr char Horizontal = '\xC4';
constexpr char Vertical = '\xB3';

void PutBoxEdge(ConsoleOutput *out, const char *colour, char left, char right) {
    PutColour(out, colour);
    PutChar(out, ' ');
    PutGlyph(out, left);
    for (int16_t i = 0; i < BoxEdgeLength; i++)
        PutGlyph(out, Horizontal);
    PutGlyph(out, right);
    PutChar(out, ' ');
    PutColour(out, "\033[0m");
    PutChar(out, '\n');
}

void PutLeftBorder(ConsoleOutput *out) {
    PutColour(out, "\033[37;1;47m");
    PutChar(out, ' ');
    PutGlyph(out, Vertical);
    PutChar(out, ' ');
    PutColour(out, "\033[30m");
}

// The wrap's measure of a text: the columns the terminal shows it in, its bytes when each takes
// one, as in most quotes.
struct Measure {
    ConsoleOutput *out;
    bool oneColumnEach;
};

size_t Columns(const Measure &measure, const char *text, size_t length) {
    return measure.oneColumnEach ? length : TextColumns(measure.out, text, length);
}

// Whether plain wrapping would leave the text as it is: every line fits, its line feed counted
// as the wrap counts it, with the token it ends.
bool FitsUnwrapped(const Measure &measure, const char *text, size_t length) {
    const char *end = text + length;
    for (const char *line = text; line < end;) {
        const char *lineFeed = static_cast<const char *>(memchr(line, '\n', size_t(end - line)));
        const char *next = lineFeed != nullptr ? lineFeed + 1 : end;
        if (Columns(measure, line, size_t(next - line)) > size_t(PlainLimit)) return false;
        line = next;
    }
    return true;
}

// Where the tokens from text stop being ones that the wrap only counts, with every byte one
// column: each ends within the room left on the line, and none ends a line. Found from the
// room's bytes, not token by token: up to the token that holds the first line feed there, to
// the end when the rest fits, else up to the token that the room's end falls in.
const char *SkipFittingTokens(const char *text, const char *end, int16_t room) {
    if (room <= 0) return text;
    size_t window = size_t(end - text) < size_t(room) ? size_t(end - text) : size_t(room);
    const char *stop = static_cast<const char *>(memchr(text, '\n', window));
    if (stop == nullptr) {
        if (end - text <= room) return end;
        stop = text + room;
    }
    // A token starts where a word follows a delimiter; no line feed comes before stop.
    for (const char *start = stop; start > text; start--) {
        if (IsDelimiter(start[-1]) && !IsDelimiter(*start)) return start;
    }
    return text;
}

} // namespace

int16_t NextWrapToken(const char *text) {
    const char *end = text;
    while (!EndsAWord(*end))
        end++;
    for (; IsDelimiter(*end); end++) {
        if (*end == '\n') return int16_t(end - text + 1);
    }
    return int16_t(end - text);
}

void PrintWrapped(ConsoleOutput *out, const char *text, bool box) {
    const int16_t limit = box ? BoxLimit : PlainLimit;
    // Most quotes are shorter than a line: they go out in one piece.
    size_t length = strlen(text);
    const Measure measure = {out, OneColumnEach(out, text, length)};
    if (!box && FitsUnwrapped(measure, text, length)) {
        PutText(out, text, length);
        return;
    }
    if (box) PutBoxEdge(out, "\033[37;1;47m", TopLeft, TopRight);

    // The tokens of a line go out together, in one piece when the line is done. The columns
    // are the terminal's: a character may take more than its byte there, as a transliteration
    // or a control character shown.
    int16_t column = 0;
    const char *line = text;
    const char *end = text + length;
    for (int16_t len;; text += len) {
        // The tokens that would only be counted are counted at once; not the first of a box
        // line, which has the border to put before it.
        if (measure.oneColumnEach && !(box && column == 0)) {
            const char *next = SkipFittingTokens(text, end, int16_t(limit - column));
            column = int16_t(column + (next - text));
            text = next;
        }
        if ((len = NextWrapToken(text)) == 0) break;
        int16_t width = int16_t(Columns(measure, text, size_t(len)));
        if (column + width > limit) {
            PutText(out, line, size_t(text - line));
            if (box) {
                FinishBoxLine(out, LineWidth, column);
            } else {
                PutChar(out, '\n');
            }
            line = text;
            column = 0;
        }
        if (box && column == 0) {
            PutLeftBorder(out);
            column = BoxBorderWidth;
        }
        bool endsLine = text[len - 1] == '\n';
        if (endsLine && box) {
            PutText(out, line, size_t(text + len - 1 - line));
            FinishBoxLine(out, LineWidth, int16_t(column + width - 1));
            line = text + len;
        }
        column = endsLine ? 0 : int16_t(column + width);
    }
    PutText(out, line, size_t(text - line));

    if (box) {
        if (column != 0) FinishBoxLine(out, LineWidth, column);
        PutBoxEdge(out, "\033[30;1;47m", BottomLeft, BottomRight);
    }
}

void FinishBoxLine(ConsoleOutput *out, int16_t width, int16_t column) {
    PutRepeated(out, ' ', int16_t(width - column - 2));
    PutChar(out, ' ');
    PutColour(out, "\033[30;1m");
    PutGlyph(out, Vertical);
    PutColour(out, "\033[37;1;47m");
    PutChar(out, ' ');
    PutColour(out, "\033[0m");
    PutChar(out, '\n');
}

void PutRepeated(ConsoleOutput *out, char c, int16_t count) {
    for (int16_t i = 0; i < count; i++)
        PutChar(out, c);
}
