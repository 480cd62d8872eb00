// The filters of the options, on a quote as the list writes it.
#include "quote_filter.h"

#include "search_text.h"
#include "wrap.h"

#include <cstring>

bool FiltersByText(const QuoteFilter &filter) {
    return filter.length != LengthFilter::Any || filter.pattern != nullptr;
}

// A line end where the list's plain wrapping ends a line: a token that would take the line past
// its width starts the next one, also at the start of a line.
int16_t ListedLength(const char *text) {
    size_t length = strlen(text);
    int16_t breaks = 0;
    int16_t column = 0;
    for (int16_t len; (len = NextWrapToken(text)) != 0; text += len) {
        if (column + len > LineWidth) {
            breaks++;
            column = 0;
        }
        column = text[len - 1] == '\n' ? 0 : int16_t(column + len);
    }
    return int16_t(length + size_t(breaks));
}

bool PassesFilter(const QuoteFilter &filter, const char *text, QuoteCategory category) {
    if (filter.categories != 0 && (filter.categories & CategoryBit(category)) == 0) return false;
    if (filter.length != LengthFilter::Any) {
        bool isShort = ListedLength(text) <= filter.lengthLimit;
        if (isShort != (filter.length == LengthFilter::Short)) return false;
    }
    return filter.pattern == nullptr || ContainsPattern(text, filter.pattern);
}
