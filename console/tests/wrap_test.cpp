// Word wrap of a quote, plain and in the ANSI box, in both encodings of the console.
#include "capture.h"
#include "terminal_text.h"
#include "wrap.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <random>

namespace {

const std::string Top = "\033[37;1;47m \xDA" + std::string(75, '\xC4') + "\xBF \033[0m\n";
const std::string Bottom = "\033[30;1;47m \xC0" + std::string(75, '\xC4') + "\xD9 \033[0m\n";
const std::string Left = "\033[37;1;47m \xB3 \033[30m";
const std::string Right = " \033[30;1m\xB3\033[37;1;47m \033[0m\n";

std::string Wrapped(const std::string &text, bool box, bool utf8 = false) {
    return Capture(utf8, [&](ConsoleOutput *out) { PrintWrapped(out, text.c_str(), box); });
}

std::string Blanks(int n) {
    return std::string(size_t(n), ' ');
}

TEST(NextWrapToken, WordWithTheDelimitersBehindItCutAfterTheFirstLineFeed) {
    struct Case {
        const char *text;
        int16_t length;
    };
    for (Case c : {Case{"", 0}, Case{"palabra", 7}, Case{"Hola mundo", 5}, Case{"fin.  Otra", 6},
                   Case{"a, b", 3}, Case{"  -- Autor", 5}, Case{"(entre)", 1}, Case{"x;y", 2},
                   Case{"a:b", 2}, Case{"a/b", 2}, Case{"sin-fin", 4}, Case{"uno\ndos", 4},
                   Case{"uno \n\n  -- A", 5}, Case{"\n\n  -- A", 1}, Case{"\t\tverso", 2},
                   Case{"x)\t\n", 4}}) {
        EXPECT_EQ(NextWrapToken(c.text), c.length) << '"' << c.text << '"';
    }
}

TEST(NextWrapToken, EveryDelimiterEndsAWordAndNoOtherCharacterDoes) {
    for (char delimiter : std::string(" ;,.:-/()\t\n"))
        EXPECT_EQ(NextWrapToken((std::string("ab") + delimiter + "cd").c_str()), 3)
            << int(delimiter);
    for (char other : std::string("!?'\"#|*_\xA4\xE9"))
        EXPECT_EQ(NextWrapToken((std::string("ab") + other + "cd").c_str()), 5) << int(other);
}

TEST(PrintWrapped, PlainLinesHoldAtMost78Characters) {
    struct Case {
        std::string text;
        std::string printed;
    };
    const std::string a70(70, 'a');
    const Case cases[] = {
        {a70 + " " + std::string(7, 'b'), a70 + " " + std::string(7, 'b')},
        {a70 + " " + std::string(8, 'b'), a70 + " \n" + std::string(8, 'b')},
        // The trailing delimiters count and stay at the end of the line they close.
        {std::string(76, 'a') + ", b", std::string(76, 'a') + ", \nb"},
        // A line feed starts the count again.
        {"uno\n" + std::string(78, 'c'), "uno\n" + std::string(78, 'c')},
        // A line feed counts with the token it ends.
        {std::string(77, 'd') + "\nx", std::string(77, 'd') + "\nx"},
        {std::string(78, 'd') + "\nx", "\n" + std::string(78, 'd') + "\nx"},
        // A token longer than the line first ends the empty one.
        {std::string(80, 'x'), "\n" + std::string(80, 'x')},
        {std::string(78, 'x'), std::string(78, 'x')},
        {std::string(79, 'x'), "\n" + std::string(79, 'x')},
        {"uno\n", "uno\n"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Wrapped(c.text, false), c.printed) << c.text;
}

// Words of 1 to 12 letters, each followed by one or two of the delimiters, the same every run.
std::string WordsText(const std::string &delimiters, unsigned seed) {
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < 700) {
        text += std::string(1 + random() % 12, char('a' + random() % 26));
        for (unsigned n = 1 + random() % 2; n > 0; n--)
            text += delimiters[random() % delimiters.size()];
    }
    return text;
}

// Wrapping only breaks lines, within the limit, and no line could have taken the first token of
// the next: the line's width is the column that the token would have started at.
void ExpectFullLinesWithin(const std::vector<std::string> &lines, const std::string &text,
                           size_t lineWidth, size_t border, size_t limit) {
    std::string joined;
    for (size_t i = 0; i < lines.size(); i++) {
        joined += lines[i];
        EXPECT_LE(lines[i].size(), lineWidth) << lines[i];
        if (i + 1 < lines.size()) {
            EXPECT_GT(border + lines[i].size() + size_t(NextWrapToken(lines[i + 1].c_str())), limit)
                << lines[i];
        }
    }
    EXPECT_EQ(joined, text);
}

TEST(PrintWrapped, PlainLinesAreFullAndWithin78) {
    for (unsigned seed = 1; seed <= 20; seed++) {
        const std::string text = WordsText(" ;,.:-/()", seed);
        ExpectFullLinesWithin(SplitLines(Wrapped(text, false)), text, 78, 0, 78);
    }
}

// Without blanks in the text, the blanks before the right border are all the box's own.
TEST(PrintWrapped, BoxLinesAreFullAndWithin72) {
    for (unsigned seed = 1; seed <= 20; seed++) {
        const std::string text = WordsText(";,.:-/()", seed);
        std::vector<std::string> lines = SplitLines(Wrapped(text, true));
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines.front() + "\n", Top);
        EXPECT_EQ(lines.back() + "\n", Bottom);
        std::vector<std::string> texts;
        for (size_t i = 1; i + 1 < lines.size(); i++) {
            const std::string &line = lines[i];
            EXPECT_EQ(CountColumns(line, false), 79) << line;
            ASSERT_TRUE(line.starts_with(Left) && (line + "\n").ends_with(Right)) << line;
            std::string inner =
                line.substr(Left.size(), line.size() + 1 - Left.size() - Right.size());
            texts.push_back(inner.substr(0, inner.find_last_not_of(' ') + 1));
        }
        ExpectFullLinesWithin(texts, text, 72, 3, 75);
    }
}

