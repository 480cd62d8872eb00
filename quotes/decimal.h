// Decimal numbers in the programs' own texts: the collection's count entry, and the window
// program's history tokens and command line.
#pragma once

#include <cstdint>

// An optional sign, then digits up to the first other character; no digits give 0, and so
// does a text that begins with a blank. The value keeps its low 16 bits, as a signed number.
int16_t ParseDecimal16(const char *text);

// The text from its first character that is not white space (blank, tab, line and page ends).
const char *SkipWhiteSpace(const char *text);
