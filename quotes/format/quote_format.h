// A collection's entries as the resource compiler writes them and both programs load them: the
// string-table numbers outside the collection, an entry's length, the longest quote a program
// holds, and the marks in a quote's text that the programs read as markup.
#pragma once

#include "quote_ids.h"

#include <array>
#include <cstdint>

inline constexpr int16_t QuoteBufferSize = 1024;
inline constexpr int16_t MaxEntryLength = 255; // an entry's length is one byte
inline constexpr char ContinuationMark = '-';

// Whether an entry of length characters (below 1: none) goes on in the next entry.
inline bool EndsWithContinuationMark(const char *entry, int16_t length) {
    return length >= 1 && entry[length - 1] == ContinuationMark;
}

inline constexpr char AuthorMarker[] = "|a";

struct Abbreviation {
    const char *code;
    const char *expansion;
};
inline constexpr std::array<Abbreviation, 2> AbbreviationTable = {{
    {"*DD", "|aMiguel de Cervantes, 'Quijote de la Mancha'"},
    {"*EX", "|aRespuesta a un examen"},
}};
