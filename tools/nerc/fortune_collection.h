// A fortune file read as a plain collection: a user's own quotes, as fortune programs keep
// them. Unlike the project's collection it has no escapes, comments or markup of its own, and
// a quote the programs could not show as written is left out with a warning instead of
// failing the build.
#pragma once

#include "collection.h"

#include <string>
#include <string_view>

// Appends the quotes of one fortune file to out. The text may be UTF-8, or else Latin-1 (read
// as Windows-1252, its superset). Overstrike (a character, backspace, another) becomes the
// character it shows; a character without a Windows-1252 form is transliterated or, failing
// that, written as '?' with a warning. A quote that does not fit the programs' limits, holds a
// control character they cannot show, or would read as their markup is left out: one warning
// naming file:line, and counted in out.skipped.
void ParseFortuneFile(std::string_view text, const std::string &file, Collection &out);
bool ReadFortuneFile(const std::string &path, Collection &out, Diagnostic &d);
