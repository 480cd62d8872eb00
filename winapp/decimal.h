// Decimal numbers in the program's own texts: the history's tokens, the quote count, the
// command line.
#pragma once

#include <cstdint>

// Blanks, an optional sign, then digits up to the first other character; no digits give 0.
// The value keeps its low 16 bits, as a signed number.
int16_t ParseDecimal16(const char *text);
