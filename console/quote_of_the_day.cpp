// The quote of the day: a step through the quotes, a day at a time.
#include "quote_of_the_day.h"

#include <numeric>

namespace {

// Days from 1 January 1970 to a date of the proleptic Gregorian calendar (month 1 to 12).
int32_t DaysFromCivil(int32_t year, int32_t month, int32_t day) {
    year -= month <= 2;
    const int32_t era = (year >= 0 ? year : year - 399) / 400;
    const int32_t yearOfEra = year - era * 400;
    const int32_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int32_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

} // namespace

int32_t LocalDayNumber(time_t moment) {
    tm local;
    if (localtime_r(&moment, &local) == nullptr) return int32_t(moment / 86400);
    return DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// A step prime to the count visits every place once in count days; near the golden section of
// the count, the quotes of consecutive days lie far apart in the collection.
int16_t QuoteOfTheDay(int32_t day, int16_t count) {
    if (count <= 1) return 0;
    int32_t step = int32_t(count) * 618 / 1000;
    while (std::gcd(step, int32_t(count)) != 1)
        step++;
    int64_t place = (int64_t(day) * step) % count;
    return int16_t(place < 0 ? place + count : place);
}
