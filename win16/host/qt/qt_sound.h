// The event sounds that stand for a MessageBeep type, best first.
#pragma once

#include "win16.h"

#include <vector>

std::vector<const char *> BeepSounds(UINT type);
