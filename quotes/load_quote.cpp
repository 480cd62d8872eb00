// Joining a quote from its entries, and finding where a quote starts.
#include "quotes.h"

#include "decimal.h"

#include <cstdint>
#include <cstdio>

namespace {

// Each entry after a mark is loaded over that mark with the room left to the end of the buffer,
// so the joined text is cut rather than overflowing. A sound collection ends every quote with an
// unmarked entry; count - 1 further loads, and the end of the numbers, stop a broken one.
int16_t JoinContinuations(QuoteStringSource source, int16_t n, int16_t count, char *buffer,
                          int16_t size, int16_t length) {
    for (int further = count - 1; EndsWithContinuationMark(buffer, length); --further) {
        const int16_t at = static_cast<int16_t>(length - 1);
        int16_t k = 0;
        if (further > 0 && n < INT16_MAX) {
            ++n;
            k = source.load(source.context, n, buffer + at, static_cast<int16_t>(size - at));
        }
        if (k < 1) {
            buffer[at] = '\0'; // the mark is never text, even with nothing after it
            return at;
        }
        length = static_cast<int16_t>(at + k);
    }
    return length;
}

} // namespace

int16_t LoadQuote(QuoteStringSource source, int16_t n, int16_t count, char *buffer, int16_t size,
                  MissingQuote missing) {
    if (size < 1) return 0;
    buffer[0] = '\0';
    int16_t length = source.load(source.context, n, buffer, size);
    if (length >= 1) length = JoinContinuations(source, n, count, buffer, size, length);
    if (length < 1) {
        buffer[0] = '\0'; // a failed load may have scribbled on the buffer
        length = 0;
        if (missing == MissingQuote::ShowFallback)
            std::snprintf(buffer, static_cast<size_t>(size), "[STRING %d NO ENCONTRADA, IDIOTA]",
                          n);
    }
    return length;
}

int16_t SkipToQuoteStart(QuoteStringSource source, int16_t n, int16_t count) {
    if (n <= 1 || count < 1) return n;
    // An entry holds at most 255 characters, so the probe's last character is the entry's.
    char probe[ProbeBufferSize];
    int16_t k = source.load(source.context, static_cast<int16_t>(n - 1), probe, ProbeBufferSize);
    // count steps go once round the whole collection: enough for any quote, and an end for a
    // collection whose every entry is marked.
    for (int16_t steps = 0; steps < count && EndsWithContinuationMark(probe, k); ++steps) {
        k = source.load(source.context, n, probe, ProbeBufferSize);
        n = static_cast<int16_t>(n % count + 1);
    }
    return n;
}

int16_t ReadQuoteCount(QuoteStringSource source, char *buffer, int16_t size) {
    if (source.load(source.context, IDS_QUOTE_COUNT, buffer, size) < 1) return 0;
    return ParseDecimal16(SkipWhiteSpace(buffer));
}
