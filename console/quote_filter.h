// Which quotes a draw or a search of the options takes: by category, by length, by the text
// they contain.
#pragma once

#include "quotes.h"

#include <cstdint>

inline constexpr int16_t DefaultLengthLimit = 160;

enum class LengthFilter { Any, Short, Long };

// Every field at its default takes every quote.
struct QuoteFilter {
    uint16_t categories = 0; // bit c for category c (1 to 9); 0 takes any, none included
    LengthFilter length = LengthFilter::Any;
    int16_t lengthLimit = DefaultLengthLimit; // short: at most this; long: more
    const char *pattern = nullptr;            // folded (MakeSearchPattern); nullptr: any text
};

inline constexpr uint16_t CategoryBit(QuoteCategory category) {
    return uint16_t(1u << category);
}

// Whether the filter reads a quote's text, beyond its category.
bool FiltersByText(const QuoteFilter &filter);

// The characters the list writes for a parsed quote before its category mark: the text with
// its author lines and line ends, those the wrapping adds included.
int16_t ListedLength(const char *text);

// Whether a quote, parsed with the list's author lines, passes; its text may be nullptr for a
// filter that does not read it.
bool PassesFilter(const QuoteFilter &filter, const char *text, QuoteCategory category);
