// Cutting a parsed quote into the pieces that are drawn: quote text and author lines.
#include "quotes.h"

#include <cstring>

int16_t NextQuoteSegment(const char **cursor, const char **next, bool *isAuthor) {
    const size_t markerLength = std::strlen(AuthorMarker);
    *isAuthor = std::strncmp(*cursor, AuthorMarker, markerLength) == 0;
    if (*isAuthor) *cursor += markerLength;
    // An author line ends at a line feed, which belongs to no segment; quote text ends at the
    // next marker, which starts the following segment.
    const char *end = *isAuthor ? std::strchr(*cursor, '\n') : std::strstr(*cursor, AuthorMarker);
    if (end == nullptr) {
        *next = nullptr;
        return static_cast<int16_t>(std::strlen(*cursor));
    }
    *next = *isAuthor ? end + 1 : end;
    return static_cast<int16_t>(end - *cursor);
}
