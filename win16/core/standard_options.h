// The options that every program on the layer answers in the same way, before its host starts
// and before WinMain: so they open no window and reach no running copy. What they say comes
// from the program's module (its name and description) and its build's version.
#pragma once

#include <optional>

// The exit status when the command line is one of these options, or nullopt when it is the
// program's own command line (anything that does not begin with "--", or one of the program's
// own options alone).
std::optional<int> HandleStandardOption(int argc, char **argv);
