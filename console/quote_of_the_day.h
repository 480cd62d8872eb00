// The quote of the day: the same on every run of one local date, another the next day.
#pragma once

#include <cstdint>
#include <ctime>

// The local date of a moment (TZ as the C library reads it), as days since 1 January 1970.
int32_t LocalDayNumber(time_t moment);

// The day's place among count quotes, 0 to count - 1. Consecutive days step through every
// place before one comes back, so that the next day's quote is always another.
int16_t QuoteOfTheDay(int32_t day, int16_t count);
