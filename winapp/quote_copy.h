// The window's quote on the clipboard, as a person pastes it elsewhere: the quote with its own
// line breaks, then a blank line and "-- " before each author line.
#pragma once

#include "win16.h"

// The clipboard's text for a parsed quote (its author markers in place), with CR LF line ends
// and no terminator: written to out when out is given, which has room for it. Gives its length.
UINT QuoteClipboardText(const char *quote, char *out);

// The quote on the clipboard, for the window; nothing changes when the clipboard is another's
// or memory is short.
void CopyQuote(HWND window, const char *quote);
