// What the options do once the collection is open: a draw among the quotes that pass the
// filter, plain, in the box or the day's, or the search.
#pragma once

#include "console_output.h"
#include "ne_reader.h"
#include "options.h"

#include <cstdint>

// No quote passed the filter; a draw has said so on standard error, a search says nothing.
inline constexpr int16_t NoQuotePassed = 3;

// Gives 0, 1 for a collection whose count gives no quotes, or NoQuotePassed.
int16_t RunConsoleOptions(ResourceFile *file, const StringBlockIndex &index,
                          const ConsoleOptions &options, ConsoleOutput *out);
