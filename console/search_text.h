// Text searched ignoring case and accents: a quote's Windows-1252 text and the text the user
// typed on the command line, both folded to the same letters.
#pragma once

#include "console_output.h"

#include <cstddef>

// The letter a Windows-1252 byte is searched as: in lower case and without its accent, so that
// "Ó" and "ó" are both "o"; any other byte is itself.
char SearchLetter(char c);

// The text typed, in the terminal's character set (UTF-8 for a UTF-8 or C locale), as folded
// Windows-1252 in pattern (size bytes). A byte that starts no character of that set stands for
// the Windows-1252 character of its number. False when the text holds a character that
// Windows-1252 lacks or does not fit: no quote can contain it.
bool MakeSearchPattern(const char *typed, TerminalCharset charset, char *pattern, size_t size);

// Whether the Windows-1252 text contains the folded pattern, ignoring case and accents.
bool ContainsPattern(const char *text, const char *pattern);