TEST(PrintWrapped, BoxOfEmptyTextIsTopAndBottomOnly) {
    EXPECT_EQ(Wrapped("", true), Top + Bottom);
}

TEST(PrintWrapped, BoxLinesAreFilledToTheRightBorder) {
    EXPECT_EQ(Wrapped("Hola", true), Top + Left + "Hola" + Blanks(69) + Right + Bottom);
    EXPECT_EQ(Wrapped("uno\ndos", true),
              Top + Left + "uno" + Blanks(70) + Right + Left + "dos" + Blanks(70) + Right + Bottom);
    EXPECT_EQ(Wrapped("uno\n", true), Top + Left + "uno" + Blanks(70) + Right + Bottom);
    EXPECT_EQ(Wrapped("a\n\n  -- B", true), Top + Left + "a" + Blanks(72) + Right + Left +
                                                Blanks(73) + Right + Left + "  -- B" + Blanks(67) +
                                                Right + Bottom);
}

// The box wraps at column 75, its left border counted: a token that ends there stays on the
// line, one a character longer starts the next. A line feed counts with its token.
TEST(PrintWrapped, BoxWrapsAtColumn75) {
    const std::string a69(69, 'a'), a70(70, 'a');
    struct Case {
        std::string text;
        std::string lines; // between the top and the bottom
    };
    const Case cases[] = {
        {a70 + " b", Left + a70 + " b" + Blanks(1) + Right},
        {a70 + " bb", Left + a70 + " " + Blanks(2) + Right + Left + "bb" + Blanks(71) + Right},
        {std::string(72, 'c'), Left + std::string(72, 'c') + Blanks(1) + Right},
        {a69 + " b\nc", Left + a69 + " b" + Blanks(2) + Right + Left + "c" + Blanks(72) + Right},
        {a70 + " b\nc", Left + a70 + " " + Blanks(2) + Right + Left + "b" + Blanks(72) + Right +
                            Left + "c" + Blanks(72) + Right},
        // A line's first token is measured without the border.
        {std::string(75, 'x'), Left + std::string(75, 'x') + Right},
        {std::string(76, 'x'), Blanks(76) + Right + Left + std::string(76, 'x') + Right},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Wrapped(c.text, true), Top + c.lines + Bottom) << c.text;
}

TEST(PrintWrapped, BoxTokenLongerThanTheLineRunsPastTheBorder) {
    const std::string x(80, 'x');
    EXPECT_EQ(Wrapped(x, true), Top + Blanks(76) + Right + Left + x + Right + Bottom);
}

