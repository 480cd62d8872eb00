// Replacing markers in place, cutting what does not fit.
#include "quotes.h"

#include <cstring>

namespace {

// The marker of markerLength at q replaced; rest counts the characters from q to the text's
// end, room the bytes from q to the buffer's. Gives the characters of the replacement put in.
size_t ReplaceHere(char *q, size_t room, size_t markerLength, size_t rest,
                   std::string_view replacement) {
    size_t f = replacement.size();
    if (f > markerLength) {
        // Cut to the free room alone, not to the free room plus the marker's length; in a full
        // buffer the marker simply goes.
        const size_t unused = room - 1 > rest ? room - 1 - rest : 0;
        if (f - markerLength > unused) f = unused;
    }
    std::memmove(q + f, q + markerLength, rest - markerLength + 1);
    std::memcpy(q, replacement.data(), f);
    return f;
}

} // namespace

size_t ReplaceAllInText(char *buffer, size_t length, int16_t size, std::string_view marker,
                        std::string_view replacement) {
    const size_t m = marker.size();
    if (m == 0) return length; // an empty marker is everywhere: there would be no end
    // The search resumes after the inserted text, so a replacement that holds the marker is
    // never replaced again. The marker's first character is looked for, and the rest compared
    // only there: a quote's text holds few of it.
    char *end = buffer + length;
    for (char *search = buffer;;) {
        char *q = static_cast<char *>(std::memchr(search, marker[0], size_t(end - search)));
        if (q == nullptr) return size_t(end - buffer);
        if (size_t(end - q) < m || std::memcmp(q, marker.data(), m) != 0) {
            search = q + 1;
            continue;
        }
        size_t f = ReplaceHere(q, size_t(size - (q - buffer)), m, size_t(end - q), replacement);
        search = q + f;
        end = end + f - m;
    }
}

void ReplaceAll(char *buffer, int16_t size, const char *marker, const char *replacement) {
    ReplaceAllInText(buffer, std::strlen(buffer), size, marker, replacement);
}

char *ReplaceAt(char *q, int16_t room, int16_t markerLength, const char *replacement) {
    return q + ReplaceHere(q, size_t(room), size_t(markerLength), std::strlen(q), replacement);
}
