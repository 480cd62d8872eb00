// The quote generator: the C runtime's linear congruential generator of Windows 3.1's day,
// 0 to 32767 per draw, so that a seed gives the same quotes it gave there.
#pragma once

#include <cstdint>

void SeedQuoteRandom(uint16_t seed);
// Once per run, from the low 16 bits of the calendar time in seconds.
void SeedQuoteRandomFromClock();
int16_t QuoteRandom();
