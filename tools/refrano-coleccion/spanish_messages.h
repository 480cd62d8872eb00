// What refrano-coleccion's user reads, in Spanish, worded from the build's records: its
// failures, the quotes it left out or changed, the files of folders it left out. Every file
// name and every piece of the user's text in them is escaped for the terminal.
#pragma once

#include "diagnostic.h"
#include "fortune_collection.h"
#include "input_files.h"

#include <string>

// The cause that errno names, in Spanish.
std::string SpanishCause(int error);

// One failure, as "file: what" or "file:line: what", without a line end.
std::string SpanishMessage(const Diagnostic &d);

// One line for each kind of problem that quotes met, with how many and where the first was;
// "" when there were none.
std::string SpanishWarnings(const FortuneReport &report, const char *program);

// The last lines: what the folders held that was not read, when folders were read; then how
// many quotes were taken and left out, and where the module went.
std::string SpanishSummary(const InputFiles &files, int taken, int skipped,
                           const std::string &output, const char *program);
