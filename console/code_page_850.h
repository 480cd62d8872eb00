// The console's code page. Quotes are Windows-1252 text; a DOS console shows code page 850,
// and a terminal with a UTF-8 locale gets the same characters as UTF-8.
#pragma once

#include <cstdint>

// Replaces, in place, every byte 0xA1 to 0xFF and 0x83 by the code page 850 byte of the same
// character. The other bytes stay: ASCII, 0xA0, and 0x80 to 0x9F but for 0x83.
void ConvertToCodePage850(char *text);

// The Unicode character that a code page 850 byte shows.
char16_t CodePage850ToUnicode(unsigned char byte);
