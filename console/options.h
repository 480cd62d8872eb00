// The GNU-style options of refranod, beside its DOS switches: a filtered draw, the quote of the
// day, the search.
#pragma once

#include "quote_filter.h"

#include <cstddef>
#include <cstdio>

enum class OptionAction {
    Show,    // one quote drawn among those that pass the filter
    Search,  // every quote that passes and contains the text, as the list writes them
    Help,    // the help, the options' lines included
    Version,
    Refused, // an unknown option or a bad value: the message says which
};

struct ConsoleOptions {
    OptionAction action = OptionAction::Show;
    QuoteFilter filter;          // its pattern is made from match once the terminal is known
    const char *match = nullptr; // the text searched for, as typed
    bool box = false;
    bool today = false;
};

// Room for a refusal's line: the option and the value as typed, cut to fit.
inline constexpr size_t OptionMessageSize = 512;

// Reads every argument from argument 1 on as an option, as GNU programs do: clusters of short
// options ("-sb", "-cR"), long ones and their unambiguous abbreviations ("--cat=R", "--length
// 80"), "--" before the end. Help and version answer at once, whatever follows. A refusal
// leaves its line, without a line end, in message (OptionMessageSize bytes).
ConsoleOptions ReadConsoleOptions(int argc, char **argv, char *message);

// The lines that --help writes after the help of the DOS switches.
void PutOptionHelp(FILE *stream);