TEST(PrintWrapped, EveryBoxLineIs79ColumnsInBothEncodings) {
    std::string text;
    for (int i = 0; i < 60; i++)
        text += (i % 7 == 0) ? "ni\xA4o, " : "palabra ";
    text += "\n\n  -- Autor de la cita\ny m\xA0s";
    for (bool utf8 : {false, true}) {
        std::vector<std::string> lines = SplitLines(Wrapped(text, true, utf8));
        ASSERT_GE(lines.size(), 8u);
        for (const std::string &line : lines)
            EXPECT_EQ(CountColumns(line, utf8), 79) << line;
    }
}

// The quote's Windows-1252 characters and the box's code page 850 ones, all in Unicode.
TEST(PrintWrapped, Utf8OutputWritesEachCharacterAsItself) {
    std::string top = "\033[37;1;47m \u250C";
    for (int i = 0; i < 75; i++)
        top += "\u2500";
    top += "\u2510 \033[0m";
    std::string bottom = "\033[30;1;47m \u2514";
    for (int i = 0; i < 75; i++)
        bottom += "\u2500";
    bottom += "\u2518 \033[0m";
    std::vector<std::string> lines = SplitLines(Wrapped("Espa\xF1"
                                                        "a",
                                                        true, true));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], top);
    EXPECT_EQ(lines[1], "\033[37;1;47m \u2502 \033[30mEspa\u00F1a" + Blanks(67) +
                            " \033[30;1m\u2502\033[37;1;47m \033[0m");
    EXPECT_EQ(lines[2], bottom);
    EXPECT_EQ(Wrapped("ni\xF1o \xA1\xBF \x80\x93\x85", false, true),
              "ni\u00F1o \u00A1\u00BF \u20AC\u201C\u2026");
}

// Every character of a quote reaches a UTF-8 terminal as the system's converter reads it; the
// bytes that Windows-1252 leaves undefined as the replacement character.
TEST(PrintWrapped, Utf8OutputAgreesWithTheSystemsWindows1252) {
    iconv_t converter = iconv_open("UTF-8", "WINDOWS-1252");
    if (converter == iconv_t(-1)) GTEST_SKIP() << "iconv has no Windows-1252";
    for (int byte = 0x80; byte <= 0xFF; byte++) {
        char in[1] = {char(byte)}, out[8];
        char *from = in, *to = out;
        size_t inLeft = sizeof in, outLeft = sizeof out;
        bool defined = iconv(converter, &from, &inLeft, &to, &outLeft) != size_t(-1);
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        std::string expected = defined ? std::string(out, size_t(to - out)) : "\xEF\xBF\xBD";
        EXPECT_EQ(Wrapped(std::string(1, char(byte)), false, true), expected) << std::hex << byte;
    }
    iconv_close(converter);
}

TEST(PutText, WithoutAConverterEveryCharacterOutsideAsciiIsAQuestionMark) {
    std::string text = Capture(TerminalCharset::Converted, [](ConsoleOutput *out) {
        const char word[] = "ni\xF1o \x80!";
        PutText(out, word, sizeof word - 1);
        PutGlyph(out, '\xB3');
    });
    EXPECT_EQ(text, "ni?o ?!?");
}

// A text larger than the buffer goes out in pieces, sixteen bytes copied at a time: the same as
// its characters written one at a time, in both encodings, with characters outside ASCII and
// control characters at every place of the sixteen.
TEST(PutText, ALongTextGoesOutAsItsCharactersOneAtATime) {
    std::string text;
    for (size_t i = 0; text.size() < 3 * ConsoleBufferSize; i++)
        text += i % 7 == 0 ? '\xF1' : i % 11 == 0 ? '\x1B' : i % 13 == 0 ? '\x80' : char('a' + i % 26);
    for (bool utf8 : {false, true}) {
        std::string whole =
            Capture(utf8, [&](ConsoleOutput *out) { PutText(out, text.data(), text.size()); });
        std::string single = Capture(utf8, [&](ConsoleOutput *out) {
            for (char c : text)
                PutText(out, &c, 1);
        });
        EXPECT_GT(whole.size(), text.size());
        EXPECT_EQ(whole, single) << (utf8 ? "UTF-8" : "code page 850");
    }
}

