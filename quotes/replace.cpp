// Replacing markers in place, cutting what does not fit.
#include "quotes.h"

#include <algorithm>
#include <cstring>

void ReplaceAll(char *buffer, int16_t size, const char *marker, const char *replacement) {
    const size_t m = std::strlen(marker);
    if (m == 0) return; // an empty marker is everywhere: there would be no end
    // The search resumes after the inserted text, so a replacement that holds the marker is
    // never replaced again. The marker's first character is looked for, and the rest compared
    // only there: a quote's text holds few of it.
    char *end = buffer + std::strlen(buffer);
    for (char *search = buffer;;) {
        char *q = static_cast<char *>(std::memchr(search, marker[0], size_t(end - search)));
        if (q == nullptr) return;
        if (size_t(end - q) < m || std::memcmp(q, marker, m) != 0) {
            search = q + 1;
            continue;
        }
        search = ReplaceAt(q, static_cast<int16_t>(size - (q - buffer)), static_cast<int16_t>(m),
                           replacement);
        end += (search - q) - static_cast<ptrdiff_t>(m);
    }
}

char *ReplaceAt(char *q, int16_t room, int16_t markerLength, const char *replacement) {
    const int t = static_cast<int>(std::strlen(q));
    int f = static_cast<int>(std::strlen(replacement));
    if (f > markerLength) {
        // Cut to the free room alone, not to the free room plus the marker's length; in a full
        // buffer the marker simply goes.
        const int unused = std::max(0, room - 1 - t);
        if (f - markerLength > unused) f = unused;
    }
    std::memmove(q + f, q + markerLength, static_cast<size_t>(t - markerLength + 1));
    std::memcpy(q, replacement, static_cast<size_t>(f));
    return q + f;
}
