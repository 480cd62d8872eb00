// The rules of the quote collection: numbering, continuation, markup and categories, and the
// in-place text operations that both programs run on a loaded quote. No state, no allocation:
// every operation works in a buffer the caller owns, and sizes count the terminating zero.
#pragma once

#include "quote_format.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

// Loads string-table entry n into buffer (size bytes): at most size - 1 characters and a zero.
// Gives the number of characters placed; below 1 means nothing was loaded.
using QuoteStringLoader = int16_t (*)(void *context, int16_t n, char *buffer, int16_t size);

struct QuoteStringSource {
    QuoteStringLoader load;
    void *context;
};

using QuoteCategory = uint16_t;

struct QuoteSegment {
    int16_t start;  // position in the parsed text
    int16_t length; // characters
    bool isAuthor;  // an author line, else quote text
};

inline constexpr int16_t ProbeBufferSize = MaxEntryLength + 1;
// Category n is the letter at n - 1; 0 is none, and has no icon of its own.
inline constexpr char CategoryLetters[] = "DP!RMSVYO";
inline constexpr size_t CategoryCount = std::size(CategoryLetters) - 1;
inline constexpr std::array<int16_t, CategoryCount + 1> CategoryIconTable = {0,  30, 31, 32, 33,
                                                                             35, 34, 36, 37, 38};

// What LoadQuote leaves when nothing loads: the windowed program shows a fallback text, the
// console viewer an empty quote.
enum class MissingQuote { LeaveEmpty, ShowFallback };

// Joins entry n and the entries that continue it into buffer. count is the number of entries
// in the collection: no quote has more entries than that, so a broken collection cannot make
// the join run on. Gives the length of the text loaded: 0 when nothing loaded, also when the
// fallback text was written.
int16_t LoadQuote(QuoteStringSource source, int16_t n, int16_t count, char *buffer, int16_t size,
                  MissingQuote missing);

// Moves n forward to a number that starts a quote, in a collection of count entries.
int16_t SkipToQuoteStart(QuoteStringSource source, int16_t n, int16_t count);

// The number of entries the collection's count entry gives, read into buffer (size bytes) past
// its leading white space, as the collection's decimal numbers are read (decimal.h). Below 1
// when the entry is missing or holds no number: then there are no quotes.
int16_t ReadQuoteCount(QuoteStringSource source, char *buffer, int16_t size);

// Strips the category suffix, expands an abbreviation code and, with a replacement, replaces
// every author marker. Gives the category (0: none).
QuoteCategory ParseQuoteMarkup(char *buffer, int16_t size, const char *replacement);

// Replaces every occurrence of marker (not empty) once, left to right, cutting what does not fit.
void ReplaceAll(char *buffer, int16_t size, const char *marker, const char *replacement);
// The same for a text whose length is known; gives its length after.
size_t ReplaceAllInText(char *buffer, size_t length, int16_t size, std::string_view marker,
                        std::string_view replacement);

// Replaces the marker of length markerLength at q; room counts the bytes from q to the end of
// the buffer. Gives the position just after the inserted text.
char *ReplaceAt(char *q, int16_t room, int16_t markerLength, const char *replacement);

// Measures the segment at *cursor of a parsed text: moves *cursor past an author marker, sets
// *next to where the following segment starts (nullptr at the end) and *isAuthor.
int16_t NextQuoteSegment(const char **cursor, const char **next, bool *isAuthor);
