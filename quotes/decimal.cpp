// Reading the programs' decimal numbers as the C runtime of their day read them, in 16 bits.
#include "decimal.h"

int16_t ParseDecimal16(const char *text) {
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    uint16_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = static_cast<uint16_t>(value * 10 + (*text - '0'));
    return static_cast<int16_t>(negative ? static_cast<uint16_t>(0u - value) : value);
}

const char *SkipWhiteSpace(const char *text) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    return text;
}
