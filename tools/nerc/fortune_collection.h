// A fortune file read as a plain collection: a user's own quotes, as fortune programs keep
// them. Unlike the project's collection it has no escapes, comments or markup of its own, and
// a quote the programs could not show as written is left out instead of failing the build.
// What was met is counted by kind, with the place of the first, for the front end to word.
#pragma once

#include "collection.h"

#include <array>
#include <string>
#include <string_view>

enum class FortuneProblem {
    TooLong,          // over MaxQuoteLength characters
    NoBlankToSplit,   // a stretch longer than an entry, with no blank to split it at
    ControlCharacter, // detail: the first one's code, in decimal
    AuthorMarker,     // holds the programs' author marker
    CategorySuffix,   // ends in '#' and a character
    Abbreviation,     // ends in an abbreviation code; detail: the code
    ContinuationMark, // ends in the continuation mark
    CollectionFull,   // came once the collection was full
    NoLikeness,       // taken, with '?' for characters Windows-1252 lacks; detail: them (UTF-8)
};
inline constexpr size_t FortuneProblemKinds = 9;

// How many quotes met one kind of problem, and where the first of them begins.
struct ProblemTally {
    int quotes = 0;
    std::string file;
    int line = 0;
    std::string detail;
};

struct FortuneReport {
    int skipped = 0; // quotes left out, whatever the reason
    std::array<ProblemTally, FortuneProblemKinds> problems;
};

// A record of more bytes than this is left out as too long, its bytes not kept: far above the
// 1023 characters of a quote, however many bytes its characters and overstrikes take.
inline constexpr size_t MaxRecordBytes = 64 * 1024;

// Appends the quotes of one fortune file to out. The text may be UTF-8, or else Latin-1 (read
// as Windows-1252, its superset). Overstrike (a character, backspace, another) becomes the
// character it shows; a character without a Windows-1252 form is transliterated or, failing
// that, written as '?'. A last line of blanks, then "--" or an em dash, then a name, becomes
// the quote's author line. A quote that does not fit the programs' limits, holds a control
// character they cannot show, or would read as their markup is left out; once the collection
// is full, every later quote is left out without being read further.
void ParseFortuneFile(std::string_view text, const std::string &file, Collection &out,
                      FortuneReport &report);

// How much of a file is read at a time.
inline constexpr size_t FortuneBlockSize = 256 * 1024;

// The same from a file, read a block at a time: memory stays that of the collection.
bool ReadFortuneFile(const std::string &path, Collection &out, FortuneReport &report,
                     Diagnostic &d);
