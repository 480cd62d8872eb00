// The quote collection file: fortune-style records separated by a line holding only "%",
// each one quote's raw text with its markup; lines beginning with "%%" are comments.
// Escapes: \a bell, \t tab, \\ backslash, \- "continue in the next entry here".
#pragma once

#include "diagnostic.h"
#include "quote_format.h"

#include <string>
#include <string_view>
#include <vector>

struct Collection {
    std::vector<std::string> entries; // Windows-1252, entry n at index n - 1
    int quotes = 0;
};

// The limits of the programs that load the collection.
inline constexpr size_t MaxQuoteLength = QuoteBufferSize - 1;       // less the terminator
inline constexpr size_t MaxCollectionEntries = IDS_QUOTE_COUNT - 1; // from there on, not quotes

// One line of a collection file, with its number from 1.
struct SourceLine {
    std::string_view text; // without its line feed, and a carriage return before it
    int line = 0;
};

// Takes the next line off the front of rest; false when nothing is left.
bool NextSourceLine(std::string_view &rest, SourceLine &line);

// Appends a quote's piece as entries of at most MaxEntryLength characters, each but the quote's
// last ending in the continuation mark; a long piece is split after a blank or line feed. False,
// with nothing appended, when a stretch of it has no blank to split at.
bool AppendQuoteEntries(std::string_view piece, bool lastOfQuote,
                        std::vector<std::string> &entries);

bool ParseCollection(std::string_view text, const std::string &file, Collection &out,
                     Diagnostic &d);
bool ReadCollection(const std::string &path, Collection &out, Diagnostic &d);

// The project's collection, from the first of files (the build names one).
bool ReadCollectionFiles(const std::vector<std::string> &files, Collection &out, Diagnostic &d);