// The last bytes of a text, fewer than sixteen after its runs of sixteen, whatever their number,
// after a run that went out whole or one that stopped.
TEST(PutText, ATextsLastBytesGoOutWhateverTheirNumber) {
    for (bool utf8 : {false, true}) {
        for (size_t length = 16; length < 48; length++) {
            for (char first : {'a', '\xF1', '\x1B'}) {
                std::string text(length, ' ');
                for (size_t i = 0; i < length; i++)
                    text[i] = char('a' + i % 26);
                text[0] = first;
                std::string single = Capture(utf8, [&](ConsoleOutput *out) {
                    for (char c : text)
                        PutText(out, &c, 1);
                });
                EXPECT_EQ(Capture(utf8,
                                  [&](ConsoleOutput *out) {
                                      PutText(out, text.data(), text.size());
                                  }),
                          single)
                    << length << " " << int(first);
            }
        }
    }
}

// One control character anywhere in a text of any length makes it no longer one column a byte,
// in every terminal; a character outside ASCII does so only where the converter may widen it.
TEST(OneColumnEach, AnyByteShownOtherwiseIsFoundWhereverItStands) {
    const TerminalCharset charsets[] = {TerminalCharset::CodePage850, TerminalCharset::Utf8,
                                        TerminalCharset::Converted};
    for (TerminalCharset charset : charsets) {
        ConsoleOutput out = {.charset = charset};
        for (size_t length = 1; length <= 40; length++) {
            std::string text(length, 'a');
            EXPECT_TRUE(OneColumnEach(&out, text.data(), length)) << length;
            for (size_t at = 0; at < length; at++) {
                for (char byte : {'\x1B', '\xF1'}) {
                    std::string with = text;
                    with[at] = byte;
                    bool wide = byte == '\x1B' || charset == TerminalCharset::Converted;
                    EXPECT_EQ(OneColumnEach(&out, with.data(), length), !wide)
                        << int(charset) << " " << length << " " << at << " " << int(byte);
                }
            }
        }
    }
}

// Every control character but the tab and the line feed is shown, wherever it stands in the
// text (the text is looked at eight bytes at a time), in both encodings; the characters at
// the edges of printable ASCII go out as they are.
TEST(PutText, ControlCharactersAreShownAsCaretAndLetter) {
    struct Case {
        char byte;
        std::string shown;
    };
    // The bytes beside the tab and the line feed, and beside the blank and the delete, too.
    const Case cases[] = {{'\x01', "^A"}, {'\a', "^G"},   {'\b', "^H"},   {'\v', "^K"},
                          {'\r', "^M"},   {'\x1B', "^["}, {'\x1F', "^_"}, {'\x7F', "^?"},
                          {' ', " "},     {'~', "~"},     {'\t', "\t"},   {'\n', "\n"}};
    for (bool utf8 : {false, true}) {
        for (const Case &c : cases) {
            for (size_t at = 0; at < 17; at++) {
                std::string text(17, 'a');
                text[at] = c.byte;
                std::string expected = text.substr(0, at) + c.shown + text.substr(at + 1);
                EXPECT_EQ(Capture(utf8,
                                  [&](ConsoleOutput *out) {
                                      PutText(out, text.data(), text.size());
                                      EXPECT_EQ(TextColumns(out, text.data(), text.size()),
                                                expected.size());
                                  }),
                          expected)
                    << int(c.byte) << " at " << at;
            }
        }
    }
}

TEST(FinishBoxLine, BlanksOnlyWhileThereIsRoom) {
    auto finish = [](int16_t column) {
        return Capture(false, [&](ConsoleOutput *out) { FinishBoxLine(out, LineWidth, column); });
    };
    EXPECT_EQ(finish(0), Blanks(76) + Right);
    EXPECT_EQ(finish(75), Blanks(1) + Right);
    EXPECT_EQ(finish(76), Right);
    EXPECT_EQ(finish(90), Right);
}

TEST(PutRepeated, NothingForCountsBelowOne) {
    auto repeated = [](int16_t count) {
        return Capture(false, [&](ConsoleOutput *out) { PutRepeated(out, '*', count); });
    };
    EXPECT_EQ(repeated(-5), "");
    EXPECT_EQ(repeated(0), "");
    EXPECT_EQ(repeated(3), "***");
}

} // namespace
