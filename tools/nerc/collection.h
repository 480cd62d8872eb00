// The quote collection file: fortune-style records separated by a line holding only "%",
// each one quote's raw text with its markup; lines beginning with "%%" are comments.
// Escapes: \a bell, \t tab, \\ backslash, \- "continue in the next entry here".
#pragma once

#include "diagnostic.h"

#include <string>
#include <string_view>
#include <vector>

struct Collection {
    std::vector<std::string> entries; // Windows-1252, entry n at index n - 1
    int quotes = 0;
};

inline constexpr size_t MaxEntryLength = 255;  // the string table's length byte
inline constexpr size_t MaxQuoteLength = 1023; // a loaded quote's buffer, less its terminator
inline constexpr size_t MaxCollectionEntries = 29999; // numbers from 30000 on are not quotes

bool ParseCollection(std::string_view text, const std::string &file, Collection &out,
                     Diagnostic &d);
bool ReadCollection(const std::string &path, Collection &out, Diagnostic &d);
